#pragma once

namespace Engine {

/// Registers the 2D colliders.
void RegisterPhysicsTypes();

} // namespace Engine
