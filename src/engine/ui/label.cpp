#include "engine/ui/label.h"

#include "engine/core/format.h"

namespace Engine {

std::string Label::CacheKey(float scale) const {
  const Rect rect = LocalRect();
  return Format("{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8}|{9}|{10}|{11}|{12}|{13}|{14}", text, fontSize, scale, rect.size.x,
                rect.size.y, wrap, rich, fit, minFontSize, lineSpacing, color.r, color.g, color.b, color.a,
                EnumName(alignment));
}

const TextLayout& Label::Layout(float scale) const {
  const std::string key = CacheKey(scale);
  if (key == cache.key) return cache.layout;
  const Rect rect = LocalRect();
  const std::optional<float> width = wrap ? std::optional(rect.size.x) : std::nullopt;
  // Shrinks a size step at a time until the text fits its box, or the smallest size is reached.
  float size = fontSize;
  TextLayout layout;
  for (;;) {
    layout = LayOutText(ParseRichText(text, color, size, rich), width, scale, lineSpacing);
    layout.fontSize = size;
    const bool fits = layout.size.y <= rect.size.y + 0.5f && layout.size.x <= rect.size.x + 0.5f;
    if (!fit || fits || size <= minFontSize) break;
    size = std::max(minFontSize, size - std::max(1.0f, size * 0.05f));
  }
  cache.key = key;
  cache.layout = std::move(layout);
  cache.rendered = false;
  return cache.layout;
}

void Label::Build(std::vector<UiMesh>& meshes, float scale) const {
  if (text.empty()) return;
  const TextLayout& layout = Layout(scale);
  const Vec2 align = AlignmentFraction(alignment);
  if (!cache.rendered) {
    cache.texture = RenderText(layout, align.x, std::move(cache.texture));
    cache.rendered = true;
  }
  const Rect rect = LocalRect();
  const Vec2 size = Vec2(cache.texture->Width(), cache.texture->Height()) / scale;
  const Vec2 low = rect.min + (rect.size - size) * align;
  UiMesh mesh{.texture = cache.texture, .snap = true};
  const Color white = Colors::white.WithAlpha(1);
  mesh.vertices = {{{low.x, low.y, 0}, {0, 0}, white},
                   {{low.x + size.x, low.y, 0}, {1, 0}, white},
                   {{low.x + size.x, low.y + size.y, 0}, {1, 1}, white},
                   {{low.x, low.y + size.y, 0}, {0, 1}, white}};
  meshes.push_back(std::move(mesh));
}

} // namespace Engine
