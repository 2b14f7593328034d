#pragma once

#include "engine/scene/type.h"
#include "engine/ui/alignment.h"

namespace Engine {

/// Places the active children of its object that have an `AnchoredRect`, in a row, a column or a grid, each at the
/// size its own anchors give (the cross axis filled when `stretchChildren` is set). With `fitContent` the object's
/// own rectangle grows or shrinks along the layout's axis to hold them, as a scrolled list's content does.
class LayoutGroup : public Component {
public:
  static void Describe(Type<LayoutGroup>& type) {
    type.Field("padding", &LayoutGroup::padding)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("alignment", &LayoutGroup::alignment)
        .Field("stretchChildren", &LayoutGroup::stretchChildren)
        .Field("fitContent", &LayoutGroup::fitContent);
  }

  /// Places the children inside `rect`, the object's own rectangle.
  virtual void Arrange(const Rect& rect) = 0;
  /// The size that holds the children with the padding, for a rectangle `rect`.
  virtual Vec2 ContentSize(const Rect& rect) const = 0;
  /// The axes along which `fitContent` resizes: x, y or both.
  virtual glm::bvec2 FitAxes() const = 0;

  /// Left, right, top and bottom.
  Vec4 padding{0};
  float spacing = 0;
  Alignment alignment = Alignment::UpperLeft;
  bool stretchChildren = false;
  bool fitContent = false;

protected:
  /// The rectangle inside the padding.
  Rect Inner(const Rect& rect) const;
};

/// Children side by side from the left (`vertical` false) or one below the other from the top.
class LinearLayout : public LayoutGroup {
public:
  void Arrange(const Rect& rect) override;
  Vec2 ContentSize(const Rect& rect) const override;

protected:
  explicit LinearLayout(bool vertical) : vertical(vertical) {}

private:
  bool vertical;
};

class HorizontalLayout : public LinearLayout {
public:
  static void Describe(Type<HorizontalLayout>& type) { type.Extends<LayoutGroup>(); }
  HorizontalLayout() : LinearLayout(false) {}
  glm::bvec2 FitAxes() const override { return {true, false}; }
};

class VerticalLayout : public LinearLayout {
public:
  static void Describe(Type<VerticalLayout>& type) { type.Extends<LayoutGroup>(); }
  VerticalLayout() : LinearLayout(true) {}
  glm::bvec2 FitAxes() const override { return {false, true}; }
};

/// Cells of one size, row by row from the top left, `columns` to a row (0: as many as the width holds).
class GridLayout : public LayoutGroup {
public:
  static void Describe(Type<GridLayout>& type) {
    type.Extends<LayoutGroup>()
        .Field("cellSize", &GridLayout::cellSize)
        .Field("cellSpacing", &GridLayout::cellSpacing)
        .Field("columns", &GridLayout::columns);
  }

  void Arrange(const Rect& rect) override;
  Vec2 ContentSize(const Rect& rect) const override;
  glm::bvec2 FitAxes() const override { return {false, true}; }

  Vec2 cellSize{100};
  Vec2 cellSpacing{0};
  int columns = 0;

private:
  int ColumnsFor(const Rect& rect) const;
};

/// The size an object takes in a layout inside `parent`: what its content needs when it fits its content, else what
/// its anchors give.
Vec2 PreferredSize(const Object& object, const Rect& parent);

/// Resizes an object whose layout fits its content. Run by the canvas's layout pass after the object's rectangle.
void FitToContent(const Object& object);

} // namespace Engine
