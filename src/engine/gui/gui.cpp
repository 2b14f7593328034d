/*
 * Runs an immediate-mode GUI: the callbacks are called twice a frame, first to lay out and then to
 * draw, and keep no widgets between calls. `RunFrame` reads the touch, makes both passes with
 * `SolveLayout` between them, and swaps the finished lists in for the drawable, the raycaster and
 * `LastShown`. All of them share the one `GuiState`. Rectangles here are measured from the top
 * left, with y downwards, while touches and quads are measured from the bottom left, so heights
 * are flipped wherever the two meet. The drawing calls need the frame stack that `RunPass` sets
 * up.
 */
#include "engine/gui/gui.h"

#include "engine/core/format.h"
#include "engine/core/screen.h"
#include "engine/gui/gui_state.h"
#include "engine/input/input.h"
#include "engine/render/drawing.h"
#include "engine/scene/loop.h"
#include "engine/ui/events.h"
#include "engine/ui/text_layout.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <climits>
#include <cmath>

namespace Engine::Gui {

namespace {

/// The GUI's drawing on the screen's overlay, above every canvas.
class GuiDrawable : public Drawable {
public:
  int CullingLayer() const override { return 0; }
  bool IsOverlay() const override { return true; }
  DrawOrder Order(const View&) const override { return {.layer = INT_MAX, .order = INT_MAX}; }

