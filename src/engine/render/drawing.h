#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
/// `Write` sets `reference` where the drawing is (and draws no colour); `InsideOf` and `OutsideOf` draw only where
/// the stencil equals `reference`, or does not. `bits` are the stencil bits that it writes and compares: sprite
/// masks keep to the top bit, UI masks to the others. The stencil is cleared before each camera and the overlay.
struct Stencil {
  enum class Mode { None, Write, InsideOf, OutsideOf };
  Mode mode = Mode::None;
  uint8_t reference = 0;
  uint8_t bits = 0x7f;

  bool operator==(const Stencil&) const = default;
};

/// One piece of geometry with the state it is drawn with. The renderer joins neighbours that share their state into
/// one call.
struct DrawItem {
  /// Null draws with the material's main texture, or in plain white.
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
  /// In a list that wants no geometry: the vertices that the item stands for, which `vertices` leaves out.
  int unbuiltVertices = 0;

  size_t VertexCount() const { return vertices.size() + static_cast<size_t>(unbuiltVertices); }
};

/// What a view draws this frame, in order. The list keeps its items' room from one frame to the next: drawables that
/// build into `Next` reuse the vertices and indices of an earlier frame's item.
class DrawList {
public:
  void Add(DrawItem item) { Next() = std::move(item); }

  /// A new empty item at the end of the list, to build in place.
  DrawItem& Next();

  /// Whether the renderer reads the items' vertices and indices. A list that goes nowhere asks only what each item is
  /// drawn with and how many vertices it has (`DrawItem::unbuiltVertices`); a drawable may build them regardless.
  bool WantsGeometry() const { return wantsGeometry; }
  void SetWantsGeometry(bool wanted) { wantsGeometry = wanted; }

  /// Adds a quad from its four corners, counter-clockwise from the bottom left, and the texture coordinates of the
  /// bottom left and top right corners.
  void AddQuad(std::shared_ptr<const Texture> texture, const std::array<Vec3, 4>& corners, Vec2 uvMin, Vec2 uvMax,
               Color color, std::optional<Rect> clip = std::nullopt);

  std::span<const DrawItem> Items() const { return {items.data(), count}; }
  /// Empties the list, and lets go of what its items were drawn with.
  void Clear();

private:
  /// The first `count` are this frame's; the others keep their room for the next.
  std::vector<DrawItem> items;
  size_t count = 0;
  bool wantsGeometry = true;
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
/// (farther first), then the order in which they were added. A drawable inside a sorting group takes the group's
/// place, and keeps its own for the order inside the group.
struct DrawOrder {
  int layer = 0;
  int order = 0;
  float depth = 0;
  /// The sorting group's identity, or 0 outside one.
  uint64_t group = 0;
  int innerLayer = 0;
  int innerOrder = 0;
  float innerDepth = 0;
};

/// Whether `a` is drawn before `b`; neither when they are tied. Inline: each frame's sort asks it of every pair.
inline bool DrawsBefore(const DrawOrder& a, const DrawOrder& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.group != b.group) return a.group < b.group;
  if (a.innerLayer != b.innerLayer) return a.innerLayer < b.innerLayer;
  if (a.innerOrder != b.innerOrder) return a.innerOrder < b.innerOrder;
  return a.innerDepth > b.innerDepth;
}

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

/// A shader by name, its main texture and the values of its settings (uniforms by name: a float takes the first
/// number). The names are those of `Shaders`: "Sprite" (texture times colour, the default), and the shaders
/// that later parts add. Content spells one as {"shader": ..., "texture": key, "values": {name: [numbers]}}.
struct Material {
  std::string shader = "Sprite";
  std::shared_ptr<const Texture> texture;
  std::vector<std::pair<std::string, Vec4>> values;

  void Set(std::string_view name, Vec4 value);
  void Set(std::string_view name, float value) { Set(name, Vec4(value, 0, 0, 0)); }
  std::optional<Vec4> Get(std::string_view name) const;

  bool operator==(const Material&) const = default;

  static std::shared_ptr<const Material> Load(std::string_view key);
};

} // namespace Engine
