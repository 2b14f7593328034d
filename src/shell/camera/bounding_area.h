#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <vector>

/// The polygon, on the ground plane (x and z), that the town camera may move in: its vertices are the children, in
/// order, renamed "1", "2", ...
class BoundingArea : public Engine::Component {
public:
  static void Describe(Engine::Type<BoundingArea>&) {}

  /// The even-odd test over the vertices' world x and z; y is ignored. Throws `InvalidOperation` with no vertex.
  bool IsWithinBounds(Engine::Vec3 point);
  /// The point of the polygon's edges nearest to (x, z).
  Engine::Vec2 ClosestPolyEdgePoint(float x, float z);

  static Engine::Vec2 GetClosestPointOnLineSegment(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 p);
  static Engine::Vec2 FindClosestPointOnPolygon(const std::vector<Engine::Vec2>& closedPolygon, Engine::Vec2 point);
  static Engine::Vec2 FindClosestPointInPointArray(const std::vector<Engine::Vec2>& points, Engine::Vec2 point);

  /// Rebuilds the vertex list from the children, as when they change.
  void RefreshBoxes();

  std::vector<Engine::Ref<Engine::Object>> boxes;

protected:
  void OnCreate() override { RefreshBoxes(); }

private:
  std::vector<Engine::Vec2> Vertices();
  size_t childrenSeen = 0;
};

/// Marks a vertex of a bounding area.
class BoundingAreaNode : public Engine::Component {
public:
  static void Describe(Engine::Type<BoundingAreaNode>&) {}
};

/// An aid for laying out a bounding area: moves `snapOb` to the point of the area nearest to `testOb`.
class HelperConstrainToPoly : public Engine::Component {
public:
  static void Describe(Engine::Type<HelperConstrainToPoly>& type) {
    type.Field("testOb", &HelperConstrainToPoly::testOb)
        .Field("snapOb", &HelperConstrainToPoly::snapOb)
        .Field("boundingArea", &HelperConstrainToPoly::boundingArea);
  }

  /// Whether the point lies strictly inside the box.
  static bool IsPointInBounds(Engine::Vec2 max, Engine::Vec2 min, Engine::Vec2 point);
  /// Moves `snapOb` onto the nearest point of the area, on the ground plane.
  void Snap();

  std::vector<Engine::Vec2> vecBoxes;
  Engine::Ref<Engine::Object> testOb;
  Engine::Ref<Engine::Object> snapOb;
  Engine::Ref<BoundingArea> boundingArea;
};
