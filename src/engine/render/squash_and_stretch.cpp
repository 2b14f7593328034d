/*
 * Measures an object's speed each running frame and turns it into one length factor, which
 * `Deformation` applies along the last direction moved.
 */
#include "engine/render/squash_and_stretch.h"

#include "engine/scene/time.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {

/// A squash fades to a tenth in about a fifth of a second.
constexpr float squashFade = 12;

} // namespace

void SquashAndStretch::OnEnable() {
  lastPosition = GetObject().Position();
  lastSpeed = 0;
  squash = 0;
  factor = 1;
}

void SquashAndStretch::OnLateFrame() {
  const float seconds = Time::DeltaTime();
  // A frame without time keeps `lastPosition`, so movement made in it counts in the next one.
  if (seconds <= 0) return;
  const Vec3 position = GetObject().Position();
  const Vec2 moved = Vec2(position - lastPosition);
  lastPosition = position;
  const float speed = glm::length(moved) / seconds;
  if (speed > 1e-4f) direction = moved / glm::length(moved);

  squash *= std::exp(-squashFade * seconds);
  // Only a loss of speed above what is left of the last squash raises it.
  if (enableSquash && speed < lastSpeed) squash = std::max(squash, (lastSpeed - speed) * strength);
  if (!enableSquash) squash = 0;
  lastSpeed = speed;
  const float stretch = enableStretch ? std::min(speed * strength, most) : 0.0f;
  // Speed 4 at strength 0.05 gives 1.2 without a squash; the floor keeps `1 / factor` finite.
  factor = std::max(1 + stretch - std::min(squash, most), 0.1f);
}

Mat4 SquashAndStretch::Deformation() const {
  if (factor == 1) return Mat4(1);
  const Vec3 at = GetObject().Position();
  const float angle = std::atan2(direction.y, direction.x);
  // Applied last to first: the motion is turned onto x, scaled there, and turned back.
  Mat4 deform = glm::translate(Mat4(1), at);
  deform = glm::rotate(deform, angle, Vec3(0, 0, 1));
  deform = glm::scale(deform, Vec3(factor, 1 / factor, 1));
  deform = glm::rotate(deform, -angle, Vec3(0, 0, 1));
  return glm::translate(deform, -at);
}

Mat4 SquashAndStretch::Of(const Object& object) {
  const auto* effect = object.GetComponent<SquashAndStretch>();
  return effect && effect->IsActiveAndEnabled() ? effect->Deformation() : Mat4(1);
}

} // namespace Engine
