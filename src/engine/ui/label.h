#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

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
  struct Cache {
    std::string key;
    TextLayout layout;
    std::shared_ptr<Texture> texture;
    bool rendered = false;
  };
  std::string CacheKey(float scale) const;
  mutable Cache cache;
};

} // namespace Engine
