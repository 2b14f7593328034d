#pragma once

#include "engine/render/sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// The sprites of one content folder packed into one texture, looked up by name, as board outlines pick their
/// pieces. Content names an atlas by its folder's key.
class SpriteAtlas {
public:
  explicit SpriteAtlas(std::string key) : key(std::move(key)) {}

  /// The atlas of a folder that the content build packed ("<key>.atlas"), or null if there is none.
  static std::shared_ptr<const SpriteAtlas> Load(std::string_view key);

  const std::string& Key() const { return key; }

  /// The member of this name, or null.
  std::shared_ptr<const Sprite> GetSprite(std::string_view name) const;

private:
  std::string key;
};

} // namespace Engine
