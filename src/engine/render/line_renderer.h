#pragma once

#include "engine/render/render_component.h"

#include <vector>

namespace Engine {

/// Draws a line through points, facing the camera, its width and colour going from the start to the end. Its points
/// are in the world, or in its object's space, where the object's scale widens the line too. A line on the screen
/// overlay is drawn after every camera, among the canvases by sorting layer and order: the world under an overlay
/// canvas is in screen pixels.
class LineRenderer : public RenderComponent {
public:
  static void Describe(Type<LineRenderer>& type) {
    type.Extends<RenderComponent>()
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("overlay", &LineRenderer::overlay);
  }

  /// Sets point `index`, growing the line to reach it.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const { return positions.at(static_cast<size_t>(index)); }
  void SetPositions(std::vector<Vec3> value) { positions = std::move(value); }

  float StartWidth() const { return startWidth; }
  float EndWidth() const { return endWidth; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }
  /// Points in the world, or in the object's space.
  bool UseWorldSpace() const { return useWorldSpace; }
  void SetUseWorldSpace(bool value) { useWorldSpace = value; }

  /// On the screen overlay, in screen pixels, or drawn by the cameras.
  bool IsOverlay() const override { return overlay; }
  void SetOverlay(bool value) { overlay = value; }
  void Draw(DrawList& list, const View& view) const override;

private:
  std::vector<Vec3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Colors::white;
  Color endColor = Colors::white;
  bool useWorldSpace = true;
  bool overlay = false;
};

/// Adds a strip through world points, `widths` and `colors` given point by point, facing the view.
void AddStrip(DrawItem& item, const std::vector<Vec3>& points, const std::vector<float>& widths,
              const std::vector<Color>& colors, const View& view);
/// The same, in any space, facing `forward` given in that space.
void AddStrip(DrawItem& item, const std::vector<Vec3>& points, const std::vector<float>& widths,
              const std::vector<Color>& colors, Vec3 forward);

} // namespace Engine
