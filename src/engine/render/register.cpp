#include "engine/render/register.h"

#include "engine/render/background.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/type.h"

namespace Engine {

void RegisterRenderTypes() {
  Types::Register<Camera>();
  Types::Register<Background>();
  Types::Register<SortingGroup>();
  Types::Register<SpriteRenderer>();
  Types::Register<SpriteMask>();
}

} // namespace Engine
