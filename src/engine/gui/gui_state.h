#pragma once

#include "engine/gui/gui.h"
#include "engine/gui/text_cache.h"
#include "engine/render/drawing.h"

#include <optional>
#include <vector>

// What the GUI's passes share. Inside the folder only.
namespace Engine::Gui {

/// One call of the automatic layout, as the measuring pass recorded it and the solver placed it. Rectangles are
/// relative to the area or the scroll view's content that holds the node.
struct LayoutNode {
  enum class Kind { Area, Vertical, Horizontal, Element, Scroll };

  Kind kind = Kind::Element;
  int parent = -1;
  std::vector<int> children;
  GuiOptions options;
  GuiOffsets margin;
  bool stretchWidth = false;
  bool stretchHeight = false;
  float minWidth = 0;
  float maxWidth = 0;
  float minHeight = 0;
  float maxHeight = 0;
  Rect rect;
  /// An element's text and style, which measure its height once its width is known.
  std::string text;
  GuiStyle style;
  /// An area's rectangle in its group.
  Rect areaRect;
  /// A scroll view's content height and vertical bar.
  float contentHeight = 0;
  float barWidth = 0;
  bool showsBar = false;
};

/// Where the calls of a group, an area or a scroll view land on the screen, and what clips them.
struct GuiFrame {
  Vec2 origin{0};
  std::optional<Rect> clip;
};

struct GuiState {
  bool installed = false;
  bool inPass = false;
  bool drawing = false;
  std::optional<GuiSkin> skin;

  std::vector<LayoutNode> nodes;
  /// Nodes open in this pass, innermost last, with the number of frames below each.
  struct Open {
    int node;
    size_t frames;
  };
  std::vector<Open> open;
  /// The next node that the drawing pass expects.
  size_t cursor = 0;
  /// The drawing pass met calls that the measuring pass did not make: the rest of the area is not drawn.
  bool lost = false;
  std::vector<GuiFrame> frames{{}};

  /// Built by this frame's drawing pass, and shown since the last.
  DrawList building;
  DrawList shownList;
  std::vector<Shown> shownBuilding;
  std::vector<Shown> shown;
  /// Where the drawn groups with a background and the buttons take touches from what lies below, top left first.
  std::vector<Rect> blockingBuilding;
  std::vector<Rect> blocking;

  // Touch 0, from the top left.
  std::optional<Vec2> pressAt;
  /// The touch went down in this frame.
  bool pressBegan = false;
  /// The text of the first button under the finger when it went down: only that button can take the press.
  std::optional<std::string> pressedButton;
  /// The finger went down on a scroll view, which its drag may then move.
  bool pressOnScrollView = false;
  Vec2 touchAt{0};
  Vec2 touchDelta{0};
  bool touching = false;
  bool released = false;
  bool clickTaken = false;
  /// The touch moved a scroll view, so it clicks nothing.
  bool scrolled = false;

  TextCache texts;
};

GuiState& TheGui();

int FontSizeOf(const GuiStyle& style);
void DrawBackground(const Rect& screenRect, const GuiStyle& style, const GuiLook& look);
void DrawBox(const Rect& screenRect, std::string_view text, const GuiStyle& style);
bool DrawButton(const Rect& screenRect, std::string_view text, const GuiStyle& style);

/// Ends the innermost open layout node, as its end call does.
void CloseNode();
/// Sizes and places every node that the measuring pass recorded.
void SolveLayout();

} // namespace Engine::Gui
