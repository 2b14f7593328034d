#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <string>

namespace Tessellary::Core {

/// The level engine's own change of scene: the screen fades to a colour, the scene loads in place of the loaded
/// ones, and the colour fades away again.
class Transition : public Engine::Component {
public:
  static void Describe(Engine::Type<Transition>&) {}

  /// Over `duration` seconds in all; 0 covers the screen for one frame.
  static void LoadLevel(const std::string& level, float duration, Engine::Color fadeColor);

  /// The fade canvas, kept across loads while a fade runs.
  static inline Engine::Ref<Engine::Object> canvasObject;

protected:
  void OnCreate() override;

private:
  Engine::Routine Fade(std::string level, float duration, Engine::Color fadeColor);

  Engine::Ref<Engine::Object> m_overlay;
};

} // namespace Tessellary::Core
