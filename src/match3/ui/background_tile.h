#pragma once

#include "engine/scene/type.h"

namespace Tessellary::Core {

/// A background cell of the board, which can flash briefly under a piece that bursts.
class BackgroundTile : public Engine::Component {
public:
  static void Describe(Engine::Type<BackgroundTile>& type) {
    type.Field("blinkingBackgroundTemplate", &BackgroundTile::blinkingBackgroundTemplate);
  }

  /// Shows the blink for 0.4 s; overlapping blinks each hide it at their own end.
  void Blink();

  /// The blink, a child that is inactive at rest.
  Engine::Ref<Engine::Object> blinkingBackgroundTemplate;

protected:
  void OnStart() override;

private:
  Engine::Routine Blinking();
};

} // namespace Tessellary::Core
