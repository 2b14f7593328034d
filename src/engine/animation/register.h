#pragma once

namespace Engine {

/// Registers the component types of the animation folder.
void RegisterAnimationTypes();

} // namespace Engine
