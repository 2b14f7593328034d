/*
 * Sizes and places the children of a layout group, with y growing upwards. Sizes come bottom up:
 * `ContentSize` asks `PreferredSize` of each child in a row or column, which asks the child's own
 * group in turn when that one fits its content. Positions go top down: `Arrange` takes the
 * finished rectangle and calls `Place` on the children. Both walk the same `Placed` list, so what
 * was measured is what gets placed.
 */
#include "engine/ui/layout.h"

#include "engine/ui/anchored_rect.h"

namespace Engine {

namespace {

/// The children that a layout places, in order.
std::vector<AnchoredRect*> Placed(const Object& object) {
  // Inactive children and those without an `AnchoredRect` take neither room nor spacing.
  std::vector<AnchoredRect*> placed;
  for (const auto& child : object.Children()) {
    if (!child->IsActiveSelf()) continue;
    if (auto* anchored = child->GetComponent<AnchoredRect>()) placed.push_back(anchored);
  }
  return placed;
}

// Null also when the group is disabled or does not fit its content, so callers need one test only.
LayoutGroup* FittingGroup(const Object& object) {
  auto* group = object.GetComponent<LayoutGroup>();
  return group && group->IsEnabled() && group->fitContent ? group : nullptr;
}

} // namespace

Vec2 PreferredSize(const Object& object, const Rect& parent) {
  const auto* anchored = object.GetComponent<AnchoredRect>();
  if (!anchored) return Vec2(0);
  Vec2 size = anchored->SizeIn(parent);
  if (const LayoutGroup* group = FittingGroup(object)) {
    // Only the size matters for measuring, so the rectangle starts at zero. Nested fitting groups
    // recurse through here.
    const Vec2 content = group->ContentSize({Vec2(0), size});
    const glm::bvec2 axes = group->FitAxes();
    if (axes.x) size.x = content.x;
    if (axes.y) size.y = content.y;
  }
  return size;
}

void FitToContent(const Object& object) {
  const LayoutGroup* group = FittingGroup(object);
  auto* anchored = object.GetComponent<AnchoredRect>();
  if (!group || !anchored) return;
  const Vec2 content = group->ContentSize(anchored->LocalRect());
  const glm::bvec2 axes = group->FitAxes();
  // Written only when it differs, so a settled layout changes nothing.
  if (axes.x && content.x != anchored->Size().x) anchored->SetWidth(content.x);
  if (axes.y && content.y != anchored->Size().y) anchored->SetHeight(content.y);
}

Rect LayoutGroup::Inner(const Rect& rect) const {
  // The lower corner moves by the left (x) and bottom (w) padding; padding larger than the
  // rectangle leaves a size of zero, not a negative one.
  const Vec2 low = rect.min + Vec2(padding.x, padding.w);
  const Vec2 size = rect.size - Vec2(padding.x + padding.y, padding.z + padding.w);
  return {low, glm::max(size, Vec2(0))};
}

Vec2 LinearLayout::ContentSize(const Rect& rect) const {
  const int axis = vertical ? 1 : 0;
  const Rect inner = Inner(rect);
  Vec2 total(0);
  const auto placed = Placed(GetObject());
  for (const AnchoredRect* child : placed) {
    const Vec2 size = PreferredSize(child->GetObject(), inner);
    total[axis] += size[axis];
    total[1 - axis] = std::max(total[1 - axis], size[1 - axis]);
  }
  // Gaps lie between children only: three children 50 wide with spacing 10 take 150 + 20 = 170,
  // before padding.
  if (!placed.empty()) total[axis] += spacing * static_cast<float>(placed.size() - 1);
  return total + Vec2(padding.x + padding.y, padding.z + padding.w);
}

void LinearLayout::Arrange(const Rect& rect) {
  const int axis = vertical ? 1 : 0;
  const int cross = 1 - axis;
  const Rect inner = Inner(rect);
  const Vec2 align = AlignmentFraction(alignment);
  const Vec2 content = ContentSize(rect) - Vec2(padding.x + padding.y, padding.z + padding.w);
  // Along the axis: from the left, or from the top down; the free space goes where the alignment says.
  const float free = inner.size[axis] - content[axis];
  // With 100 units inside, 60 of content and align.y 0.5, a column starts 20 below the top.
  float cursor = vertical ? inner.Max().y - free * (1 - align.y) : inner.min.x + free * align.x;
  for (AnchoredRect* child : Placed(GetObject())) {
    Vec2 size = PreferredSize(child->GetObject(), inner);
    if (stretchChildren) size[cross] = inner.size[cross];
    Vec2 low;
    if (vertical) {
      // A column steps down before placing, because a rectangle is given by its lower corner.
      cursor -= size.y;
      low.y = cursor;
      cursor -= spacing;
    } else {
      low.x = cursor;
      cursor += size.x + spacing;
    }
    low[cross] = inner.min[cross] + (inner.size[cross] - size[cross]) * align[cross];
    child->Place({low, size}, rect);
  }
}

int GridLayout::ColumnsFor(const Rect& rect) const {
  if (columns > 0) return columns;
  const float width = Inner(rect).size.x;
  // One spacing is added to the width because the last cell has none after it: 320 wide with cells
  // of 100 and spacing 10 gives 330 / 110 = 3. The lower bounds prevent a division by zero and a
  // grid of no columns.
  return std::max(1, static_cast<int>((width + cellSpacing.x) / std::max(cellSize.x + cellSpacing.x, 1.0f)));
}

Vec2 GridLayout::ContentSize(const Rect& rect) const {
  const int count = static_cast<int>(Placed(GetObject()).size());
  const int across = std::min(ColumnsFor(rect), std::max(count, 1));
  // Rounds up, so 7 children in rows of 3 take (7 + 2) / 3 = 3 rows.
  const int rows = (count + across - 1) / across;
  const auto gaps = [](int cells) { return static_cast<float>(std::max(cells - 1, 0)); };
  const Vec2 size(static_cast<float>(across) * cellSize.x + gaps(across) * cellSpacing.x,
                  static_cast<float>(rows) * cellSize.y + gaps(rows) * cellSpacing.y);
  return size + Vec2(padding.x + padding.y, padding.z + padding.w);
}

void GridLayout::Arrange(const Rect& rect) {
  const Rect inner = Inner(rect);
  const int across = ColumnsFor(rect);
  const Vec2 content = ContentSize(rect) - Vec2(padding.x + padding.y, padding.z + padding.w);
  const Vec2 align = AlignmentFraction(alignment);
  // The block of cells is aligned as a whole, so a last row that is not full still starts at the
  // left.
  const Vec2 topLeft(inner.min.x + (inner.size.x - content.x) * align.x,
                     inner.Max().y - (inner.size.y - content.y) * (1 - align.y));
  int index = 0;
  for (AnchoredRect* child : Placed(GetObject())) {
    const int column = index % across;
    const int row = index / across;
    const Vec2 low(topLeft.x + static_cast<float>(column) * (cellSize.x + cellSpacing.x),
                   topLeft.y - static_cast<float>(row) * (cellSize.y + cellSpacing.y) - cellSize.y);
    child->Place({low, cellSize}, rect);
    ++index;
  }
}

} // namespace Engine
