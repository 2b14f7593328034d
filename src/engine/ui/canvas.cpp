/*
 * Lays out UI trees, draws their graphics and finds which objects lie under a screen point. The
 * outermost canvas, the host, decides scale, viewport and placement, and nested canvases ask it
 * for them. Layout places a parentless host on its view and then works down the children, while
 * Draw and Raycast share one walk that carries group state and clipping from parent to child. In
 * camera mode Draw records the view it was given, and later layouts and conversions use that
 * record, so the canvas follows the view last drawn.
 */
#include "engine/ui/canvas.h"

#include "engine/core/screen.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/loop.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace Engine {

namespace {

std::vector<Canvas*>& LiveCanvases() {
  static auto& list = *new std::vector<Canvas*>;
  return list;
}

void LayOutChildren(const Object& object, const Rect& rect) {
  // The group goes first, so that the places it gives the children are in their fields when each
  // one is applied below.
  if (auto* group = object.GetComponent<LayoutGroup>(); group && group->IsEnabled()) group->Arrange(rect);
  for (const auto& child : object.Children()) {
    if (!child->IsActiveSelf()) continue;
    // A child without an AnchoredRect passes its parent's rectangle on unchanged.
    Rect inner = rect;
    if (auto* anchored = child->GetComponent<AnchoredRect>()) {
      anchored->Apply(rect);
      FitToContent(*child);
      // Read after the fit, so that the child's own children are laid out in its final size.
      inner = anchored->LocalRect();
    }
    LayOutChildren(*child, inner);
  }
}

} // namespace

const Canvas& Canvas::Host() const {
  const Canvas* root = Of(GetObject());
  return root ? *root : *this;
}

