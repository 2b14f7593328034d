#pragma once

#include "engine/render/drawing.h"
#include "engine/scene/type.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events.h"

#include <functional>
#include <optional>
#include <vector>

namespace Engine {

class Graphic;

enum class CanvasMode {
  /// Drawn over everything on the screen, after every camera.
  Overlay,
  /// Drawn by the cameras that see its object's layer, as a flat sheet that fills their view, sorted with the world's
  /// drawables by its sorting layer and order.
  Camera
};

enum class CanvasScale {
  /// The layout grows and shrinks with the screen, from `referenceSize`.
  ScaleWithScreen,
  /// One unit of layout is `scaleFactor` pixels.
  ConstantPixelSize
};

/// The root of a piece of UI: it lays out the anchored rectangles under it, draws their images and labels in
/// hierarchy order, and finds what a tap hits for the event system. Its own rectangle is the screen (or the camera's
/// view), at the scale that `referenceSize` and `match` give: a 1080 x 1920 layout on a 540 x 960 window is drawn at
/// half size. A canvas at the root of its scene moves its object to where its units land, so that the objects under
/// it have true world positions: screen pixels for an overlay, the camera's world for a camera canvas (after the
/// camera's first frame). A canvas under another canvas is an ordinary part of the outer one, unless it sorts on its
/// own (`overrideSorting`): then it draws and takes taps by its own sorting layer and order, in the outer one's
/// place and scale.
class Canvas : public Component, public Drawable, public Raycaster {
public:
  static void Describe(Type<Canvas>& type) {
    type.Field("mode", &Canvas::mode)
        .Field("sortingLayer", &Canvas::sortingLayer)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceSize", &Canvas::referenceSize)
        .Field("match", &Canvas::match)
        .Field("scaleFactor", &Canvas::scaleFactor);
  }

  /// Pixels of the screen for one unit of layout.
  float Scale() const;
  /// The canvas's rectangle in its own object's space, centred on the object.
  Rect LocalRect() const;
  /// The pixels of the target that the canvas covers.
  Rect Viewport() const;

  /// From a point of an object under the canvas to screen pixels, and back.
  Vec2 ToScreen(const Object& object, Vec3 local) const;
  std::optional<Vec2> FromScreen(const Object& object, Vec2 screen) const;

  /// Lays the rectangles out now; the loop does so every frame before drawing.
  void Layout();

  /// The outermost canvas above `object`, which lays it out and places it on the screen, or null.
  static Canvas* Of(const Object& object);
  /// Whether this is the outermost canvas of its tree.
  bool IsRoot() const { return Of(GetObject()) == this; }
  /// The live canvases, in the order in which they were enabled.
  static const std::vector<Canvas*>& All();
  /// Lays out every live canvas. Run by the loop's layout stage.
  static void LayoutAll();

  // Drawable
  int CullingLayer() const override;
  bool IsOverlay() const override;
  DrawOrder Order(const View& view) const override;
  void Draw(DrawList& list, const View& view) const override;

  // Raycaster
  void Raycast(Vec2 screen, std::vector<RaycastHit>& hits) const override;

  CanvasMode mode = CanvasMode::Overlay;
  /// A sorting layer by name, as sprites name theirs.
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  bool overrideSorting = false;
  float planeDistance = 100;
  CanvasScale scaleMode = CanvasScale::ScaleWithScreen;
  Vec2 referenceSize{1080, 1920};
  /// 0 scales by width, 1 by height, and between them by both, logarithmically.
  float match = 0.5f;
  float scaleFactor = 1;

private:
  /// What a walk of the tree carries down to each object.
  struct Visit {
    const Object* object;
    GroupState group;
    /// In screen pixels.
    std::optional<Rect> clip;
  };

  void OnEnable() override;
  void OnDisable() override;

  void Walk(const std::function<void(const Visit&)>& visit) const;
  void WalkObject(const Object& object, Visit state, const std::function<void(const Visit&)>& visit) const;
  Mat4 ToCanvasSpace(const Object& object) const;
  /// The root canvas, whose place and scale a nested one shares.
  const Canvas& Host() const;
  bool DrawsOnItsOwn() const { return IsRoot() || overrideSorting; }

  bool registered = false;

  /// Puts a root canvas's object where its units land: an overlay's objects are at screen pixels in the world, a
  /// camera canvas's where the camera shows them.
  void PlaceOnView();

  /// The view that last drew a camera canvas.
  mutable std::optional<Rect> drawnViewport;
  mutable std::optional<Mat4> drawnViewProjection;
};

} // namespace Engine
