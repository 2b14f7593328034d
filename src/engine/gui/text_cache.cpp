/*
 * Keeps measurements and rendered textures in one map, keyed by a string of the arguments that
 * affect the result. A miss lays the text out and fills the entry; hit or miss, the entry is
 * marked as used. `DropUnused` clears the marks, so an entry outlives the first sweep after its
 * last use and goes in the second.
 */
#include "engine/gui/text_cache.h"

#include "engine/core/format.h"
#include "engine/ui/text_layout.h"

#include <cmath>

namespace Engine::Gui {

namespace {

TextLayout LayOut(std::string_view text, int fontSize, std::optional<float> width, Color color) {
  // An empty text is one line high.
  return LayOutText(ParseRichText(text.empty() ? " " : text, color, float(fontSize), false), width, 1, 1);
}

// Floored just as the layout width is, so 120.2 and 120.9 share one entry; "-" keeps unlimited
// width apart from 0.
std::string WidthKey(std::optional<float> width) {
  return width ? Format("{0}", std::floor(*width)) : "-";
}

} // namespace

Vec2 TextCache::Measure(std::string_view text, int fontSize, std::optional<float> width) {
  // The prefix separates sizes from textures. The text comes last, so a "|" inside it cannot be
  // taken for a field's end.
  const std::string key = Format("m|{0}|{1}|{2}", fontSize, WidthKey(width), text);
  auto [found, added] = entries.try_emplace(key);
  Entry& entry = found->second;
  entry.used = true;
  if (added) {
    const TextLayout layout = LayOut(text, fontSize, width ? std::optional(std::floor(*width)) : std::nullopt, {});
    // An empty text was laid out as a space, so it keeps a line's height but takes no width.
    entry.size = text.empty() ? Vec2(0, layout.size.y) : glm::ceil(layout.size);
  }
  return entry.size;
}

std::shared_ptr<const Texture> TextCache::Render(std::string_view text, int fontSize, std::optional<float> width,
                                                 Color color, float alignX) {
  const std::string key = Format("t|{0}|{1}|{2},{3},{4},{5}|{6}|{7}", fontSize, WidthKey(width), color.r, color.g,
                                 color.b, color.a, alignX, text);
  auto [found, added] = entries.try_emplace(key);
  Entry& entry = found->second;
  entry.used = true;
  if (added) {
    const TextLayout layout = LayOut(text, fontSize, width ? std::optional(std::floor(*width)) : std::nullopt, color);
    entry.texture = RenderText(layout, alignX, nullptr);
    entry.texture->SetFilter(Texture::Filter::Pixelated);
  }
  return entry.texture;
}

void TextCache::DropUnused() {
  for (auto entry = entries.begin(); entry != entries.end();) {
    if (!std::exchange(entry->second.used, false)) {
      entry = entries.erase(entry);
    } else {
      ++entry;
    }
  }
}

} // namespace Engine::Gui