float Canvas::Scale() const {
  if (!IsRoot()) return Host().Scale();
  // The lower bound keeps the divisions by the scale finite.
  if (scaleMode == CanvasScale::ConstantPixelSize) return std::max(scaleFactor, 0.001f);
  const Vec2 screen = Viewport().size;
  if (referenceSize.x <= 0 || referenceSize.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Blending the logarithms makes doubling and halving cancel out. A 2160 x 1920 screen with a
  // 1080 x 1920 reference gives 1 by width and 0 by height: `match` 0 yields scale 2, 1 yields 1,
  // and 0.5 yields about 1.41.
  const float byWidth = std::log2(screen.x / referenceSize.x);
  const float byHeight = std::log2(screen.y / referenceSize.y);
  return std::exp2(byWidth + (byHeight - byWidth) * Clamp01(match));
}

Rect Canvas::LocalRect() const {
  if (!IsRoot()) return Host().LocalRect();
  const Vec2 size = Viewport().size / Scale();
  // The canvas's origin is its centre, so a 1080 x 1920 layout runs from (-540, -960) to (540,
  // 960).
  return {-size * 0.5f, size};
}

Rect Canvas::Viewport() const {
  if (!IsRoot()) return Host().Viewport();
  // Until the first draw there is no recorded viewport, and the whole screen stands in.
  if (mode == CanvasMode::Camera && drawnViewport) return *drawnViewport;
  return {Vec2(0), Screen::Size()};
}

Mat4 Canvas::ToCanvasSpace(const Object& object) const {
  return glm::inverse(Host().GetObject().WorldMatrix()) * object.WorldMatrix();
}

Vec2 Canvas::ToScreen(const Object& object, Vec3 local) const {
  const Vec4 inCanvas = ToCanvasSpace(object) * Vec4(local, 1);
  // Measures from the canvas's lower left corner in layout units, then scales to pixels.
  // FromScreen undoes these steps in reverse order.
  return Viewport().min + (Vec2(inCanvas) - LocalRect().min) * Scale();
}

std::optional<Vec2> Canvas::FromScreen(const Object& object, Vec2 screen) const {
  const Vec2 inCanvas = (screen - Viewport().min) / Scale() + LocalRect().min;
  const Mat4 toCanvas = ToCanvasSpace(object);
  // The point on the object's plane (z = 0 of its space) that lies under the screen point.
  const Vec4 origin = glm::inverse(toCanvas) * Vec4(inCanvas, 0, 1);
  const Vec4 along = glm::inverse(toCanvas) * Vec4(0, 0, 1, 0);
  // The object's plane is edge-on to the canvas's depth axis, so no single point of it lies under
  // the screen point.
  if (std::abs(along.z) < 1e-6f) return std::nullopt;
  const Vec3 point = Vec3(origin) - Vec3(along) * (origin.z / along.z);
  return Vec2(point);
}

void Canvas::Layout() {
  if (!IsRoot()) return;
  PlaceOnView();
  LayOutChildren(GetObject(), LocalRect());
}

void Canvas::PlaceOnView() {
  Object& self = GetObject();
  // A canvas under another object keeps the transform it was given.
  if (self.Parent()) return;
  Vec3 position(0);
  float unit = 1;
  if (mode == CanvasMode::Overlay) {
    position = Vec3(Viewport().Center(), 0);
    unit = Scale();
  } else if (drawnViewProjection) {
    const Mat4 fromView = glm::inverse(*drawnViewProjection);
    // Opposite corners of the view in clip space, taken back to world space; the division by w
    // below completes the projection.
    const Vec4 low = fromView * Vec4(-1, -1, 0, 1);
    const Vec4 high = fromView * Vec4(1, 1, 0, 1);
    position = (Vec3(low) / low.w + Vec3(high) / high.w) * 0.5f;
    // World units per layout unit: a view 10.8 wide over a layout 1080 wide gives 0.01.
    unit = (high.x / high.w - low.x / low.w) / LocalRect().size.x;
  } else {
    return;
  }
  if (self.LocalPosition() != position) self.SetLocalPosition(position);
  if (self.LocalRotation() != noRotation) self.SetLocalRotation(noRotation);
  if (self.LocalScale() != Vec3(unit, unit, 1)) self.SetLocalScale({unit, unit, 1});
}

Canvas* Canvas::Of(const Object& object) {
  Canvas* found = nullptr;
  for (const Object* each = &object; each; each = each->Parent()) {
    // Goes on to the top instead of stopping at the first match, so the outermost canvas wins.
    if (auto* canvas = each->GetComponent<Canvas>()) found = canvas;
  }
  return found;
}

const std::vector<Canvas*>& Canvas::All() {
  return LiveCanvases();
}

void Canvas::LayoutAll() {
  // Loops over a copy, so that canvases joining or leaving the list during layout do not
  // invalidate the iteration.
  for (Canvas* canvas : std::vector(LiveCanvases()))
    canvas->Layout();
}

void Canvas::OnEnable() {
  // The static runs its initialiser once, so the layout system is added with the first canvas
  // enabled and not again.
  static const bool laidOut = [] {
    Loop::AddSystem(Loop::Stage::Layout, [] { LayoutAll(); });
    return true;
  }();
  (void)laidOut;
  if (!DrawsOnItsOwn()) return;
  // Remembers that the lists were joined, so OnDisable leaves them even if the settings that
  // decided it have changed since.
  registered = true;
  if (IsRoot()) LiveCanvases().push_back(this);
  Drawables::Add(*this);
  Raycasters::Add(*this);
  // Gives the children valid rectangles at once, before the next layout stage.
  Layout();
}

void Canvas::OnDisable() {
  if (!registered) return;
  registered = false;
  std::erase(LiveCanvases(), this);
  Drawables::Remove(*this);
  Raycasters::Remove(*this);
}

int Canvas::CullingLayer() const {
  return Host().GetObject().Layer();
}

bool Canvas::IsOverlay() const {
  return Host().mode == CanvasMode::Overlay;
}

DrawOrder Canvas::Order(const View&) const {
  return {.layer = SortingLayers::ValueOf(sortingLayer),
          .order = sortingOrder,
          .depth = IsOverlay() ? 0 : Host().planeDistance};
}

// `state` is passed by value, so what an object changes reaches its descendants but not its
// siblings.
void Canvas::WalkObject(const Object& object, Visit state, const std::function<void(const Visit&)>& visit) const {
  if (!object.IsActiveSelf()) return;
  // A nested canvas that sorts on its own draws what lies under it.
  if (&object != &GetObject()) {
    if (const auto* nested = object.GetComponent<Canvas>(); nested && nested->registered) return;
  }
  state.object = &object;
  if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
    // Drops what was inherited before this group's own values are applied. Otherwise they combine:
    // alpha 0.5 inside 0.5 gives 0.25.
    if (group->ignoreParentGroups) state.group = {};
    state.group.alpha *= group->alpha;
    state.group.interactable = state.group.interactable && group->interactable;
    state.group.blocksRaycasts = state.group.blocksRaycasts && group->blocksRaycasts;
  }
  visit(state);
  // Comes after the visit, so an object's clip applies to its children and not to its own
  // graphics. Nested clips narrow to their overlap.
  if (const auto* clip = object.GetComponent<ClipRect>(); clip && clip->IsEnabled()) {
    const auto* anchored = object.GetComponent<AnchoredRect>();
    const Rect own = anchored ? anchored->ScreenRect() : Viewport();
    state.clip = state.clip ? state.clip->Intersection(own) : own;
  }
  for (const auto& child : object.Children())
    WalkObject(*child, state, visit);
}

