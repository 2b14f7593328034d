#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Camera;
struct Material;

/// A corner of drawn geometry. Positions are in the space of the view that draws it.
struct Vertex {
  Vec3 position;
  Vec2 uv;
  Color color = Colors::white;
};

/// How a drawing takes part in masking: sprite masks and clipping UI masks write the stencil, the masked read it.
struct Stencil {
  enum class Mode { None, Write, InsideOf, OutsideOf };
  Mode mode = Mode::None;
  uint8_t reference = 0;
};

/// One piece of geometry with the state it is drawn with. The renderer joins neighbours that share their state into
/// one call.
struct DrawItem {
  /// Null draws in plain white.
  std::shared_ptr<const Texture> texture;
  /// Null is the default shader: texture times vertex colour.
  std::shared_ptr<const Material> material;
  std::vector<Vertex> vertices;
  /// Triangles; none means each four vertices make a quad (0 1 2, 2 3 0).
  std::vector<uint32_t> indices;
  /// A scissor rectangle in the target's pixels, from its bottom left corner.
  std::optional<Rect> clip;
  Stencil stencil;
  bool additive = false;
};

/// What a view draws this frame, in order.
class DrawList {
public:
  void Add(DrawItem item) { items.push_back(std::move(item)); }

  /// Adds a quad from its four corners, counter-clockwise from the bottom left, and the texture coordinates of the
  /// bottom left and top right corners.
  void AddQuad(std::shared_ptr<const Texture> texture, const std::array<Vec3, 4>& corners, Vec2 uvMin, Vec2 uvMax,
               Color color, std::optional<Rect> clip = std::nullopt);

  const std::vector<DrawItem>& Items() const { return items; }
  void Clear() { items.clear(); }

private:
  std::vector<DrawItem> items;
};

/// What a view looks through: a camera, or the screen itself for overlay canvases.
struct View {
  Mat4 viewProjection{1};
  /// The pixels of the target that it covers, from the bottom left.
  Rect viewport;
  /// Null for the screen overlay.
  const Camera* camera = nullptr;
};

/// Where a drawable stands among the others of a view: sorting layer first, then order in the layer, then distance
/// (farther first), then the order in which they were made.
struct DrawOrder {
  int layer = 0;
  int order = 0;
  float depth = 0;
};

/// Something a camera or the overlay draws: a sprite, a mesh, a line, particles, or a canvas. Drawables add
/// themselves to `Drawables` while they are active and enabled.
class Drawable {
public:
  virtual ~Drawable() = default;

  /// The object layer that cameras' culling masks select by, and whether it goes on the screen overlay.
  virtual int CullingLayer() const = 0;
  virtual bool IsOverlay() const { return false; }
  virtual DrawOrder Order(const View& view) const = 0;
  virtual void Draw(DrawList& list, const View& view) const = 0;
};

namespace Drawables {

void Add(Drawable& drawable);
void Remove(Drawable& drawable);
/// In the order in which they were added.
const std::vector<Drawable*>& All();

} // namespace Drawables

/// A shader by name and the values of its settings. The names are the renderer's: "Sprite" (texture times colour,
/// the default), and the shaders that later parts add.
struct Material {
  std::string shader = "Sprite";
  std::vector<std::pair<std::string, Vec4>> values;

  static std::shared_ptr<const Material> Load(std::string_view key);
};

} // namespace Engine
