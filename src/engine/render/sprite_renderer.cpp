#include "engine/render/sprite_renderer.h"

#include "engine/render/squash_and_stretch.h"

#include <limits>

namespace Engine {

namespace {

/// A stretch of one axis: where it is drawn, and which part of the texture it shows.
struct Span {
  float from;
  float to;
  float uvFrom;
  float uvTo;
};

/// The spans of one axis: the two borders, and the middle stretched, or repeated in tiles of `tile` world units when
/// that is above 0, the last one cut short. Borders that do not fit shrink together.
void AxisSpans(std::vector<Span>& spans, float start, float length, float low, float high, float uvStart, float uvEnd,
               float uvLow, float uvHigh, float tile) {
  if (low + high > length && low + high > 0) {
    const float scale = length / (low + high);
    low *= scale;
    high *= scale;
  }
  spans.clear();
  const float middleFrom = start + low;
  const float middleTo = start + length - high;
  const float uvMiddleFrom = uvStart + uvLow;
  const float uvMiddleTo = uvEnd - uvHigh;
  if (low > 0) spans.push_back({start, middleFrom, uvStart, uvMiddleFrom});
  if (middleTo > middleFrom && tile <= 0) spans.push_back({middleFrom, middleTo, uvMiddleFrom, uvMiddleTo});
  if (middleTo > middleFrom && tile > 0) {
    constexpr int mostTiles = 1024;
    int count = 0;
    for (float at = middleFrom; at < middleTo - 1e-5f && count < mostTiles; at += tile, ++count) {
      const float end = std::min(at + tile, middleTo);
      spans.push_back({at, end, uvMiddleFrom, uvMiddleFrom + (uvMiddleTo - uvMiddleFrom) * (end - at) / tile});
    }
  }
  if (high > 0) spans.push_back({middleTo, start + length, uvMiddleTo, uvEnd});
}

} // namespace

namespace {

/// Drawing is on the main thread only: the spans of every sprite share two lists, which keep their room.
std::vector<Span> columns, rows;

/// Lays out the columns and rows of a sprite drawn into `rect`.
void SpriteSpans(const Sprite& sprite, Rect rect, SpriteRenderer::DrawMode mode) {
  const Vec2 uvMin = sprite.UvMin();
  const Vec2 uvMax = sprite.UvMax();
  const Vec2 textureSize{float(sprite.texture->Width()), float(sprite.texture->Height())};
  const bool keepBorders = mode != SpriteRenderer::DrawMode::Simple;
  const Vec4 border = keepBorders ? sprite.border : Vec4(0);
  const float unit = 1 / sprite.pixelsPerUnit;
  // A tile of the repeated middle keeps the size that the middle has in the sprite itself.
  const Vec2 tile = mode == SpriteRenderer::DrawMode::Tiled
                        ? (sprite.region.size - Vec2(border.x + border.z, border.y + border.w)) * unit
                        : Vec2(0);
  AxisSpans(columns, rect.min.x, rect.size.x, border.x * unit, border.z * unit, uvMin.x, uvMax.x,
            border.x / textureSize.x, border.z / textureSize.x, tile.x);
  AxisSpans(rows, rect.min.y, rect.size.y, border.y * unit, border.w * unit, uvMin.y, uvMax.y, border.y / textureSize.y,
            border.w / textureSize.y, tile.y);
}

} // namespace

void AddSpriteQuads(DrawItem& item, const Sprite& sprite, Rect rect, SpriteRenderer::DrawMode mode, bool flipX,
                    bool flipY, const Mat4& toWorld, Color color) {
  SpriteSpans(sprite, rect, mode);
  item.vertices.reserve(item.vertices.size() + rows.size() * columns.size() * 4);

  // Flipping mirrors the picture inside its rectangle.
  for (const Span& row : rows) {
    for (const Span& column : columns) {
      const Vec2 uv0{column.uvFrom, row.uvFrom};
      const Vec2 uv1{column.uvTo, row.uvTo};
      Vec2 low{column.from, row.from};
      Vec2 high{column.to, row.to};
      if (flipX) low.x = rect.min.x + rect.Max().x - low.x, high.x = rect.min.x + rect.Max().x - high.x;
      if (flipY) low.y = rect.min.y + rect.Max().y - low.y, high.y = rect.min.y + rect.Max().y - high.y;
      const auto corner = [&](float x, float y) { return Vec3(toWorld * Vec4(x, y, 0, 1)); };
      item.vertices.push_back({corner(low.x, low.y), {uv0.x, uv0.y}, color});
      item.vertices.push_back({corner(high.x, low.y), {uv1.x, uv0.y}, color});
      item.vertices.push_back({corner(high.x, high.y), {uv1.x, uv1.y}, color});
      item.vertices.push_back({corner(low.x, high.y), {uv0.x, uv1.y}, color});
    }
  }
}

int SpriteQuadVertices(const Sprite& sprite, Rect rect, SpriteRenderer::DrawMode mode) {
  // A simple sprite is one quad, unless it has no size on an axis.
  if (mode == SpriteRenderer::DrawMode::Simple && rect.size.x > 0 && rect.size.y > 0) return 4;
  SpriteSpans(sprite, rect, mode);
  return static_cast<int>(rows.size() * columns.size() * 4);
}

Rect SpriteRenderer::LocalBounds() const {
  if (!sprite) return {};
  const Vec2 drawn = drawMode == DrawMode::Simple ? sprite->SizeInUnits() : size;
  Vec2 pivot = sprite->pivot;
  if (flipX) pivot.x = 1 - pivot.x;
  if (flipY) pivot.y = 1 - pivot.y;
  return {-pivot * drawn, drawn};
}

void SpriteRenderer::Draw(DrawList& list, const View&) const {
  if (!sprite || !sprite->texture) return;
  auto material = DrawMaterial();
  // Built in place, in the room of an earlier frame's item.
  DrawItem& item = list.Next();
  item.texture = sprite->texture;
  item.material = std::move(material);
  switch (maskInteraction) {
  case MaskInteraction::None: break;
  case MaskInteraction::VisibleInsideMask:
    item.stencil = {
        .mode = Stencil::Mode::InsideOf, .reference = spriteMaskStencil.reference, .bits = spriteMaskStencil.bits};
    break;
  case MaskInteraction::VisibleOutsideMask:
    item.stencil = {
        .mode = Stencil::Mode::OutsideOf, .reference = spriteMaskStencil.reference, .bits = spriteMaskStencil.bits};
    break;
  }
  if (!list.WantsGeometry()) {
    item.unbuiltVertices = SpriteQuadVertices(*sprite, LocalBounds(), drawMode);
    return;
  }
  AddSpriteQuads(item, *sprite, LocalBounds(), drawMode, flipX, flipY,
                 SquashAndStretch::Of(GetObject()) * GetObject().WorldMatrix(), color);
}

DrawOrder SpriteMask::Order(const View& view) const {
  // Masks go into the stencil before anything that may be masked is drawn.
  DrawOrder place = RenderComponent::Order(view);
  place.layer = std::numeric_limits<int>::min();
  place.group = 0;
  return place;
}

void SpriteMask::Draw(DrawList& list, const View&) const {
  if (!sprite || !sprite->texture) return;
  if (!maskMaterial || maskMaterial->Get("u_alphaCutoff") != Vec4(alphaCutoff, 0, 0, 0)) {
    auto made = std::make_shared<Material>();
    made->Set("u_alphaCutoff", alphaCutoff);
    maskMaterial = std::move(made);
  }
  DrawItem& item = list.Next();
  item.texture = sprite->texture;
  item.material = maskMaterial;
  item.stencil = spriteMaskStencil;
  const Vec2 drawn = sprite->SizeInUnits();
  const Rect rect{-sprite->pivot * drawn, drawn};
  if (!list.WantsGeometry()) {
    item.unbuiltVertices = SpriteQuadVertices(*sprite, rect, SpriteRenderer::DrawMode::Simple);
    return;
  }
  AddSpriteQuads(item, *sprite, rect, SpriteRenderer::DrawMode::Simple, false, false, GetObject().WorldMatrix(),
                 Colors::white);
}

} // namespace Engine
