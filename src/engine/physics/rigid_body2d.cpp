#include "engine/physics/rigid_body2d.h"

#include "engine/physics/collider2d.h"
#include "engine/scene/time.h"

namespace Engine {

namespace {

/// Below this speed into a surface a body comes to rest on it rather than bounce, so that it does not jitter there
/// under gravity: a little more than one fixed step of falling.
constexpr float restingSpeed = 0.5f;

} // namespace

void RigidBody2D::OnFixedStep() {
  constexpr float step = Time::fixedDeltaTime;
  Object& object = GetObject();
  velocity += Physics2D::gravity * step;
  Vec3 position = object.Position();
  Vec2 centre = Vec2(position) + velocity * step;
  const float radius = Radius();
  for (const Collider2D* collider : Collider2D::All()) {
    if (collider->GetObject().GetComponent<RigidBody2D>()) continue;
    const Vec2 edge = collider->NearestOnOutline(centre);
    const Vec2 apart = centre - edge;
    const float distance = glm::length(apart);
    if (collider->OverlapsPoint(centre)) {
      // Deep in the shape, the way out is past the nearest point of its outline.
      const Vec2 normal = distance > 0 ? -apart / distance : Vec2(0, 1);
      centre = edge + normal * radius;
      Bounce(normal);
    } else if (distance < radius && distance > 0) {
      const Vec2 normal = apart / distance;
      centre = edge + normal * radius;
      Bounce(normal);
    }
  }
  position.x = centre.x;
  position.y = centre.y;
  object.SetPosition(position);
}

float RigidBody2D::Radius() const {
  const auto* circle = GetObject().GetComponent<CircleCollider2D>();
  if (!circle || !circle->IsActiveAndEnabled()) return 0;
  const Vec3 scale = glm::abs(GetObject().LossyScale());
  return circle->Radius() * std::max(scale.x, scale.y);
}

void RigidBody2D::Bounce(Vec2 normal) {
  const float into = glm::dot(velocity, normal);
  if (into >= 0) return;
  velocity -= (into < -restingSpeed ? 1 + bounciness : 1.0f) * into * normal;
}

} // namespace Engine
