#pragma once

#include "engine/render/render_component.h"

#include <deque>

namespace Engine {

/// Draws a trail behind its moving object: a point is left each time the object has moved `minVertexDistance`, and
/// lives `time` seconds of scaled time; width and colour go from the start (at the object) to the end (the oldest).
class TrailRenderer : public RenderComponent {
public:
  static void Describe(Type<TrailRenderer>& type) {
    type.Extends<RenderComponent>()
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Operation("Clear", &TrailRenderer::Clear);
  }

  /// Forgets every point, as a pooled effect does when it is taken again.
  void Clear() { points.clear(); }
  int PointCount() const { return static_cast<int>(points.size()); }

  void Draw(DrawList& list, const View& view) const override;

protected:
  void OnEnable() override;
  void OnLateFrame() override;

private:
  struct Point {
    Vec3 position;
    double born;
  };

  float time = 0.5f;
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor = Colors::white;
  Color endColor = Colors::white.WithAlpha(0);
  float minVertexDistance = 0.05f;
  bool emitting = true;
  /// Oldest first.
  std::deque<Point> points;
};

} // namespace Engine
