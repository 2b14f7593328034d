#pragma once

#include "engine/core/math.h"
#include "engine/render/drawing.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

/// What the renderer did since the frame began.
struct RenderStats {
  /// Draw calls: runs of neighbouring items that share their state become one.
  int drawCalls = 0;
  int items = 0;
  int vertices = 0;
  int textureUploads = 0;
  int texturesFreed = 0;
};

/// Where the drawing of a frame goes: GL ES 3 in the window or an offscreen surface, or nowhere, for runs without a
/// window. Main thread only.
class Renderer {
public:
  virtual ~Renderer() = default;

  /// Starts a frame of this many pixels, and frees what textures that have gone had uploaded.
  virtual void BeginFrame(int width, int height) = 0;

  /// Clears part of the target: its colour to `color` if one is given, and its stencil.
  virtual void Clear(const Rect& viewport, std::optional<Color> color) = 0;

  /// Draws the items in order, joining neighbours that share their state into one call.
  virtual void Draw(const View& view, const DrawList& list) = 0;

  /// Whether `Draw` reads the items' vertices and indices, or only what they are drawn with and how many vertices
  /// they have.
  virtual bool WantsGeometry() const { return true; }

  /// The target as drawn so far: RGBA, rows from the top. Throws `InvalidOperation` if it has no pixels.
  virtual std::vector<uint8_t> ReadPixels() = 0;

  int Width() const { return width; }
  int Height() const { return height; }
  const RenderStats& Stats() const { return stats; }

  /// Where frames land on a surface larger than the screen, as a window of another shape than a phone shows the
  /// screen between two bars: the frame's lower left corner in the surface's pixels, and the surface's size. The
  /// bars are cleared to black at the start of each frame.
  void Place(int originX, int originY, int surfaceWidth, int surfaceHeight) {
    origin = {originX, originY};
    surface = {surfaceWidth, surfaceHeight};
  }

protected:
  void Begin(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    stats = {};
  }

  RenderStats stats;
  glm::ivec2 origin{0, 0};
  glm::ivec2 surface{0, 0};

private:
  int width = 0;
  int height = 0;
};

/// Whether two items can be drawn in one call: the same texture, material, clip, stencil and blending.
bool SharesState(const DrawItem& a, const DrawItem& b);

/// The items that have geometry, in runs that share their state: one draw call each.
std::vector<std::vector<const DrawItem*>> Batches(const DrawList& list);

/// The GL ES 3 renderer, for the context that is current on this thread. Throws `InvalidOperation` without one.
std::unique_ptr<Renderer> CreateGlRenderer();

/// Whether the drawables build the vertices that a null renderer does not read.
enum class NullGeometry {
  /// Only counted: a run without a window goes faster.
  Counted,
  /// Built as for drawing, so that the work of a frame's batching can be measured without drawing it.
  Built
};

/// A renderer that draws nothing but counts what it would draw: items, calls and vertices come out the same either way.
std::unique_ptr<Renderer> CreateNullRenderer(NullGeometry geometry = NullGeometry::Counted);

} // namespace Engine