  void Draw(DrawList& list, const View& view) const override {
    if (view.viewport.IsEmpty()) return;
    // The list is in screen pixels. Undoing the view's projection in advance makes each vertex
    // land on its own pixel again: in a viewport 540 wide starting at 0, x = 270 becomes 0 in
    // normalized coordinates.
    const Mat4 toView = glm::inverse(view.viewProjection);
    for (const DrawItem& drawn : TheGui().shownList.Items()) {
      // Changes a copy, because the shown list stays in use until the next frame's swap.
      DrawItem item = drawn;
      for (Vertex& vertex : item.vertices) {
        const Vec2 ndc = (Vec2(vertex.position) - view.viewport.min) / view.viewport.size * 2.0f - 1.0f;
        const Vec4 placed = toView * Vec4(ndc, 0, 1);
        vertex.position = Vec3(placed) / placed.w;
      }
      list.Add(std::move(item));
    }
  }
};

/// Where the GUI is solid, the touch is its own: canvases and the world below it hear nothing.
class GuiRaycaster : public Raycaster {
public:
  void Raycast(Vec2 screen, std::vector<RaycastHit>& hits) const override {
    const Vec2 point{screen.x, float(Screen::Height()) - screen.y};
    for (const Rect& rect : TheGui().blocking) {
      if (!rect.Contains(point)) continue;
      // One hit is enough, however many rectangles overlap at the point.
      hits.push_back({.overlay = true, .order = {.layer = INT_MAX, .order = INT_MAX}});
      return;
    }
  }
};

/// From a rectangle measured from the top left to one measured from the bottom left, as the renderer's are.
Rect FromBottom(const Rect& rect) {
  // On a screen 960 high, a box 50 high whose top is at 100 gets its bottom at 960 - 100 - 50 =
  // 810.
  return {{rect.min.x, float(Screen::Height()) - rect.min.y - rect.size.y}, rect.size};
}

void ReadTouch() {
  GuiState& gui = TheGui();
  // These flags hold for one frame. `pressAt` and `pressedButton` are left alone here, since a
  // press lasts over many frames.
  gui.touching = false;
  gui.released = false;
  gui.pressBegan = false;
  gui.touchDelta = Vec2(0);
  for (const Input::Touch& touch : Input::Touches()) {
    // Only the touch with id 0 works the GUI; further fingers are ignored.
    if (touch.id != 0) continue;
    const Vec2 at{touch.position.x, float(Screen::Height()) - touch.position.y};
    if (touch.phase == Input::Phase::Began) {
      gui.pressAt = at;
      gui.pressBegan = true;
      gui.pressedButton.reset();
      gui.pressOnScrollView = false;
      gui.scrolled = false;
    }
    if (touch.phase == Input::Phase::Cancelled) {
      // A cancelled touch forgets its press and leaves `touching` false, so it cannot end in a
      // click.
      gui.pressAt.reset();
      gui.pressedButton.reset();
      continue;
    }
    // Counts only a finger whose press is still known. One held down through a reset does nothing
    // until it is lifted and pressed anew.
    gui.touching = gui.pressAt.has_value();
    gui.touchAt = at;
    gui.touchDelta = {touch.delta.x, -touch.delta.y};
    gui.released = touch.phase == Input::Phase::Ended;
  }
}

// Makes one pass over the callbacks. The nodes are not cleared here, because those of the layout
// pass must last into the drawing pass.
void RunPass(bool drawing) {
  GuiState& gui = TheGui();
  gui.inPass = true;
  gui.drawing = drawing;
  gui.cursor = 0;
  gui.lost = false;
  gui.open.clear();
  // The bottom frame stands for the whole screen. `OnScreen` and the drawing calls read
  // `frames.back()`, so the stack must not be empty during a pass.
  gui.frames = {{}};
  Loop::CallGui();
  // What a pass left open (a callback that threw, a missing end) is closed here.
  while (!gui.open.empty())
    CloseNode();
  gui.inPass = false;
}

void RunFrame() {
  GuiState& gui = TheGui();
  ReadTouch();
  gui.clickTaken = false;
  gui.nodes.clear();
  gui.building.Clear();
  gui.shownBuilding.clear();
  gui.blockingBuilding.clear();
  RunPass(false);
  SolveLayout();
  RunPass(true);
  // Until this point the drawable and the raycaster still see the previous frame whole, never a
  // list half built.
  std::swap(gui.shownList, gui.building);
  std::swap(gui.shown, gui.shownBuilding);
  std::swap(gui.blocking, gui.blockingBuilding);
  // The press is dropped only after the drawing pass, where `DrawButton` needs it to recognise the
  // click on release.
  if (gui.released || !gui.touching) {
    gui.pressAt.reset();
    gui.pressedButton.reset();
  }
  gui.texts.DropUnused();
}

/// Whether the call draws: only in the drawing pass.
bool Drawing() {
  const GuiState& gui = TheGui();
  return gui.inPass && gui.drawing;
}

/// A rectangle of the caller's group, on the screen, and the part of it that is not clipped.
Rect OnScreen(const Rect& rect) {
  return {TheGui().frames.back().origin + rect.min, rect.size};
}

} // namespace

GuiState& TheGui() {
  // Never destroyed, so that code running while the process exits can still reach it.
  static auto& state = *new GuiState;
  return state;
}

void Install() {
  GuiState& gui = TheGui();
  // A second call must not register the drawable, the raycaster and the system again. A reset
  // leaves `installed` set, as it clears the contents and not the registrations.
  if (gui.installed) return;
  gui.installed = true;
  static GuiDrawable drawable;
  Drawables::Add(drawable);
  static GuiRaycaster raycaster;
  Raycasters::Add(raycaster);
  Loop::AddSystem(Loop::Stage::Gui, RunFrame);
  Loop::Resetting.Add([] {
    GuiState& state = TheGui();
    state.skin.reset();
    state.nodes.clear();
    state.building.Clear();
    state.shownList.Clear();
    state.shown.clear();
    state.blocking.clear();
    state.pressAt.reset();
    state.pressedButton.reset();
    state.texts.Clear();
  });
}

bool InPass() {
  return TheGui().inPass;
}

GuiSkin& Skin() {
  GuiState& gui = TheGui();
  // Made on first use, and made afresh after a reset has dropped it.
  if (!gui.skin) gui.skin = GuiSkin::Default();
  return *gui.skin;
}

Rect SafeArea() {
  return {Vec2(0), Screen::Size()};
}

int FontSizeOf(const GuiStyle& style) {
  if (style.fontSize > 0) return style.fontSize;
  const int skin = Skin().fontSize;
  // With no size in the style or the skin, text follows the screen: 960 pixels high gives 24, and
  // below 480 it stays at 12.
  return skin > 0 ? skin : std::max(12, Screen::Height() / 40);
}

Vec2 TextSize(std::string_view text, const GuiStyle& style, std::optional<float> width) {
  // A width matters only to a style that wraps; otherwise the text is measured unbounded.
  return TheGui().texts.Measure(text, FontSizeOf(style), width && style.wordWrap ? width : std::nullopt);
}

// Draws the texture as three by three cells, so that corners keep their shape while the edges and
// the middle stretch. `screenRect` is already on the screen, not relative to the group.
void DrawBackground(const Rect& screenRect, const GuiStyle& style, const GuiLook& look) {
  const std::shared_ptr<const Texture>& texture = look.background;
  if (!texture || screenRect.IsEmpty()) return;
  GuiState& gui = TheGui();
  const std::optional<Rect> clip = gui.frames.back().clip;
  if (clip && clip->Intersection(screenRect).IsEmpty()) return;
  const Vec2 textureSize(texture->Width(), texture->Height());
  // Borders shrink together when the box is smaller than they are.
  const float fit = std::min({1.0f, screenRect.size.x / std::max(1.0f, style.border.Horizontal()),
                              screenRect.size.y / std::max(1.0f, style.border.Vertical())});
  const float xs[4] = {screenRect.min.x, screenRect.min.x + style.border.left * fit,
                       screenRect.Max().x - style.border.right * fit, screenRect.Max().x};
  const float ys[4] = {screenRect.min.y, screenRect.min.y + style.border.top * fit,
                       screenRect.Max().y - style.border.bottom * fit, screenRect.Max().y};
  const float us[4] = {0, style.border.left / textureSize.x, 1 - style.border.right / textureSize.x, 1};
  // Rows run from the top down while v runs from the bottom up, so v starts at 1.
  const float vs[4] = {1, 1 - style.border.top / textureSize.y, style.border.bottom / textureSize.y, 0};
  const float height = float(Screen::Height());
  const std::optional<Rect> clipBelow = clip ? std::optional(FromBottom(*clip)) : std::nullopt;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // A side without a border, or a middle squeezed to nothing, leaves cells with no area.
      if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
      const float left = xs[column], right = xs[column + 1];
      const float bottom = height - ys[row + 1], top = height - ys[row];
      gui.building.AddQuad(texture,
                           {Vec3(left, bottom, 0), Vec3(right, bottom, 0), Vec3(right, top, 0), Vec3(left, top, 0)},
                           {us[column], vs[row + 1]}, {us[column + 1], vs[row]}, Colors::white, clipBelow);
    }
  }
}

