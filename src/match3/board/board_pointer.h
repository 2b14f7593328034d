#pragma once

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "match3/pieces/tile.h"

#include <optional>
#include <utility>

// What the board's input, booster and hint steps share about the pointer and the pieces they touch.

namespace Tessellary::Game::Common::BoardPointer {

/// The first touch in world units, or none without a touch or a main camera.
inline std::optional<Engine::Vec2> WorldPosition() {
  const Engine::Camera* camera = Engine::Camera::Main();
  const auto& touches = Engine::Input::Touches();
  if (!camera || touches.empty()) return std::nullopt;
  const Engine::Vec3 world = camera->ScreenToWorldPoint(Engine::Vec3(touches.front().position, 0));
  return Engine::Vec2(world.x, world.y);
}

/// What the first touch does this frame, or none without a touch.
inline std::optional<Engine::Input::Phase> Phase() {
  const auto& touches = Engine::Input::Touches();
  if (touches.empty()) return std::nullopt;
  return touches.front().phase;
}

/// Sets an animator trigger of an active piece that has an animator.
inline void Trigger(const Engine::Ref<Engine::Object>& piece, const char* name) {
  if (!piece || !piece->IsActiveInHierarchy()) return;
  if (Engine::Animator* animator = piece->GetComponent<Engine::Animator>()) animator->SetTrigger(name);
}

inline void SetSortingOrder(const Engine::Ref<Engine::Object>& piece, int order) {
  if (!piece) return;
  if (Engine::SpriteRenderer* sprite = piece->GetComponent<Engine::SpriteRenderer>()) sprite->SetSortingOrder(order);
}

/// A swap's duration and easing, from the dragged piece's settings.
inline std::pair<float, Engine::Ease> SwapTiming(const Engine::Ref<Engine::Object>& piece) {
  const Movable* movable = piece ? piece->GetComponent<Movable>() : nullptr;
  if (movable && movable->effectSettings) return {movable->effectSettings->swapTime, movable->effectSettings->swapMove};
  return {0.15f, Engine::Ease::EaseInOutQuad};
}

} // namespace Tessellary::Game::Common::BoardPointer
