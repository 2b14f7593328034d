/*
 * Tests points against a polygon on the ground plane and finds the nearest point on its edges.
 * BoundingArea takes its vertices from its child objects, as 2D vectors whose y holds the world z.
 * Its queries go through Vertices, which refreshes the cached boxes first, while
 * HelperConstrainToPoly reads those boxes directly and runs its own inside test before moving an
 * object.
 */
#include "shell/camera/bounding_area.h"

#include "engine/core/errors.h"

#include <cmath>
#include <limits>

namespace {

Engine::Vec2 Flat(Engine::Vec3 point) {
  return {point.x, point.z};
}

} // namespace

void BoundingArea::RefreshBoxes() {
  boxes.clear();
  int number = 0;
  for (const auto& child : GetObject().Children()) {
    child->SetName(std::to_string(++number));
    boxes.emplace_back(child.get());
  }
  childrenSeen = GetObject().Children().size();
}

std::vector<Engine::Vec2> BoundingArea::Vertices() {
  // Only the number of children is compared, so replacing or reordering them with the count
  // unchanged needs an explicit RefreshBoxes.
  if (GetObject().Children().size() != childrenSeen) RefreshBoxes();
  std::vector<Engine::Vec2> vertices;
  for (const auto& box : boxes) {
    if (box) vertices.push_back(Flat(box->Position()));
  }
  return vertices;
}

bool BoundingArea::IsWithinBounds(Engine::Vec3 point) {
  const std::vector<Engine::Vec2> vertices = Vertices();
  if (vertices.empty()) throw Engine::InvalidOperation("A bounding area needs at least one vertex.");
  bool inside = false;
  // Starting from the last vertex makes the first edge the one that closes the polygon.
  Engine::Vec2 previous = vertices.back();
  for (const Engine::Vec2& current : vertices) {
    // An edge counts only when its ends lie on different sides of the point's z, which also keeps
    // the divisor from being zero. Each such edge crossed at a larger x flips the result. For the
    // square (0,0), (4,0), (4,4), (0,4) and the point (1,2), only the edge at x = 4 flips it, so
    // the point is inside.
    if ((point.z < previous.y) != (point.z < current.y) &&
        point.x - current.x < (point.z - current.y) * (previous.x - current.x) / (previous.y - current.y)) {
      inside = !inside;
    }
    previous = current;
  }
  return inside;
}

Engine::Vec2 BoundingArea::ClosestPolyEdgePoint(float x, float z) {
  std::vector<Engine::Vec2> closed = Vertices();
  if (!closed.empty()) closed.push_back(closed.front());
  return FindClosestPointOnPolygon(closed, {x, z});
}

Engine::Vec2 BoundingArea::GetClosestPointOnLineSegment(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 p) {
  const Engine::Vec2 along = b - a;
  // The projection of p onto the line, as a fraction from a (0) to b (1). With a = (0,0), b =
  // (4,0) and p = (1,3), t is 4/16 = 0.25 and the result is (1,0); with p = (6,3), t is 1.5 and b
  // is returned.
  const float t = glm::dot(p - a, along) / glm::dot(along, along);
  if (t < 0) return a;
  if (t > 1) return b;
  return a + along * t;
}

Engine::Vec2 BoundingArea::FindClosestPointOnPolygon(const std::vector<Engine::Vec2>& closedPolygon,
                                                     Engine::Vec2 point) {
  std::vector<Engine::Vec2> candidates;
  // Written as index + 1 < size because size() - 1 would wrap around for an empty list.
  for (size_t index = 0; index + 1 < closedPolygon.size(); ++index)
    candidates.push_back(GetClosestPointOnLineSegment(closedPolygon[index], closedPolygon[index + 1], point));
  return FindClosestPointInPointArray(candidates, point);
}

Engine::Vec2 BoundingArea::FindClosestPointInPointArray(const std::vector<Engine::Vec2>& points, Engine::Vec2 point) {
  // An empty list gives the origin. The strict comparison below keeps the earlier of two equally
  // near points.
  Engine::Vec2 closest{0};
  float best = std::numeric_limits<float>::infinity();
  for (const Engine::Vec2& candidate : points) {
    const float distance = glm::distance(candidate, point);
    if (distance < best) {
      best = distance;
      closest = candidate;
    }
  }
  return closest;
}

bool HelperConstrainToPoly::IsPointInBounds(Engine::Vec2 max, Engine::Vec2 min, Engine::Vec2 point) {
  return point.x > min.x && point.x < max.x && point.y > min.y && point.y < max.y;
}

void HelperConstrainToPoly::Snap() {
  if (!boundingArea || !testOb || !snapOb || boundingArea->boxes.empty()) return;
  vecBoxes.clear();
  for (const auto& box : boundingArea->boxes) {
    if (box) vecBoxes.push_back(Flat(box->Position()));
  }
  if (vecBoxes.empty()) return;
  // Repeating the first vertex closes the ring, so that the loops over neighbouring pairs include
  // the last edge.
  vecBoxes.push_back(vecBoxes.front());
  const Engine::Vec2 point = Flat(testOb->Position());
  Engine::Vec2 low = vecBoxes.front(), high = vecBoxes.front();
  for (const Engine::Vec2& vertex : vecBoxes) {
    low = glm::min(low, vertex);
    high = glm::max(high, vertex);
  }
  bool inside = false;
  for (size_t index = 0; index + 1 < vecBoxes.size(); ++index) {
    const Engine::Vec2 previous = vecBoxes[index], current = vecBoxes[index + 1];
    // Each edge includes its upper end but not its lower one, so a vertex where the outline passes
    // through the point's height is counted once. Level edges never match, which avoids dividing
    // by zero.
    if (((previous.y < point.y && point.y <= current.y) || (current.y < point.y && point.y <= previous.y)) &&
        point.x < previous.x + (point.y - previous.y) / (current.y - previous.y) * (current.x - previous.x)) {
      inside = !inside;
    }
  }
  // A point inside is kept as it is; one outside, or on the border of the bounding box, moves to
  // the nearest edge point.
  const Engine::Vec2 snapped =
      IsPointInBounds(high, low, point) && inside ? point : BoundingArea::FindClosestPointOnPolygon(vecBoxes, point);
  snapOb->SetPosition({snapped.x, 0, snapped.y});
}