void DrawText(const Rect& screenRect, std::string_view text, const GuiStyle& style, const GuiLook& look, bool button) {
  GuiState& gui = TheGui();
  std::optional<Rect> clip = gui.frames.back().clip;
  const Rect content{screenRect.min + Vec2(style.padding.left, style.padding.top),
                     glm::max(screenRect.size - Vec2(style.padding.Horizontal(), style.padding.Vertical()), Vec2(0))};
  // A clipping style cuts at the padded content box, within whatever the group already cuts.
  if (style.clipping == GuiClipping::Clip) clip = clip ? clip->Intersection(content) : content;
  const Rect visible = clip ? clip->Intersection(screenRect) : screenRect;
  if (!text.empty() && !visible.IsEmpty()) {
    // Records what can be seen of the text for `LastShown`; text that is wholly clipped away is
    // left out.
    gui.shownBuilding.push_back({std::string(text), visible, button});
  }
  if (text.empty() || (clip && clip->IsEmpty())) return;
  const Vec2 align = AlignmentFraction(style.alignment);
  const auto width = style.wordWrap ? std::optional(content.size.x) : std::nullopt;
  const std::shared_ptr<const Texture> texture =
      gui.texts.Render(text, FontSizeOf(style), width, look.textColor, align.x);
  const Vec2 size(texture->Width(), texture->Height());
  // The alignment's y counts from the bottom, hence `1 - align.y`. Text 40 wide centred in 100
  // starts 30 in. Rounding to whole pixels keeps the glyphs sharp.
  const Vec2 topLeft = glm::round(content.min + Vec2(align.x, 1 - align.y) * (content.size - size));
  const float height = float(Screen::Height());
  const float bottom = height - topLeft.y - size.y, top = height - topLeft.y;
  // The text colour is already in the rendered texture, so the quad is tinted white.
  gui.building.AddQuad(texture,
                       {Vec3(topLeft.x, bottom, 0), Vec3(topLeft.x + size.x, bottom, 0),
                        Vec3(topLeft.x + size.x, top, 0), Vec3(topLeft.x, top, 0)},
                       {0, 0}, {1, 1}, Colors::white, clip ? std::optional(FromBottom(*clip)) : std::nullopt);
}

