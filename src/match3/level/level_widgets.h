#pragma once

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/scene/calls.h"
#include "engine/scene/type.h"
#include "engine/ui/events.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Animator;
class Image;
} // namespace Engine

namespace Tessellary::Core {

/// The level's button: a tap plays its "Pressed" animation and calls `onClick` a tenth of a second later; it takes
/// no other tap for half a second.
class AnimatedButton : public Engine::Component, public Engine::ClickHandler {
public:
  static void Describe(Engine::Type<AnimatedButton>& type) {
    type.Field("interactable", &AnimatedButton::interactable).Field("onClick", &AnimatedButton::onClick);
  }

  void OnClick(const Engine::PointerEvent& event) override;

  bool interactable = true;
  std::vector<Engine::OperationCall> onClick;
  Engine::Ref<Engine::Animator> animator;
  bool blockInput = false;

protected:
  void OnStart() override;

private:
  Engine::Routine Fire();
  Engine::Routine Unblock();
};

/// Switches an image between two sprites: a sound or music button's on and off.
class SpriteSwapper : public Engine::Component {
public:
  static void Describe(Engine::Type<SpriteSwapper>& type) {
    type.Field("enabledSprite", &SpriteSwapper::enabledSprite)
        .Field("disabledSprite", &SpriteSwapper::disabledSprite)
        .Operation("SwapSprite", &SpriteSwapper::SwapSprite);
  }

  void SetEnabled(bool enabled);
  void SwapSprite();

  std::shared_ptr<const Engine::Sprite> enabledSprite;
  std::shared_ptr<const Engine::Sprite> disabledSprite;
  Engine::Ref<Engine::Image> image;

protected:
  void OnCreate() override;
};

/// Leaves the level from a popup's "return" button: through the host when there is one, else by fading to `scene`.
class SceneTransition : public Engine::Component {
public:
  static void Describe(Engine::Type<SceneTransition>& type) {
    type.Field("scene", &SceneTransition::scene)
        .Field("duration", &SceneTransition::duration)
        .Field("color", &SceneTransition::color)
        .Operation("PerformTransition", &SceneTransition::PerformTransition);
  }

  void PerformTransition();

  std::string scene;
  float duration = 1;
  Engine::Color color{0, 0, 0, 1};
};

} // namespace Tessellary::Core
