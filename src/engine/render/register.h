#pragma once

namespace Engine {

/// Registers the drawing components: cameras, sprites, masks, sorting groups, meshes, lines, trails, particles and
/// the background.
void RegisterRenderTypes();

} // namespace Engine