void DrawBox(const Rect& screenRect, std::string_view text, const GuiStyle& style) {
  DrawBackground(screenRect, style, style.normal);
  DrawText(screenRect, text, style, style.normal, false);
}

// Draws a button and tells whether it was clicked in this frame. Buttons are known by their text
// alone, so a label that changes during a press loses the click.
bool DrawButton(const Rect& screenRect, std::string_view text, const GuiStyle& style) {
  GuiState& gui = TheGui();
  const std::optional<Rect> clip = gui.frames.back().clip;
  // The part that a group cuts off can neither be pressed nor block touches.
  const Rect hittable = clip ? clip->Intersection(screenRect) : screenRect;
  const bool under = gui.pressAt && hittable.Contains(*gui.pressAt);
  // A press belongs to the button that was under the finger as it went down, so that one which comes to lie under a
  // finger already down (a page that opens, a prompt that appears) is not clicked when the finger lifts.
  if (gui.pressBegan && under && !gui.pressedButton) gui.pressedButton = std::string(text);
  // Both the start of the press and the finger now must lie inside: sliding off lets the button
  // go, and sliding back takes it up again.
  const bool pressed =
      gui.touching && under && !gui.scrolled && gui.pressedButton == text && hittable.Contains(gui.touchAt);
  if (!hittable.IsEmpty()) gui.blockingBuilding.push_back(hittable);
  // Overlapping buttons with the same text would both match the press; the first one drawn takes
  // the click.
  const bool clicked = pressed && gui.released && !gui.clickTaken;
  if (clicked) gui.clickTaken = true;
  // A style without an active background keeps its normal look, text colour included.
  const GuiLook& look = pressed && !gui.released && style.active.background ? style.active : style.normal;
  DrawBackground(screenRect, style, look);
  DrawText(screenRect, text, style, look, true);
  return clicked;
}

void Box(const Rect& rect, std::string_view text, const GuiStyle& style) {
  if (Drawing()) DrawBox(OnScreen(rect), text, style);
}

void Box(const Rect& rect, std::string_view text) {
  Box(rect, text, Skin().box);
}

void Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  if (!Drawing()) return;
  const Rect screenRect = OnScreen(rect);
  DrawBackground(screenRect, style, style.normal);
  DrawText(screenRect, text, style, style.normal, false);
}

void Label(const Rect& rect, std::string_view text) {
  Label(rect, text, Skin().label);
}

bool Button(const Rect& rect, std::string_view text, const GuiStyle& style) {
  // False in the layout pass, so a click is reported once although the callback runs twice.
  return Drawing() && DrawButton(OnScreen(rect), text, style);
}

bool Button(const Rect& rect, std::string_view text) {
  return Button(rect, text, Skin().button);
}

void BeginGroup(const Rect& rect, const GuiStyle& style) {
  GuiState& gui = TheGui();
  if (!gui.inPass) return;
  const Rect screenRect = OnScreen(rect);
  // This refers into `frames`, which the `push_back` below may move, so it must not be read after
  // that.
  const std::optional<Rect>& clip = gui.frames.back().clip;
  if (gui.drawing) {
    DrawBackground(screenRect, style, style.normal);
    const Rect visible = clip ? clip->Intersection(screenRect) : screenRect;
    // Only a group with a visible background is solid; touches pass through the gaps of one
    // without.
    if (style.normal.background && !visible.IsEmpty()) gui.blockingBuilding.push_back(visible);
  }
  // Pushed in both passes, so that `OnScreen` works from the same origins in each. The clip only
  // ever shrinks with nesting.
  gui.frames.push_back({screenRect.min, clip ? clip->Intersection(screenRect) : screenRect});
}

void BeginGroup(const Rect& rect) {
  BeginGroup(rect, GuiStyle{});
}

void EndGroup() {
  GuiState& gui = TheGui();
  // The bottom frame stays, so one `EndGroup` too many does nothing.
  if (gui.inPass && gui.frames.size() > 1) gui.frames.pop_back();
}

const std::vector<Shown>& LastShown() {
  // During a pass this is still the previous frame's, since the swap comes after drawing.
  return TheGui().shown;
}

} // namespace Engine::Gui
