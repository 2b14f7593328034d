/*
 * Keeps a queue of positions with their times of birth and turns it into one strip to draw. Each
 * late frame drops expired points from the front and may add one at the back. Drawing leaves the
 * queue as it is and works out width and colour from each point's age.
 */
#include "engine/render/trail_renderer.h"

#include "engine/render/line_renderer.h"
#include "engine/scene/time.h"

namespace Engine {

void TrailRenderer::OnEnable() {
  RenderComponent::OnEnable();
  points.clear();
}

void TrailRenderer::OnLateFrame() {
  const double now = Time::ScaledTime();
  // Points are queued in order of birth, so the loop can stop at the first one still alive.
  // Running before the check of `emitting` lets a trail that has stopped still run out.
  while (!points.empty() && now - points.front().born >= time)
    points.pop_front();
  if (!emitting) return;
  const Vec3 position = GetObject().Position();
  if (points.empty() || glm::distance(points.back().position, position) >= minVertexDistance) {
    points.push_back({position, now});
  }
}

void TrailRenderer::Draw(DrawList& list, const View& view) const {
  std::vector<Vec3> positions;
  std::vector<float> widths;
  std::vector<Color> colors;
  const double now = Time::ScaledTime();
  const auto add = [&](Vec3 position, double born) {
    // With the default widths and a time of 0.5, a point born 0.25 seconds ago has age 0.5 and
    // width 0.1.
    const float age = time > 0 ? Clamp01(static_cast<float>((now - born) / time)) : 1.0f;
    positions.push_back(position);
    widths.push_back(startWidth + (endWidth - startWidth) * age);
    colors.push_back(startColor + (endColor - startColor) * age);
  };
  for (const Point& point : points)
    add(point.position, point.born);
  // The trail reaches the object itself, also between points.
  if (emitting && (points.empty() || points.back().position != GetObject().Position())) {
    add(GetObject().Position(), now);
  }
  if (positions.size() < 2) return;
  // Oldest first in the strip: its texture runs from the end to the start.
  DrawItem item = StartItem();
  AddStrip(item, positions, widths, colors, view);
  list.Add(std::move(item));
}

} // namespace Engine
