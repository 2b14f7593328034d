/*
 * Lays out text and draws it as one textured quad, caching both steps. Layout runs again when the
 * scale, the box or a text setting differs from the stored key, and the texture is rendered again
 * only after a new layout.
 */
#include "engine/ui/label.h"

#include <algorithm>

namespace Engine {

bool Label::LaidOutFor(float scale, Vec2 size) const {
  if (!cache.key) return false;
  const LayoutKey& key = *cache.key;
  // Alignment belongs to the key because its horizontal part goes into the rendered texture.
  return key.text == text && key.fontSize == fontSize && key.scale == scale && key.size == size && key.wrap == wrap &&
         key.rich == rich && key.fit == fit && key.minFontSize == minFontSize && key.lineSpacing == lineSpacing &&
         key.color == color && key.alignment == alignment;
}

const TextLayout& Label::Layout(float scale) const {
  const Rect rect = LocalRect();
  if (LaidOutFor(scale, rect.size)) return cache.layout;
  const std::optional<float> width = wrap ? std::optional(rect.size.x) : std::nullopt;
  // Shrinks a size step at a time until the text fits its box, or the smallest size is reached.
  float size = fontSize;
  TextLayout layout;
  // Size 40 tries 38, then 36.1; below 20 the step is one unit. Without fitting, the first pass is
  // final.
  for (;;) {
    layout = LayOutText(ParseRichText(text, color, size, rich), width, scale, lineSpacing);
    layout.fontSize = size;
    const bool fits = layout.size.y <= rect.size.y + 0.5f && layout.size.x <= rect.size.x + 0.5f;
    if (!fit || fits || size <= minFontSize) break;
    size = std::max(minFontSize, size - std::max(1.0f, size * 0.05f));
  }
  cache.key = LayoutKey{.text = text,
                        .fontSize = fontSize,
                        .scale = scale,
                        .size = rect.size,
                        .wrap = wrap,
                        .rich = rich,
                        .fit = fit,
                        .minFontSize = minFontSize,
                        .lineSpacing = lineSpacing,
                        .color = color,
                        .alignment = alignment};
  cache.layout = std::move(layout);
  // Makes the next Build render the texture anew.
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
  // The texture is in screen pixels: 300 of them at scale 2 span 150 units.
  const Vec2 size = Vec2(cache.texture->Width(), cache.texture->Height()) / scale;
  // Text larger than the box gives a negative difference and sticks out according to its
  // alignment.
  const Vec2 low = rect.min + (rect.size - size) * align;
  UiMesh mesh{.texture = cache.texture, .snap = true};
  // White, because the text's colour was already given to the layout.
  const Color white = Colors::white.WithAlpha(1);
  mesh.vertices = {{{low.x, low.y, 0}, {0, 0}, white},
                   {{low.x + size.x, low.y, 0}, {1, 0}, white},
                   {{low.x + size.x, low.y + size.y, 0}, {1, 1}, white},
                   {{low.x, low.y + size.y, 0}, {0, 1}, white}};
  meshes.push_back(std::move(mesh));
}

} // namespace Engine
