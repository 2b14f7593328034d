#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/alignment.h"

#include <memory>
#include <optional>

namespace Engine {

/// Space around the four sides of a box, in pixels.
struct GuiOffsets {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

/// Whether text that does not fit its box is cut at the box or runs over it.
enum class GuiClipping { Overflow, Clip };

/// How a box looks in one of its states.
struct GuiLook {
  /// Stretched over the box, its corners kept by the style's `border`; none draws no background.
  std::shared_ptr<const Texture> background;
  Color textColor = Colors::black;
};

/// How an immediate-mode box, label or button looks and takes space. A new style draws black text with no
/// background in the skin's font size; the skin's styles are copied and changed for a particular look.
struct GuiStyle {
  GuiLook normal;
  /// While a finger holds the button down.
  GuiLook active;
  /// Pixels of the background texture's edges that keep their size when it is stretched.
  GuiOffsets border;
  /// Between the box's edge and its content.
  GuiOffsets padding;
  /// Between the box and its neighbours in an automatic layout.
  GuiOffsets margin;
  /// In pixels; 0 takes the skin's.
  int fontSize = 0;
  Alignment alignment = Alignment::UpperLeft;
  bool wordWrap = false;
  GuiClipping clipping = GuiClipping::Overflow;
  /// In pixels; 0 leaves the size to the content.
  float fixedWidth = 0;
  float fixedHeight = 0;
  /// Whether an automatic layout gives the box the space that is left.
  bool stretchWidth = false;
  bool stretchHeight = false;
};

/// The styles that the GUI draws with when a call names none. Shared: a change lasts until it is undone.
struct GuiSkin {
  GuiStyle box;
  GuiStyle label;
  GuiStyle button;
  GuiStyle window;
  GuiStyle horizontalScrollbar;
  GuiStyle horizontalScrollbarThumb;
  GuiStyle verticalScrollbar;
  GuiStyle verticalScrollbarThumb;
  /// The font size of styles that ask for 0; 0 here is a fortieth of the screen's height.
  int fontSize = 0;

  /// The game's look: Cream text on Ink panels, Sea buttons, rounded corners.
  static GuiSkin Default();
};

/// Sizes that a call of the automatic layout asks for, over what its style says.
struct GuiOptions {
  std::optional<float> width;
  std::optional<float> height;
  std::optional<float> minWidth;
  std::optional<float> maxWidth;
  std::optional<float> minHeight;
  std::optional<float> maxHeight;
  std::optional<bool> expandWidth;
  std::optional<bool> expandHeight;
};

} // namespace Engine
