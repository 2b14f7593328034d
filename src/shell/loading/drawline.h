#pragma once

#include "engine/render/line_renderer.h"
#include "engine/scene/type.h"

/// Draws a line of its object's line renderer out from `origin` towards `destination`, a little further each frame,
/// until it reaches its full length: after 60 frames at the default speed.
class Drawline : public Engine::Component {
public:
  static void Describe(Engine::Type<Drawline>& type) {
    type.Field("origin", &Drawline::origin)
        .Field("destination", &Drawline::destination)
        .Field("lineDrawSpeed", &Drawline::lineDrawSpeed);
  }

  Engine::Ref<Engine::LineRenderer> lineRenderer;
  float counter = 0;
  /// The distance from `origin` to `destination` when the line started.
  float dist = 0;
  Engine::Ref<Engine::Object> origin;
  Engine::Ref<Engine::Object> destination;
  float lineDrawSpeed = 6;

protected:
  void OnStart() override;
  void OnFrame() override;

private:
  /// A point of the world where the line renderer keeps its points.
  Engine::Vec3 OnLine(Engine::Vec3 world) const;
};
