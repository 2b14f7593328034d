/*
 * Enters the drawing components in the type registry, one call for each class.
 */
#include "engine/render/register.h"

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/squash_and_stretch.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/type.h"

namespace Engine {

// `RenderComponent` has no line of its own: `ParticleSystem`, for one, takes over its fields
// through `Extends` in `Describe`.
void RegisterRenderTypes() {
  Types::Register<Camera>();
  Types::Register<SortingGroup>();
  Types::Register<SpriteRenderer>();
  Types::Register<SpriteMask>();
  Types::Register<SquashAndStretch>();
  Types::Register<LineRenderer>();
  Types::Register<TrailRenderer>();
  Types::Register<ParticleSystem>();
}

} // namespace Engine