void Canvas::Walk(const std::function<void(const Visit&)>& visit) const {
  const Object* parent = GetObject().Parent();
  // The walk of a nested canvas starts at its own object, so the groups above it have to be
  // gathered here.
  const GroupState above = IsRoot() || !parent ? GroupState{} : GroupStateOf(*parent);
  WalkObject(GetObject(), {.object = &GetObject(), .group = above}, visit);
}

void Canvas::Draw(DrawList& list, const View& view) const {
  const Canvas& host = Host();
  if (host.mode == CanvasMode::Camera) {
    // Recorded before the scale and rectangles are read below, so these already match the view
    // being drawn.
    host.drawnViewport = view.viewport;
    host.drawnViewProjection = view.viewProjection;
  }
  if (view.viewport.IsEmpty()) return;
  const float scale = Scale();
  const Rect canvasRect = LocalRect();
  const Rect viewport = Viewport();
  // Vertices are placed by pixel and then taken back through the view's inverse, so that its
  // projection lands them on those pixels.
  const Mat4 toView = glm::inverse(view.viewProjection);
  const Mat4 fromCanvasObject = glm::inverse(host.GetObject().WorldMatrix());
  std::vector<UiMesh> meshes;
  Walk([&](const Visit& visit) {
    if (visit.group.alpha <= 0) return;
    for (const auto& component : visit.object->Components()) {
      const auto* graphic = ComponentCast<const Graphic>(component.get());
      if (!graphic || !graphic->IsEnabled()) continue;
      meshes.clear();
      graphic->Build(meshes, scale);
      const Mat4 toCanvas = fromCanvasObject * visit.object->WorldMatrix();
      for (UiMesh& mesh : meshes) {
        // A list that wants no geometry still gets the item with its vertex count, but the
        // vertices are not transformed.
        if (!list.WantsGeometry()) {
          list.Add({.texture = std::move(mesh.texture),
                    .material = std::move(mesh.material),
                    .clip = visit.clip,
                    .stencil = mesh.stencil,
                    .unbuiltVertices = static_cast<int>(mesh.vertices.size())});
          continue;
        }
        DrawItem item{.texture = std::move(mesh.texture),
                      .material = std::move(mesh.material),
                      .indices = std::move(mesh.indices),
                      .clip = visit.clip,
                      .stencil = mesh.stencil};
        item.vertices = std::move(mesh.vertices);
        Vec2 snap(0);
        if (mesh.snap && !item.vertices.empty()) {
          const Vec2 first =
              viewport.min + (Vec2(toCanvas * Vec4(item.vertices[0].position, 1)) - canvasRect.min) * scale;
          // One shift for the whole mesh, which keeps its shape: a first vertex at (10.3, 20.6)
          // moves everything by (-0.3, 0.4).
          snap = glm::round(first) - first;
        }
        for (Vertex& vertex : item.vertices) {
          const Vec2 inCanvas(toCanvas * Vec4(vertex.position, 1));
          const Vec2 pixel = viewport.min + (inCanvas - canvasRect.min) * scale + snap;
          // Maps the viewport to -1 to 1: pixel 250 of a viewport 1000 wide from 0 becomes -0.5.
          const Vec2 ndc = (pixel - view.viewport.min) / view.viewport.size * 2.0f - 1.0f;
          const Vec4 placed = toView * Vec4(ndc, 0, 1);
          vertex.position = Vec3(placed) / placed.w;
          vertex.color = vertex.color * graphic->tint;
          vertex.color.a *= visit.group.alpha;
        }
        list.Add(std::move(item));
      }
    }
  });
}

void Canvas::Raycast(Vec2 screen, std::vector<RaycastHit>& hits) const {
  if (!Viewport().Contains(screen)) return;
  int index = 0;
  Walk([&](const Visit& visit) {
    // Counted before the tests below, so the index follows the walk's order, parents before
    // children, whichever objects are hit.
    ++index;
    if (!visit.group.blocksRaycasts) return;
    if (visit.clip && !visit.clip->Contains(screen)) return;
    for (const auto& component : visit.object->Components()) {
      const auto* graphic = ComponentCast<const Graphic>(component.get());
      if (!graphic || !graphic->IsEnabled() || !graphic->raycastTarget) continue;
      const auto local = FromScreen(*visit.object, screen);
      if (!local || !graphic->Hits(*local)) continue;
      hits.push_back({.object = const_cast<Object*>(visit.object),
                      .overlay = IsOverlay(),
                      .order = Order(View{}),
                      .index = index});
      // One graphic is enough, so an object is reported once even if several of its graphics lie
      // under the point.
      break;
    }
  });
}

} // namespace Engine
