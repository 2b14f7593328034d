/*
 * Turns nested layout calls into a tree of nodes in the measuring pass, solves the tree into
 * rectangles, and hands those back to the same calls in the drawing pass. The two passes are
 * matched by call order through a cursor over the recorded nodes, so both should make the same
 * calls. Widths are solved before heights, because the height of wrapped text depends on its final
 * width. Open nodes and frames are stacks in the shared `GuiState`: an end call pops the innermost
 * node and cuts the frames back to the count stored at its opening.
 */
#include "engine/gui/gui_state.h"

#include <cmath>
#include <limits>

namespace Engine::Gui {

namespace {

using Kind = LayoutNode::Kind;

// Stands for no limit. `Share` tests for it with `isfinite` and counts the least size instead,
// which keeps its sums finite.
constexpr float unbounded = std::numeric_limits<float>::infinity();

/// The measuring pass records a node; the drawing pass takes the one that it recorded at the same place.
int OpenNode(Kind kind, const GuiOptions& options, const GuiStyle* style, std::string_view text) {
  // Returns the node's index, or -1 when the drawing pass has nothing recorded for this call.
  // Callers still push a -1 onto the open stack, so that their end calls stay paired.
  GuiState& gui = TheGui();
  if (!gui.drawing) {
    LayoutNode node{.kind = kind, .parent = gui.open.empty() ? -1 : gui.open.back().node, .options = options};
    if (style) {
      node.style = *style;
      node.margin = style->margin;
      node.text = text;
    }
    const int index = static_cast<int>(gui.nodes.size());
    // The parent stores the index that the node gets from the push below, so nothing may be
    // appended in between.
    if (node.parent >= 0) gui.nodes[node.parent].children.push_back(index);
    gui.nodes.push_back(std::move(node));
    return index;
  }
  if (kind == Kind::Area) {
    // Each area starts afresh at the next one that the measuring pass saw, whatever went before it.
    gui.lost = false;
    // Only areas have no parent, so this stops at the next area. With nodes Area, Label, Label,
    // Area and one label drawn, the cursor stands at 2 and moves on to 3.
    while (gui.cursor < gui.nodes.size() && gui.nodes[gui.cursor].parent >= 0)
      ++gui.cursor;
  }
  // Only the kind is compared: an element whose text changed between the passes is still drawn, in
  // the rectangle measured for the old text.
  if (gui.lost || gui.cursor >= gui.nodes.size() || gui.nodes[gui.cursor].kind != kind) {
    gui.lost = true;
    return -1;
  }
  return static_cast<int>(gui.cursor++);
}

/// Layout calls outside an area go into one over the whole screen.
void EnsureArea() {
  // The area opened here stays open after the call that needed it, so later calls outside an area
  // join the same column.
  if (TheGui().open.empty()) GuiLayout::BeginArea(SafeArea());
}

/// The node's rectangle on the screen, in the drawing pass.
std::optional<Rect> Placed(int node) {
  // Node rectangles are relative to the area or scroll content, and the innermost frame's origin
  // moves them to the screen: origin (100, 50) and node (10, 20) give (110, 70).
  GuiState& gui = TheGui();
  if (node < 0) return std::nullopt;
  const Rect& rect = gui.nodes[node].rect;
  return Rect{gui.frames.back().origin + rect.min, rect.size};
}

// The order decides conflicts: the least width beats the greatest, and an exact width beats both.
// A minimum of 80 with a maximum of 60 gives 80.
void ApplyWidthOptions(LayoutNode& node) {
  const GuiOptions& options = node.options;
  if (options.expandWidth) node.stretchWidth = *options.expandWidth;
  if (options.minWidth) node.minWidth = std::max(node.minWidth, *options.minWidth);
  if (options.maxWidth) node.maxWidth = std::min(node.maxWidth, *options.maxWidth);
  node.maxWidth = std::max(node.maxWidth, node.minWidth);
  if (options.width) node.minWidth = node.maxWidth = *options.width;
}

// Unlike widths, the greatest height wins here: a minimum of 80 with a maximum of 60 gives 60. The
// result keeps `minHeight` no larger than `maxHeight`, which `std::clamp` in `PlaceHeight`
// requires.
void ApplyHeightOptions(LayoutNode& node) {
  const GuiOptions& options = node.options;
  if (options.expandHeight) node.stretchHeight = *options.expandHeight;
  // Measuring leaves the greatest height equal to the least, and that would stop `Share` from
  // growing a node that stretches.
  if (node.stretchHeight && !options.maxHeight) node.maxHeight = unbounded;
  if (options.minHeight) node.minHeight = std::max(node.minHeight, *options.minHeight);
  if (options.maxHeight) {
    node.maxHeight = *options.maxHeight;
    node.minHeight = std::min(node.minHeight, *options.maxHeight);
  }
  node.maxHeight = std::max(node.maxHeight, node.minHeight);
  if (options.height) node.minHeight = node.maxHeight = *options.height;
}

// Works from the leaves up, since a group's range of widths comes from its children's. Options are
// applied last, so they override what the content asks for.
void MeasureWidth(int index) {
  GuiState& gui = TheGui();
  for (const int child : gui.nodes[index].children)
    MeasureWidth(child);
  LayoutNode& node = gui.nodes[index];
  node.minWidth = node.maxWidth = 0;
  switch (node.kind) {
  case Kind::Element: {
    const GuiStyle& style = node.style;
    node.stretchWidth = style.stretchWidth;
    if (style.fixedWidth > 0) {
      node.minWidth = node.maxWidth = style.fixedWidth;
    } else {
      const float oneLine = TextSize(node.text, style).x + style.padding.Horizontal();
      node.maxWidth = oneLine;
      // Wrapping text may shrink to its padding plus one font size. Text 200 wide with padding 20
      // and font size 16 ranges from 36 to 220; without wrapping it stays at 220.
      node.minWidth = style.wordWrap ? std::min(oneLine, style.padding.Horizontal() + FontSizeOf(style)) : oneLine;
    }
    break;
  }
  case Kind::Horizontal:
    node.stretchWidth = true;
    for (const int child : node.children) {
      const LayoutNode& inner = gui.nodes[child];
      node.minWidth += inner.minWidth + inner.margin.Horizontal();
      node.maxWidth += inner.maxWidth + inner.margin.Horizontal();
    }
    break;
  case Kind::Area:
  case Kind::Vertical:
  case Kind::Scroll:
    node.stretchWidth = true;
    for (const int child : node.children) {
      const LayoutNode& inner = gui.nodes[child];
      node.minWidth = std::max(node.minWidth, inner.minWidth + inner.margin.Horizontal());
      node.maxWidth = std::max(node.maxWidth, inner.maxWidth + inner.margin.Horizontal());
    }
    // Wide content must not force the window wider; what does not fit is clipped by the view's
    // frame.
    if (node.kind == Kind::Scroll) node.minWidth = 0;
    break;
  }
  ApplyWidthOptions(node);
}

/// Shares `available` among sizes that go from their least to their most, then the rest among those that stretch.
std::vector<float> Share(float available, const std::vector<float>& least, const std::vector<float>& most,
                         const std::vector<bool>& stretches, const std::vector<float>& stretchLimit) {
  // Has three cases: too little room gives everyone their least, and the row overflows; room
  // between the sums grows all by the same fraction of their range; more room goes to those that
  // stretch.
  const size_t count = least.size();
  std::vector<float> sizes(least);
  float sumLeast = 0, sumMost = 0;
  for (size_t index = 0; index < count; ++index) {
    sumLeast += least[index];
    sumMost += std::isfinite(most[index]) ? most[index] : least[index];
  }
  if (available <= sumLeast) return sizes;
  if (available < sumMost) {
    // The divisor is above zero here, as `available` lies strictly between the sums. For 100
    // shared among 20 to 60 and 40 to 100, the part is 40 / 100, giving 36 and 64.
    const float part = (available - sumLeast) / (sumMost - sumLeast);
    for (size_t index = 0; index < count; ++index) {
      const float top = std::isfinite(most[index]) ? most[index] : least[index];
      sizes[index] = least[index] + (top - least[index]) * part;
    }
    return sizes;
  }
  for (size_t index = 0; index < count; ++index)
    sizes[index] = std::isfinite(most[index]) ? most[index] : least[index];
  // What is left goes in equal parts to those that stretch, each up to its limit, until none is left.
  float left = available - sumMost;
  // Several rounds are needed because a size that hits its limit leaves space over. With 90 left,
  // sizes of 0 and limits 10, none and none, the first round gives 10, 30, 30 and the second 10,
  // 40, 40.
  for (int round = 0; round < 8 && left > 0.5f; ++round) {
    std::vector<size_t> open;
    for (size_t index = 0; index < count; ++index) {
      if (stretches[index] && sizes[index] < stretchLimit[index]) open.push_back(index);
    }
    if (open.empty()) break;
    const float part = left / static_cast<float>(open.size());
    for (const size_t index : open) {
      const float grown = std::min(stretchLimit[index], sizes[index] + part);
      left -= grown - sizes[index];
      sizes[index] = grown;
    }
  }
  return sizes;
}

// Works from the parent down and needs `MeasureWidth` first. `x` counts from the area or the
// scroll content, not from the parent node.
void PlaceWidth(int index, float x, float width) {
  GuiState& gui = TheGui();
  LayoutNode& node = gui.nodes[index];
  node.rect.min.x = x;
  node.rect.size.x = width;
  const std::vector<int> children = node.children;
  const Kind kind = node.kind;
  if (kind == Kind::Element) return;
  if (kind == Kind::Horizontal) {
    std::vector<float> least, most, limit;
    std::vector<bool> stretches;
    float margins = 0;
    for (const int child : children) {
      const LayoutNode& inner = gui.nodes[child];
      least.push_back(inner.minWidth);
      most.push_back(inner.maxWidth);
      stretches.push_back(inner.stretchWidth);
      // An exact width without a maximum is also the limit, so such a child does not grow even if
      // it stretches.
      limit.push_back(inner.options.maxWidth.value_or(inner.options.width.value_or(unbounded)));
      margins += inner.margin.Horizontal();
    }
    const std::vector<float> sizes = Share(width - margins, least, most, stretches, limit);
    float at = x;
    for (size_t position = 0; position < children.size(); ++position) {
      const LayoutNode& inner = gui.nodes[children[position]];
      at += inner.margin.left;
      PlaceWidth(children[position], at, sizes[position]);
      at += sizes[position] + gui.nodes[children[position]].margin.right;
    }
    return;
  }
  // A scroll view's content starts at its own left edge, less the bar that it may show.
  const float left = kind == Kind::Scroll ? 0 : x;
  // `showsBar` is still false when the ancestors place the view; `PlaceScroll` calls again once it
  // knows that the bar is needed.
  const float inner = kind == Kind::Scroll && node.showsBar ? std::max(0.0f, width - node.barWidth) : width;
  for (const int child : children) {
    const LayoutNode& element = gui.nodes[child];
    const float available = inner - element.margin.Horizontal();
    // A child that does not stretch takes its greatest width, cut to the room there is: text of
    // 320 in a column of 200 gets 200 and wraps if its style allows. The least width is applied
    // last, so a child may overflow the column.
    float size = element.stretchWidth ? available : std::min(available, element.maxWidth);
    if (element.stretchWidth && element.options.maxWidth) size = std::min(size, *element.options.maxWidth);
    if (element.options.width) size = *element.options.width;
    PlaceWidth(child, left + element.margin.left, std::max(size, element.minWidth));
  }
}

// Needs the widths that `PlaceWidth` set, as text is wrapped to them.
void MeasureHeight(int index) {
  GuiState& gui = TheGui();
  for (const int child : gui.nodes[index].children)
    MeasureHeight(child);
  LayoutNode& node = gui.nodes[index];
  // Nodes inside a scroll view are measured more than once, and columns add to these values, so
  // each run has to start from zero.
  node.minHeight = node.maxHeight = 0;
  node.stretchHeight = false;
  switch (node.kind) {
  case Kind::Element: {
    const GuiStyle& style = node.style;
    node.stretchHeight = style.stretchHeight;
    if (style.fixedHeight > 0) {
      node.minHeight = style.fixedHeight;
    } else {
      const float content = std::max(0.0f, node.rect.size.x - style.padding.Horizontal());
      node.minHeight = TextSize(node.text, style, content).y + style.padding.Vertical();
    }
    node.maxHeight = node.minHeight;
    break;
  }
  case Kind::Horizontal:
    for (const int child : node.children) {
      const LayoutNode& inner = gui.nodes[child];
      node.minHeight = std::max(node.minHeight, inner.minHeight + inner.margin.Vertical());
      // One stretching child makes its group stretch, so the wish for space climbs through the
      // groups up to the area, unless an option turns it off.
      node.stretchHeight = node.stretchHeight || inner.stretchHeight;
    }
    node.maxHeight = node.minHeight;
    break;
  case Kind::Area:
  case Kind::Vertical:
    for (const int child : node.children) {
      const LayoutNode& inner = gui.nodes[child];
      node.minHeight += inner.minHeight + inner.margin.Vertical();
      node.stretchHeight = node.stretchHeight || inner.stretchHeight;
    }
    node.maxHeight = node.minHeight;
    break;
  case Kind::Scroll:
    // The window takes what it is given; its content is measured once that is known.
    node.stretchHeight = true;
    break;
  }
  ApplyHeightOptions(node);
}

// Declared ahead because placing a column and placing a node call each other.
void PlaceHeight(int index, float y, float height);

/// Lays the children of a vertical node from `top` down, sharing `height` among them.
void PlaceColumn(const std::vector<int>& children, float top, float height) {
  GuiState& gui = TheGui();
  std::vector<float> least, most, limit;
  std::vector<bool> stretches;
  float margins = 0;
  for (const int child : children) {
    const LayoutNode& inner = gui.nodes[child];
    least.push_back(inner.minHeight);
    // Heights have no range to shrink within, so least and most are the same and only stretching
    // adds to them. In a height of 300 without margins, items of 40 and 30 leave 230 to a scroll
    // view between them.
    most.push_back(inner.minHeight);
    stretches.push_back(inner.stretchHeight);
    limit.push_back(inner.maxHeight);
    margins += inner.margin.Vertical();
  }
  const std::vector<float> sizes = Share(height - margins, least, most, stretches, limit);
  float at = top;
  for (size_t position = 0; position < children.size(); ++position) {
    at += gui.nodes[children[position]].margin.top;
    PlaceHeight(children[position], at, sizes[position]);
    at += sizes[position] + gui.nodes[children[position]].margin.bottom;
  }
}

void PlaceScroll(int index, float height) {
  GuiState& gui = TheGui();
  const auto measure = [&] {
    float content = 0;
    for (const int child : gui.nodes[index].children) {
      MeasureHeight(child);
      const LayoutNode& inner = gui.nodes[child];
      content += inner.minHeight + inner.margin.Vertical();
    }
    return content;
  };
  LayoutNode& node = gui.nodes[index];
  node.barWidth = node.style.fixedWidth > 0 ? node.style.fixedWidth : 16;
  node.showsBar = false;
  // The first try is without a bar. If the content is too tall, the bar narrows it, text may wrap
  // onto more lines, and so widths and heights have to be worked out again before the content
  // height is final.
  PlaceWidth(index, node.rect.min.x, node.rect.size.x);
  float content = measure();
  if (content > height + 0.5f) {
    gui.nodes[index].showsBar = true;
    PlaceWidth(index, gui.nodes[index].rect.min.x, gui.nodes[index].rect.size.x);
    content = measure();
  }
  gui.nodes[index].contentHeight = content;
  // The column gets just the height its children ask for, so stretching ones find no space to take
  // inside a scroll view. It starts at 0 because the view's frame supplies the position.
  PlaceColumn(gui.nodes[index].children, 0, content);
}

void PlaceHeight(int index, float y, float height) {
  GuiState& gui = TheGui();
  LayoutNode& node = gui.nodes[index];
  node.rect.min.y = y;
  node.rect.size.y = height;
  const std::vector<int> children = node.children;
  switch (node.kind) {
  case Kind::Element: return;
  case Kind::Scroll: PlaceScroll(index, height); return;
  case Kind::Horizontal:
    for (const int child : children) {
      const LayoutNode& inner = gui.nodes[child];
      const float available = height - inner.margin.Vertical();
      // A child that stretches fills the row within its limits: in a row of 60, one ranging from
      // 20 to 40 gets 40. Others keep their least height at the top.
      const float size =
          inner.stretchHeight ? std::clamp(available, inner.minHeight, inner.maxHeight) : inner.minHeight;
      PlaceHeight(child, y + inner.margin.top, size);
    }
    return;
  case Kind::Area:
  case Kind::Vertical: PlaceColumn(children, y, height); return;
  }
}

} // namespace

// Closes whatever is innermost, without checking its kind, and ignores an end call when nothing is
// open.
void CloseNode() {
  GuiState& gui = TheGui();
  if (gui.open.empty()) return;
  const size_t frames = gui.open.back().frames;
  gui.open.pop_back();
  // Drops the frames pushed since the node was opened. The first frame has to stay, as
  // `frames.back()` is read without a check.
  if (gui.frames.size() > frames) gui.frames.resize(std::max<size_t>(frames, 1));
}

// Each area is solved on its own, in four steps that rely on one another: widths up, widths down,
// heights up, heights down. Areas are placed at 0, 0 because their frame adds the screen position.
void SolveLayout() {
  GuiState& gui = TheGui();
  for (int index = 0; index < static_cast<int>(gui.nodes.size()); ++index) {
    if (gui.nodes[index].parent >= 0) continue;
    const Rect area = gui.nodes[index].areaRect;
    MeasureWidth(index);
    PlaceWidth(index, 0, area.size.x);
    MeasureHeight(index);
    PlaceHeight(index, 0, area.size.y);
  }
}

} // namespace Engine::Gui

