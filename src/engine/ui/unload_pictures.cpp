#include "engine/ui/unload_pictures.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"

#include <memory>

namespace Engine {

namespace {

/// A quarter of a megabyte of pixels: below this, reading a picture again costs more than keeping it.
constexpr long largePicture = 256 * 256;

void Unload(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite || !sprite->texture) return;
  const Texture& texture = *sprite->texture;
  if (long(texture.Width()) * texture.Height() >= largePicture) texture.Unload();
}

} // namespace

void UnloadPictures(const Object& root) {
  for (const Image* image : root.GetComponentsInChildren<Image>(true))
    Unload(image->sprite);
  for (const SpriteRenderer* renderer : root.GetComponentsInChildren<SpriteRenderer>(true))
    Unload(renderer->GetSprite());
}

} // namespace Engine
