#pragma once

#include "engine/core/math.h"
#include "engine/gui/style.h"

#include <string>
#include <string_view>
#include <vector>

/// The immediate-mode GUI of developer overlays: components draw boxes, labels and buttons from `OnGui` on every
/// pass, and a button tells in the same call that it was clicked. Positions are screen pixels from the top left, a
/// rectangle's `min` its top left corner. Each frame the GUI runs two passes over every `OnGui`: one that measures
/// what the automatic layout holds, one that draws and takes touch 0. A click fires once, in the drawing pass, for
/// the first button under a finger that went down and came up on it; a button that was not under the finger as it
/// went down takes nothing from that press. What is drawn lies over everything else on the
/// screen, and is shown from the next frame on; its buttons and the groups with a background take the touches there
/// from the canvases and the world below, while plain text and boxes let them through. Main thread only.
namespace Engine::Gui {

/// Puts the GUI's passes at the loop's GUI stage and its drawing on the screen's overlay. Called by
/// `RegisterGuiTypes`; more calls change nothing.
void Install();

/// Whether a pass is running.
bool InPass();

/// The skin in use; changes to it last.
GuiSkin& Skin();

/// The part of the screen that nothing of the device covers: the whole screen on the desktop.
Rect SafeArea();

void Box(const Rect& rect, std::string_view text, const GuiStyle& style);
void Box(const Rect& rect, std::string_view text = {});
void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
void Label(const Rect& rect, std::string_view text);
/// True once, in the pass after a finger went down on it and came up on it.
bool Button(const Rect& rect, std::string_view text, const GuiStyle& style);
bool Button(const Rect& rect, std::string_view text);

/// Draws the style's background over `rect`, then clips to it and measures what follows from its top left corner,
/// until `EndGroup`.
void BeginGroup(const Rect& rect, const GuiStyle& style);
void BeginGroup(const Rect& rect);
void EndGroup();

/// The size that text takes in a style, for a width (none: on one line).
Vec2 TextSize(std::string_view text, const GuiStyle& style, std::optional<float> width = std::nullopt);

/// What the last drawing pass showed, in order: for tests, and for tools that read the screen.
struct Shown {
  std::string text;
  Rect rect;
  bool button = false;
};
const std::vector<Shown>& LastShown();

} // namespace Engine::Gui

/// The automatic layout: calls stack their boxes in the area and groups that hold them, each as large as its content
/// and its options ask, the space that is left shared among those that stretch.
namespace Engine::GuiLayout {

/// A vertical group over `rect`, clipped to it, until `EndArea`.
void BeginArea(const Rect& rect);
void EndArea();

void BeginVertical(const GuiOptions& options = {});
void EndVertical();
void BeginHorizontal(const GuiOptions& options = {});
void EndHorizontal();

void Label(std::string_view text, const GuiStyle& style, const GuiOptions& options = {});
bool Button(std::string_view text, const GuiStyle& style, const GuiOptions& options = {});

/// A vertical group that shows its content through a window as large as the layout gives it, scrolled to
/// `position` (pixels from the content's top left); a finger dragged over it scrolls it, and so does one dragged
/// along a bar. Returns the position to keep for the next pass. The vertical bar shows when the content is taller
/// than the window, as wide as its style's `fixedWidth`. The content is as wide as the window, so it never scrolls
/// sideways and the horizontal bar is not drawn.
Vec2 BeginScrollView(Vec2 position, const GuiStyle& horizontalBar, const GuiStyle& verticalBar,
                     const GuiOptions& options = {});
void EndScrollView();

} // namespace Engine::GuiLayout
