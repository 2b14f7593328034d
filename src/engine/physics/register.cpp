/*
 * Registers the concrete physics components with `Types`; the abstract `Collider2D` is not
 * registered by itself.
 */
#include "engine/physics/register.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/rigid_body2d.h"

namespace Engine {

void RegisterPhysicsTypes() {
  Types::Register<BoxCollider2D>();
  Types::Register<CircleCollider2D>();
  Types::Register<RigidBody2D>();
}

} // namespace Engine
