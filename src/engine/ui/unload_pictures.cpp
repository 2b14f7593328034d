#include "engine/ui/unload_pictures.h"

#include "engine/render/sprite.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"

namespace Engine {

namespace {

/// A megabyte of pixels: below this, reading a picture again costs more than keeping it.
constexpr long largePicture = 512 * 512;

} // namespace

void UnloadPictures(const Object& root) {
  for (const Image* image : root.GetComponentsInChildren<Image>(true)) {
    if (!image->sprite || !image->sprite->texture) continue;
    const Texture& texture = *image->sprite->texture;
    if (long(texture.Width()) * texture.Height() >= largePicture) texture.Unload();
  }
}

} // namespace Engine
