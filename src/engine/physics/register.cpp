#include "engine/physics/register.h"

#include "engine/physics/collider2d.h"

namespace Engine {

void RegisterPhysicsTypes() {
  Types::Register<BoxCollider2D>();
  Types::Register<CircleCollider2D>();
}

} // namespace Engine
