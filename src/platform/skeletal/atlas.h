#pragma once

#include "engine/render/drawing.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A small skeletal animation runtime: bones and slots from a JSON skeleton, skins of region and mesh attachments,
/// atlases from a plain text, and one animation track.
namespace Skeletal {

/// What one atlas page is drawn with: its picture, and the material that draws it (null: the default shader).
struct PageMaterial {
  std::shared_ptr<const Engine::Texture> texture;
  std::shared_ptr<const Engine::Material> material;
};

/// One picture of an atlas. Sizes are in the page's pixels; `x` and `y` are the packed rectangle's top left corner.
struct AtlasPage {
  std::string name;
  int width = 0;
  int height = 0;
  PageMaterial drawnWith;
};

/// A packed picture. Texture coordinates grow to the right and upwards: (u, v) is the bottom left of the packed
/// rectangle and (u2, v2) its top right. A rotated region is stored turned a quarter clockwise on its page. A trimmed
/// one lost its transparent edges: `offsetX` and `offsetY` place what is left in the untrimmed picture, from its bottom
/// left corner.
struct AtlasRegion {
  std::string name;
  std::weak_ptr<const AtlasPage> page;
  int x = 0, y = 0;
  int width = 0, height = 0; ///< As drawn, before rotation.
  float u = 0, v = 0, u2 = 0, v2 = 0;
  bool rotated = false;
  float offsetX = 0, offsetY = 0;
  int originalWidth = 0, originalHeight = 0;
};

/// Regions by name on one or more pages, read from a text like this:
///
///     # comment
///     page body_hd.png 512 256
///     region body_head 0 0 120 140
///     region body_footL 130 0 40 20 rotated
///     region body_handL 0 150 30 40 trim 2 3 34 44
///
/// A region line gives the packed rectangle (x and y of its top left, width and height as drawn), then optionally
/// "rotated", then optionally "trim" with its offset and untrimmed size. Regions belong to the page above them.
///
/// An atlas can be destroyed while attachments still point at its regions: they keep their geometry, but their page
/// is gone, so they draw nothing.
class Atlas {
public:
  /// Reads the text; page i is drawn with materials[i], or with the last material if there are fewer. Throws
  /// `Engine::FormatError` naming the atlas and the line.
  static std::shared_ptr<Atlas> Parse(std::string_view text, std::string name, std::vector<PageMaterial> materials);

  const std::string& Name() const { return name; }

  /// Null when there is no such region, or the atlas has been destroyed.
  std::shared_ptr<const AtlasRegion> FindRegion(std::string_view regionName) const;

  const std::vector<std::shared_ptr<const AtlasRegion>>& Regions() const { return regions; }
  const std::vector<std::shared_ptr<const AtlasPage>>& Pages() const { return pages; }

  /// Lets go of the pages, their textures and materials. Regions already handed out stay valid but draw nothing.
  void Destroy();
  bool IsDestroyed() const { return destroyed; }

private:
  std::string name;
  std::vector<std::shared_ptr<const AtlasPage>> pages;
  std::vector<std::shared_ptr<const AtlasRegion>> regions;
  bool destroyed = false;
};

/// A runtime atlas asset: an atlas made from its text and materials, under a name.
struct AtlasAsset {
  std::string name;
  std::string text;
  std::vector<PageMaterial> materials;
  std::shared_ptr<Atlas> atlas;

  /// Parses the text at once.
  static std::shared_ptr<AtlasAsset> Create(std::string name, std::string text, std::vector<PageMaterial> materials);

  /// Destroys the atlas and lets go of the materials.
  void Destroy();
};

} // namespace Skeletal