namespace Engine::GuiLayout {

using Gui::LayoutNode;
using Gui::TheGui;

void BeginArea(const Rect& rect) {
  Gui::GuiState& gui = TheGui();
  if (!gui.inPass) return;
  // An area inside an area starts a layout of its own.
  auto outer = std::exchange(gui.open, {});
  // With the open list emptied, the node gets no parent and becomes a root. The outer list is put
  // back right after, so that `EndArea` returns to it.
  const int node = Gui::OpenNode(LayoutNode::Kind::Area, {}, nullptr, {});
  gui.open = std::move(outer);
  if (node >= 0 && !gui.drawing) gui.nodes[node].areaRect = rect;
  // The frame count is taken before the push below, so that `CloseNode` removes this area's frame
  // too. The frame is pushed in both passes, even without a node.
  gui.open.push_back({node, gui.frames.size()});
  const Rect screenRect{gui.frames.back().origin + rect.min, rect.size};
  const std::optional<Rect>& clip = gui.frames.back().clip;
  gui.frames.push_back({screenRect.min, clip ? clip->Intersection(screenRect) : screenRect});
}

void EndArea() {
  if (TheGui().inPass) Gui::CloseNode();
}

void BeginVertical(const GuiOptions& options) {
  Gui::GuiState& gui = TheGui();
  if (!gui.inPass) return;
  Gui::EnsureArea();
  // `EnsureArea` has to come first, as it may push a frame, and the count stored here must include
  // it.
  gui.open.push_back({Gui::OpenNode(LayoutNode::Kind::Vertical, options, nullptr, {}), gui.frames.size()});
}

void EndVertical() {
  if (TheGui().inPass) Gui::CloseNode();
}

void BeginHorizontal(const GuiOptions& options) {
  Gui::GuiState& gui = TheGui();
  if (!gui.inPass) return;
  Gui::EnsureArea();
  gui.open.push_back({Gui::OpenNode(LayoutNode::Kind::Horizontal, options, nullptr, {}), gui.frames.size()});
}

void EndHorizontal() {
  if (TheGui().inPass) Gui::CloseNode();
}

void Label(std::string_view text, const GuiStyle& style, const GuiOptions& options) {
  Gui::GuiState& gui = TheGui();
  if (!gui.inPass) return;
  Gui::EnsureArea();
  const int node = Gui::OpenNode(LayoutNode::Kind::Element, options, &style, text);
  if (const auto rect = gui.drawing ? Gui::Placed(node) : std::nullopt) Gui::DrawBox(*rect, text, style);
}

// Always false in the measuring pass. If the caller reacts to a click by making different layout
// calls, the rest of the drawing pass may no longer match, and `OpenNode` then skips up to the
// next area.
bool Button(std::string_view text, const GuiStyle& style, const GuiOptions& options) {
  Gui::GuiState& gui = TheGui();
  if (!gui.inPass) return false;
  Gui::EnsureArea();
  const int node = Gui::OpenNode(LayoutNode::Kind::Element, options, &style, text);
  const auto rect = gui.drawing ? Gui::Placed(node) : std::nullopt;
  return rect && Gui::DrawButton(*rect, text, style);
}

Vec2 BeginScrollView(Vec2 position, const GuiStyle& horizontalBar, const GuiStyle& verticalBar,
                     const GuiOptions& options) {
  (void)horizontalBar; // The content is as wide as the window, so it never scrolls sideways.
  Gui::GuiState& gui = TheGui();
  if (!gui.inPass) return position;
  Gui::EnsureArea();
  const int node = Gui::OpenNode(LayoutNode::Kind::Scroll, options, &verticalBar, {});
  if (node >= 0 && !gui.drawing) {
    // `OpenNode` took the margin from the bar's style, which must not shift the whole view.
    gui.nodes[node].margin = {};
    gui.nodes[node].style.fixedWidth = verticalBar.fixedWidth;
  }
  // Pushed before the early return, so `EndScrollView` has its node to close in the measuring pass
  // as well.
  gui.open.push_back({node, gui.frames.size()});
  if (!gui.drawing || node < 0) return position;
  const LayoutNode& scroll = gui.nodes[node];
  const Rect view = *Gui::Placed(node);
  const float bar = scroll.showsBar ? scroll.barWidth : 0;
  const Rect window{view.min, {std::max(0.0f, view.size.x - bar), view.size.y}};
  const float most = std::max(0.0f, scroll.contentHeight - view.size.y);
  // A finger that went down on the view drags the content; one that went down on the bar drags the bar. One that was
  // down before the view came under it drags neither.
  const bool under = gui.pressAt && view.Contains(*gui.pressAt);
  if (gui.pressBegan && under) gui.pressOnScrollView = true;
  if (gui.touching && under && gui.pressOnScrollView && gui.touchDelta != Vec2(0)) {
    const bool onBar = scroll.showsBar && gui.pressAt->x >= window.Max().x;
    // A bar drag covers the whole content over the height of the view: with content 500 and view
    // 200, 10 pixels on the bar scroll 25. A drag on the content moves it with the finger, hence
    // the opposite sign.
    const float ratio = view.size.y > 0 ? scroll.contentHeight / view.size.y : 1;
    position.y += onBar ? gui.touchDelta.y * ratio : -gui.touchDelta.y;
    gui.scrolled = true;
  }
  // Done in each drawing pass, dragged or not, so a position kept from longer content is pulled
  // back: for content 500 and view 200, 350 becomes 300.
  position.y = std::clamp(position.y, 0.0f, most);
  position.x = 0;
  if (scroll.showsBar) {
    const Rect track{{window.Max().x, view.min.y}, {bar, view.size.y}};
    Gui::DrawBackground(track, verticalBar, verticalBar.normal);
    const GuiStyle& thumbStyle = Gui::Skin().verticalScrollbarThumb;
    // The thumb is to the view as the view is to the content, but at least as long as the bar is
    // wide. View 200 and content 500 give 80, and position 150 of 300 puts it 60 down the track.
    const float thumbHeight = std::max(bar, view.size.y * view.size.y / std::max(1.0f, scroll.contentHeight));
    const float thumbTop = most > 0 ? (view.size.y - thumbHeight) * position.y / most : 0;
    const float thumbWidth = thumbStyle.fixedWidth > 0 ? std::min(bar, thumbStyle.fixedWidth) : bar;
    Gui::DrawBackground({{track.min.x + (bar - thumbWidth) / 2, track.min.y + thumbTop}, {thumbWidth, thumbHeight}},
                        thumbStyle, thumbStyle.normal);
  }
  const std::optional<Rect>& clip = gui.frames.back().clip;
  // Subtracting the position moves the content up: with the window at y 100 and a position of 30,
  // content at 0 lands at 70, above the clip.
  gui.frames.push_back({window.min - position, clip ? clip->Intersection(window) : window});
  return position;
}

void EndScrollView() {
  if (TheGui().inPass) Gui::CloseNode();
}

} // namespace Engine::GuiLayout
