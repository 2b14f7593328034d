#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <optional>

namespace Engine {

class Canvas;

/// Where a piece of UI sits in its parent's rectangle. The anchors are fractions of the parent's rectangle (0 to 1,
/// from its bottom left); where the two anchors meet, `position` is the offset of the pivot from that point and `size`
/// the size. Where they lie apart, `size` is added to the span between them (so [0, 0] fills it exactly) and
/// `position` moves the whole. Lengths are units of the canvas's layout (1080 x 1920 by default).
///
/// The canvas sets the object's local x and y from these fields each frame; moving the object (as a tween does)
/// moves `position` with it.
class AnchoredRect : public Component {
public:
  static void Describe(Type<AnchoredRect>& type) {
    type.Field("anchorMin", &AnchoredRect::anchorMin)
        .Field("anchorMax", &AnchoredRect::anchorMax)
        .Field("pivot", &AnchoredRect::pivot)
        .Field("position", &AnchoredRect::position)
        .Field("size", &AnchoredRect::size);
  }

  /// The rectangle in the object's own space, as of the latest layout: the pivot is at the origin.
  Rect LocalRect() const { return rect; }
  Vec2 Size() const { return rect.size; }

  /// Puts the rectangle at `place`, given in the space of the parent, whose rectangle is `parent`, by anchoring it to
  /// the parent's bottom left corner. Layouts place their children so.
  void Place(const Rect& place, const Rect& parent);
  /// The size that the anchors and `size` give inside a parent's rectangle.
  Vec2 SizeIn(const Rect& parent) const;
  /// Sets the width or height that the rectangle will have, whatever its anchors.
  void SetWidth(float width);
  void SetHeight(float height);

  /// The canvas that this is drawn on, or null.
  Canvas* GetCanvas() const;
  /// The screen point, in this object's space; nothing off any canvas.
  std::optional<Vec2> ScreenToLocal(Vec2 screen) const;
  /// The rectangle's corners on the screen, bounded upright; empty off any canvas.
  Rect ScreenRect() const;

  /// Computes the rectangle inside the parent's and moves the object there. Run by the canvas's layout pass.
  void Apply(const Rect& parent);

  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0};
  Vec2 size{100};

private:
  Rect rect{Vec2(-50), Vec2(100)};
  Rect parentRect{};
  std::optional<Vec2> applied;
  const Object* appliedUnder = nullptr;
};

/// The rectangle that an object's children are laid out in: its `AnchoredRect`'s, or the canvas's for a canvas.
std::optional<Rect> RectOf(const Object& object);

} // namespace Engine
