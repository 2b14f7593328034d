#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// UTF-8 to code points and back; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

/// A stretch of text with one look.
struct TextSpan {
  std::string text;
  Color color = Colors::white;
  /// In layout units.
  float size = 40;
  bool bold = false;
  bool italic = false;
};

/// Splits rich text into spans: <b>, <i>, <color=#..> and <size=N> nest; a tag that is not one of these is kept as
/// text.
std::vector<TextSpan> ParseRichText(std::string_view text, Color color, float size, bool rich);

/// Text broken into lines for a width, measured in layout units.
struct TextLayout {
  /// Runs and lines are measured in pixels.
  struct Run {
    std::string text;
    /// Index into the fonts that the layout opened.
    int font = 0;
    Color color;
    float pixelSize = 0;
    bool bold = false;
    bool italic = false;
    float x = 0;
    float width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0;
    float height = 0;
    float ascent = 0;
  };

  std::vector<Line> lines;
  Vec2 size{0};
  /// The size the text was laid out at, in layout units.
  float fontSize = 0;
  /// Pixels for one layout unit.
  float scale = 1;

  /// The whole text, line by line, as laid out.
  std::vector<std::string> LineTexts() const;
};

/// Lays out spans for a width in layout units (none: no wrapping), at `scale` pixels a unit.
TextLayout LayOutText(const std::vector<TextSpan>& spans, std::optional<float> width, float scale, float lineSpacing);

/// Draws a layout into straight-alpha RGBA pixels, lines aligned by `alignX` (0 left, 1 right).
std::shared_ptr<Texture> RenderText(const TextLayout& layout, float alignX, std::shared_ptr<Texture> reuse);

} // namespace Engine
