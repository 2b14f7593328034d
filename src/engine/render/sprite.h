#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// A region of a texture, with the settings that make it a sprite: where its pivot is, how many pixels make one
/// world unit, and the borders that nine-slicing keeps unstretched.
struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;
  /// In the texture's pixels, from its top left corner.
  Rect region;
  /// From 0 to 1, from the region's bottom left corner.
  Vec2 pivot{0.5f};
  float pixelsPerUnit = 100;
  /// Left, bottom, right and top, in pixels.
  Vec4 border{0};

  /// The sprite of a content key: a picture built from "<key>.svg", alone or packed into its folder's atlas. Null if
  /// there is none; `FormatError` for damaged settings.
  static std::shared_ptr<const Sprite> Load(std::string_view key);

  /// The whole of a texture, as a sprite.
  static std::shared_ptr<const Sprite> Of(std::shared_ptr<const Texture> texture, float pixelsPerUnit = 100);

  Vec2 SizeInPixels() const { return region.size; }
  Vec2 SizeInUnits() const { return region.size / pixelsPerUnit; }

  /// The texture coordinates of the region: bottom left and top right, with v growing upwards.
  Vec2 UvMin() const;
  Vec2 UvMax() const;
};

} // namespace Engine
