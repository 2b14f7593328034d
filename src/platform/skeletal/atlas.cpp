/*
 * Turns the atlas text into pages and regions, line by line, and finds regions by name. Parse
 * remembers the latest page as it goes, so a region line takes its page, and the size it must fit
 * into, from the page line before it. The atlas holds its pages strongly while regions point back
 * weakly, so Destroy can take the pictures away from regions that attachments still hold.
 * AtlasAsset keeps one parsed atlas together with the inputs it came from.
 */
#include "platform/skeletal/atlas.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/text.h"

#include <sstream>

namespace Skeletal {

namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(line)};
  for (std::string word; stream >> word;)
    words.push_back(word);
  return words;
}

// A missing word, a word that is no number and a negative number all end in the same error. Zero
// passes, so Parse checks the page size for it separately.
int Whole(const std::vector<std::string>& words, size_t index, std::string_view what) {
  const auto value = index < words.size() ? Engine::Text::ParseNumber<int>(words[index]) : std::nullopt;
  if (!value || *value < 0) throw Engine::FormatError(Engine::Format("{0} must be a whole number of pixels", what));
  return *value;
}

} // namespace

std::shared_ptr<Atlas> Atlas::Parse(std::string_view text, std::string name, std::vector<PageMaterial> materials) {
  auto atlas = std::make_shared<Atlas>();
  atlas->name = std::move(name);
  std::shared_ptr<AtlasPage> page;

  size_t lineNumber = 0;
  for (const std::string& line : Engine::Text::Split(text, '\n')) {
    ++lineNumber;
    const auto words = Words(line);
    // Only a first word that starts with # makes a comment. After a complete region, a # is one
    // word too many and is refused.
    if (words.empty() || words[0].starts_with('#')) continue;
    try {
      if (words[0] == "page") {
        if (words.size() != 4) throw Engine::FormatError("a page line reads: page NAME WIDTH HEIGHT");
        page = std::make_shared<AtlasPage>();
        page->name = words[1];
        page->width = Whole(words, 2, "the width");
        page->height = Whole(words, 3, "the height");
        if (page->width == 0 || page->height == 0) throw Engine::FormatError("a page needs a size");
        // The page is added below, so pages.size() is still its index: with two materials, pages
        // 0, 1 and 2 take materials 0, 1 and 1. The check for an empty list also keeps size() - 1
        // from wrapping around.
        if (!materials.empty()) page->drawnWith = materials[std::min(atlas->pages.size(), materials.size() - 1)];
        atlas->pages.push_back(page);
      } else if (words[0] == "region") {
        if (!page) throw Engine::FormatError("a region comes after its page");
        if (words.size() < 6) throw Engine::FormatError("a region line reads: region NAME X Y WIDTH HEIGHT");
        AtlasRegion region;
        region.name = words[1];
        region.page = page;
        region.x = Whole(words, 2, "x");
        region.y = Whole(words, 3, "y");
        region.width = Whole(words, 4, "the width");
        region.height = Whole(words, 5, "the height");
        region.originalWidth = region.width;
        region.originalHeight = region.height;
        size_t next = 6;
        if (next < words.size() && words[next] == "rotated") {
          region.rotated = true;
          ++next;
        }
        if (next < words.size() && words[next] == "trim") {
          // The word trim and its four numbers must end the line: with trim at index 6, the line
          // has 11 words.
          if (words.size() != next + 5) throw Engine::FormatError("trim takes x, y, width and height");
          region.offsetX = float(Whole(words, next + 1, "the trim's x"));
          region.offsetY = float(Whole(words, next + 2, "the trim's y"));
          region.originalWidth = Whole(words, next + 3, "the untrimmed width");
          region.originalHeight = Whole(words, next + 4, "the untrimmed height");
          next += 5;
        }
        if (next != words.size()) throw Engine::FormatError(Engine::Format("unexpected \"{0}\"", words[next]));
        // Width and height are as drawn, so a quarter turn swaps them on the page. A 40 by 20
        // region, rotated, at x 130 and y 0 covers 20 by 40 pixels; on a 512 by 256 page u is
        // 130/512, u2 is 150/512, v is 1 - 40/256 = 0.84375 and v2 is 1.
        const int packedWidth = region.rotated ? region.height : region.width;
        const int packedHeight = region.rotated ? region.width : region.height;
        if (region.x + packedWidth > page->width || region.y + packedHeight > page->height) {
          throw Engine::FormatError("the region lies outside its page");
        }
        if (region.offsetX + region.width > region.originalWidth ||
            region.offsetY + region.height > region.originalHeight) {
          throw Engine::FormatError("the trimmed picture lies outside its untrimmed size");
        }
        region.u = float(region.x) / float(page->width);
        region.u2 = float(region.x + packedWidth) / float(page->width);
        // Rows count down from the page's top but v grows upwards, so the packed bottom edge gives
        // v and the top edge v2.
        region.v = 1 - float(region.y + packedHeight) / float(page->height);
        region.v2 = 1 - float(region.y) / float(page->height);
        if (atlas->FindRegion(region.name)) {
          throw Engine::FormatError(Engine::Format("the region {0} appears twice", region.name));
        }
        atlas->regions.push_back(std::make_shared<const AtlasRegion>(std::move(region)));
      } else {
        throw Engine::FormatError(Engine::Format("unknown entry \"{0}\"", words[0]));
      }
    } catch (const Engine::FormatError& error) {
      throw Engine::FormatError(Engine::Format("Atlas {0}, line {1}: {2}", atlas->name, lineNumber, error.what()));
    }
  }
  return atlas;
}

std::shared_ptr<const AtlasRegion> Atlas::FindRegion(std::string_view regionName) const {
  for (const auto& region : regions) {
    if (region->name == regionName) return region;
  }
  return nullptr;
}

void Atlas::Destroy() {
  destroyed = true;
  regions.clear();
  pages.clear();
}

std::shared_ptr<AtlasAsset> AtlasAsset::Create(std::string name, std::string text,
                                               std::vector<PageMaterial> materials) {
  auto asset = std::make_shared<AtlasAsset>();
  // Parsing comes before the moves: it needs the text intact, and copies of the name and
  // materials, which the asset keeps too.
  asset->atlas = Atlas::Parse(text, name, materials);
  asset->name = std::move(name);
  asset->text = std::move(text);
  asset->materials = std::move(materials);
  return asset;
}

void AtlasAsset::Destroy() {
  if (atlas) atlas->Destroy();
  materials.clear();
}

} // namespace Skeletal
