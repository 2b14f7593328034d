/*
 * Builds the quads that a canvas draws for an image, in the space of its object. The rectangle
 * comes from the anchored rectangle beside the graphic, is narrowed first if the sprite's aspect
 * is to be kept, and is then drawn whole, cut short or nine-sliced. Positions and texture
 * coordinates are worked out side by side so that they stay matched.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/anchored_rect.h"

namespace Engine {

namespace {

void AddQuad(UiMesh& mesh, Vec2 low, Vec2 high, Vec2 uvLow, Vec2 uvHigh, Color color) {
  // Drops flat or inverted quads. A sliced image without borders therefore ends up with its middle
  // quad alone.
  if (high.x <= low.x || high.y <= low.y) return;
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({{low.x, low.y, 0}, {uvLow.x, uvLow.y}, color});
  mesh.vertices.push_back({{high.x, low.y, 0}, {uvHigh.x, uvLow.y}, color});
  mesh.vertices.push_back({{high.x, high.y, 0}, {uvHigh.x, uvHigh.y}, color});
  mesh.vertices.push_back({{low.x, high.y, 0}, {uvLow.x, uvHigh.y}, color});
  for (const uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
    mesh.indices.push_back(first + corner);
}

} // namespace

Rect Graphic::LocalRect() const {
  const auto* anchored = GetComponent<AnchoredRect>();
  return anchored ? anchored->LocalRect() : Rect{};
}

void Image::Build(std::vector<UiMesh>& meshes, float) const {
  Rect rect = LocalRect();
  if (rect.IsEmpty()) return;
  UiMesh mesh{.texture = sprite ? sprite->texture : Texture::White()};
  // Room for every quad at once: a nine-slice has nine.
  const size_t quads = imageType == ImageType::Sliced ? 9 : 1;
  mesh.vertices.reserve(quads * 4);
  mesh.indices.reserve(quads * 6);
  const Vec2 uvLow = sprite ? sprite->UvMin() : Vec2(0);
  const Vec2 uvHigh = sprite ? sprite->UvMax() : Vec2(1);
  // The empty-rectangle return above and these size checks keep the divisions below from meeting
  // zero.
  if (sprite && preserveAspect && sprite->region.size.x > 0 && sprite->region.size.y > 0) {
    const float aspect = sprite->region.size.x / sprite->region.size.y;
    Vec2 fitted = rect.size;
    // A 200 x 100 sprite in a 300 x 300 rectangle has aspect 2, so the height becomes 150 and the
    // image starts 75 units up, centred.
    if (fitted.x / fitted.y > aspect) {
      fitted.x = fitted.y * aspect;
    } else {
      fitted.y = fitted.x / aspect;
    }
    rect = {rect.min + (rect.size - fitted) * 0.5f, fitted};
  }
  switch (imageType) {
  case ImageType::Simple: AddQuad(mesh, rect.min, rect.Max(), uvLow, uvHigh, color); break;
  case ImageType::Filled: {
    const float amount = Clamp01(fillAmount);
    const int axis = fillDirection == FillDirection::Horizontal ? 0 : 1;
    Vec2 high = rect.Max();
    Vec2 uvTop = uvHigh;
    high[axis] = rect.min[axis] + rect.size[axis] * amount;
    // The texture is cut by the same share as the rectangle, so a filling bar reveals its sprite
    // instead of squeezing it.
    uvTop[axis] = uvLow[axis] + (uvHigh[axis] - uvLow[axis]) * amount;
    AddQuad(mesh, rect.min, high, uvLow, uvTop, color);
    break;
  }
  case ImageType::Sliced: {
    // Borders are in the sprite's pixels, which are units of the layout; they shrink together if the rectangle is
    // smaller than the two borders.
    Vec4 border = sprite ? sprite->border : Vec4(0);
    const Vec2 pixels = sprite ? sprite->region.size : Vec2(1);
    // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving no middle. The small
    // minimum avoids dividing by zero without borders.
    const float fitX = std::min(1.0f, rect.size.x / std::max(border.x + border.z, 1e-3f));
    const float fitY = std::min(1.0f, rect.size.y / std::max(border.y + border.w, 1e-3f));
    const float xs[] = {rect.min.x, rect.min.x + border.x * fitX, rect.Max().x - border.z * fitX, rect.Max().x};
    const float ys[] = {rect.min.y, rect.min.y + border.y * fitY, rect.Max().y - border.w * fitY, rect.Max().y};
    const Vec2 uvSize = uvHigh - uvLow;
    // Uses the unscaled borders, so a shrunken corner still shows all of its art.
    const float us[] = {uvLow.x, uvLow.x + uvSize.x * border.x / pixels.x, uvHigh.x - uvSize.x * border.z / pixels.x,
                        uvHigh.x};
    const float vs[] = {uvLow.y, uvLow.y + uvSize.y * border.y / pixels.y, uvHigh.y - uvSize.y * border.w / pixels.y,
                        uvHigh.y};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column)
        AddQuad(mesh, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                {us[column + 1], vs[row + 1]}, color);
    }
    break;
  }
  }
  if (!mesh.vertices.empty()) meshes.push_back(std::move(mesh));
}

} // namespace Engine
