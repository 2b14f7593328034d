#pragma once

#include "engine/motion/easing.h"
#include "engine/render/sprite.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"

#include <functional>
#include <memory>

namespace Tessellary::Game::Common {

/// A reward icon: a small image that rises from a destroyed goal piece and flies to that goal in the level's HUD.
/// Positions are screen pixels.
class Doober : public Engine::Component {
public:
  static void Describe(Engine::Type<Doober>& type) {
    type.Field("image", &Doober::image)
        .Field("hoverTime", &Doober::hoverTime)
        .Field("travelTime", &Doober::travelTime)
        .Field("hoverXMinimum", &Doober::hoverXMinimum)
        .Field("hoverXMaximum", &Doober::hoverXMaximum)
        .Field("hoverYMinimum", &Doober::hoverYMinimum)
        .Field("hoverYMaximum", &Doober::hoverYMaximum)
        .Field("hoverEasingFunctionX", &Doober::hoverEasingFunctionX)
        .Field("hoverEasingFunctionY", &Doober::hoverEasingFunctionY)
        .Field("travelEasingFunctionX", &Doober::travelEasingFunctionX)
        .Field("travelEasingFunctionY", &Doober::travelEasingFunctionY)
        .Field("fromUI", &Doober::fromUI)
        .Field("toUI", &Doober::toUI);
  }

  Engine::Ref<Engine::Image> image;
  float hoverTime = 0.65f;
  float travelTime = 0.35f;
  float hoverXMinimum = -50;
  float hoverXMaximum = 50;
  float hoverYMinimum = 40;
  float hoverYMaximum = 80;
  Engine::Ease hoverEasingFunctionX = Engine::Ease::EaseOutCubic;
  Engine::Ease hoverEasingFunctionY = Engine::Ease::EaseOutCubic;
  Engine::Ease travelEasingFunctionX = Engine::Ease::Linear;
  Engine::Ease travelEasingFunctionY = Engine::Ease::EaseInQuad;
  /// The start point is already in screen pixels.
  bool fromUI = false;
  /// The target is a HUD element, whose position is in screen pixels.
  bool toUI = true;
};

/// Sends reward icons on their way; one per level scene.
class DooberManager : public Engine::Component {
public:
  static void Describe(Engine::Type<DooberManager>& type) {
    type.Field("defaultDooberTemplate", &DooberManager::defaultDooberTemplate);
  }

  static inline Engine::Ref<DooberManager> instance;

  /// Flies an icon from a world point to `target` after `delay` seconds and then calls `completionBlock`, also when
  /// the target goes away on the way. A pooled icon is the caller's, who gets it back in the completion; any other is
  /// copied and the copy destroyed at the end. Returns `delay`.
  float SpawnDoober(Engine::Vec3 position, Engine::Ref<Engine::Object> target, std::function<void()> completionBlock,
                    float delay, Engine::Ref<Doober> doober, std::shared_ptr<const Engine::Sprite> overrideSprite,
                    bool isPooled);

  Engine::Ref<Doober> defaultDooberTemplate;

protected:
  void OnCreate() override;

private:
  struct Flight {
    Engine::Vec3 position;
    Engine::Ref<Engine::Object> target;
    std::function<void()> completion;
    float delay;
    Engine::Ref<Doober> doober;
    std::shared_ptr<const Engine::Sprite> sprite;
    bool isPooled;
  };

  Engine::Routine AnimateDoober(Flight flight);
};

} // namespace Tessellary::Game::Common
