/*
 * Turns a line of points into a ribbon of triangles that faces the viewer. LineRenderer::Draw
 * works out a width and a colour for each point, AddStrip appends the corners and triangles to a
 * draw item, and the finished item goes to the draw list. World points are used as they stand,
 * while object-space points are laid out first and moved to the world afterwards.
 */
#include "engine/render/line_renderer.h"

#include "engine/render/camera.h"

namespace Engine {

namespace {

Vec3 ViewForward(const View& view) {
  return view.camera ? view.camera->Forward() : Vec3(0, 0, 1);
}

} // namespace

void AddStrip(DrawItem& item, const std::vector<Vec3>& points, const std::vector<float>& widths,
              const std::vector<Color>& colors, const View& view) {
  AddStrip(item, points, widths, colors, ViewForward(view));
}

void AddStrip(DrawItem& item, const std::vector<Vec3>& points, const std::vector<float>& widths,
              const std::vector<Color>& colors, Vec3 forward) {
  const size_t count = points.size();
  if (count < 2) return;
  // The item may already hold corners, so this strip's indices start after them.
  const auto base = static_cast<uint32_t>(item.vertices.size());
  Vec3 lastSide{0, 1, 0};
  for (size_t index = 0; index < count; ++index) {
    // An end point stands in for its own missing neighbour; elsewhere the direction runs from
    // neighbour to neighbour, which evens out a bend.
    const Vec3 before = points[index == 0 ? 0 : index - 1];
    const Vec3 after = points[index + 1 == count ? index : index + 1];
    // Forward (0, 0, 1) and a line along (1, 0, 0) give the side (0, 1, 0), so half the width goes
    // above the line and half below.
    Vec3 side = glm::cross(forward, after - before);
    // Where the line doubles back on itself or runs towards the camera, the last side holds.
    if (glm::dot(side, side) > 1e-12f) lastSide = glm::normalize(side);
    const Vec3 offset = lastSide * (widths[index] * 0.5f);
    const float along = static_cast<float>(index) / static_cast<float>(count - 1);
    item.vertices.push_back({points[index] - offset, {along, 0}, colors[index]});
    item.vertices.push_back({points[index] + offset, {along, 1}, colors[index]});
  }
  for (uint32_t index = 0; index + 1 < count; ++index) {
    const uint32_t at = base + index * 2;
    // Two triangles fill the gap between one pair of corners and the next: with base 0 and index 1
    // they are 2, 4, 5 and 5, 3, 2.
    for (const uint32_t corner : {at, at + 2, at + 3, at + 3, at + 1, at})
      item.indices.push_back(corner);
  }
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= positions.size()) positions.resize(static_cast<size_t>(index) + 1);
  positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::Draw(DrawList& list, const View& view) const {
  if (positions.size() < 2) return;
  std::vector<float> widths;
  std::vector<Color> colors;
  for (size_t index = 0; index < positions.size(); ++index) {
    const float along = static_cast<float>(index) / static_cast<float>(positions.size() - 1);
    widths.push_back(startWidth + (endWidth - startWidth) * along);
    colors.push_back(startColor + (endColor - startColor) * along);
  }
  DrawItem item = StartItem();
  if (useWorldSpace) {
    AddStrip(item, positions, widths, colors, view);
  } else {
    // Laid out in the object's space, facing the view as the object sees it, then carried into the world: the
    // object's scale reaches the width as well as the length.
    const Mat4& toWorld = GetObject().WorldMatrix();
    // The 0 as fourth component keeps the object's position out of a direction.
    const Vec3 forward = Vec3(glm::inverse(toWorld) * Vec4(ViewForward(view), 0));
    AddStrip(item, positions, widths, colors, forward);
    for (Vertex& vertex : item.vertices)
      vertex.position = Vec3(toWorld * Vec4(vertex.position, 1));
  }
  list.Add(std::move(item));
}

} // namespace Engine
