#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

namespace Engine {

/// A body that falls under gravity and bounces off the 2D colliders of objects that have no body of their own. It
/// moves its object in x and y each fixed step, as a circle: the circle collider on its object, scaled with it, or a
/// point without one. Bodies pass through each other.
class RigidBody2D : public Component {
public:
  static void Describe(Type<RigidBody2D>& type) {
    type.Field("velocity", &RigidBody2D::velocity).Field("bounciness", &RigidBody2D::bounciness);
  }

  /// World units a second.
  Vec2 Velocity() const { return velocity; }
  void SetVelocity(Vec2 value) { velocity = value; }

protected:
  void OnFixedStep() override;

private:
  /// The radius in the world of the circle that touches the colliders.
  float Radius() const;
  void Bounce(Vec2 normal);

  Vec2 velocity{0};
  /// The part of its speed into a surface that a bounce gives back.
  float bounciness = 0.8f;
};

namespace Physics2D {

/// World units a second, each second.
inline constexpr Vec2 gravity{0, -9.81f};

} // namespace Physics2D

} // namespace Engine
