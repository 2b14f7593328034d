/*
 * Keeps only an atlas's key; its members are loaded and shared through the sprite cache.
 */
#include "engine/render/sprite_atlas.h"

#include "engine/assets/resources.h"

namespace Engine {

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Load(std::string_view key) {
  if (!Resources::Find(key, {".atlas"})) return nullptr;
  return std::make_shared<const SpriteAtlas>(std::string(key));
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  // A slash would reach into another folder.
  if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
  return Sprite::Load(key + "/" + std::string(name));
}

} // namespace Engine
