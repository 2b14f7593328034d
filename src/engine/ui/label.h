#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

#include <optional>
#include <string>

namespace Engine {

/// Text in a rectangle, in the game's typeface, wrapped at its width and shrunk until it fits when `fit` is set.
/// Rich text takes <b>, <i>, <color=#RRGGBB[AA]> and <size=N> (in layout units), each closed by its </...>. A glyph
/// that the typeface lacks comes from a font of the system that has it.
class Label : public Graphic {
public:
  static void Describe(Type<Label>& type) {
    type.Extends<Graphic>()
        .Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize)
        .Field("alignment", &Label::alignment)
        .Field("wrap", &Label::wrap)
        .Field("rich", &Label::rich)
        .Field("fit", &Label::fit)
        .Field("minFontSize", &Label::minFontSize)
        .Field("lineSpacing", &Label::lineSpacing);
  }

  Label() { raycastTarget = false; }

  void Build(std::vector<UiMesh>& meshes, float scale) const override;

  /// The laid-out text as it was last drawn or measured: its lines, and the size used.
  const TextLayout& Layout(float scale = 1) const;
  /// The font size that fits the rectangle (`fontSize` unless `fit` shrank it).
  float FittedFontSize(float scale = 1) const { return Layout(scale).fontSize; }

  std::string text;
  float fontSize = 40;
  Alignment alignment = Alignment::MiddleCenter;
  bool wrap = true;
  bool rich = true;
  bool fit = true;
  float minFontSize = 30;
  float lineSpacing = 1;

private:
  /// What a layout is made from: when one of these changes, the text is laid out again.
  struct LayoutKey {
    std::string text;
    float fontSize = 0;
    float scale = 0;
    Vec2 size{0};
    bool wrap = false;
    bool rich = false;
    bool fit = false;
    float minFontSize = 0;
    float lineSpacing = 0;
    Color color;
    Alignment alignment = Alignment::MiddleCenter;

    bool operator==(const LayoutKey&) const = default;
  };
  struct Cache {
    std::optional<LayoutKey> key;
    TextLayout layout;
    std::shared_ptr<Texture> texture;
    bool rendered = false;
  };
  /// Whether the cached layout was made from what the label is now, at this scale. Asked in every frame, so it
  /// compares in place and copies nothing.
  bool LaidOutFor(float scale, Vec2 size) const;
  mutable Cache cache;
};

} // namespace Engine
