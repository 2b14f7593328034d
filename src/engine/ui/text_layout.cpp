/*
 * Turns a string into lines of measured glyph runs and those into a texture. `ParseRichText`
 * splits the text into styled spans, `LayOutText` gives each code point a face, breaks lines and
 * measures them, and `RenderText` draws the runs. All three rely on UTF-8 being decoded to code
 * points here, and the last two share one `FontLibrary`, whose face numbers are stored in the
 * runs. Runs and lines are measured in pixels; only `TextLayout::size` and `fontSize` are in
 * layout units.
 */
#include "engine/ui/text_layout.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <unordered_map>

namespace Engine {

// Never fails: a byte that starts no complete sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    // The lead byte's top bits give the length; 0 marks a byte that cannot start a sequence. The
    // bytes C3 A9 have length 2 and give (3 << 6) | 0x29 = 0xE9, "é".
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && index + length <= text.size();
    for (int next = 1; valid && next < length; ++next) {
      const auto byte = static_cast<unsigned char>(text[index + next]);
      valid = (byte >> 6) == 0x2;
      point = (point << 6) | (byte & 0x3F);
    }
    result.push_back(valid ? point : U'\uFFFD');
    // After a bad byte only that byte is skipped, so decoding picks up again at the next good
    // character.
    index += valid ? length : 1;
  }
  return result;
}

// The reverse of `DecodeUtf8`: six bits to each following byte, the rest in the lead byte. U+20AC
// becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
  std::string result;
  for (const char32_t point : text) {
    if (point < 0x80) {
      result.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (point >> 6)));
      result.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (point >> 12)));
      result.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (point >> 18)));
      result.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
  }
  return result;
}

std::vector<TextSpan> ParseRichText(std::string_view text, Color color, float size, bool rich) {
  std::vector<TextSpan> spans;
  // The bottom entry is the base style and never leaves the stack. There is always one style more
  // than there are names in `open`, so `back()` is valid and each closing tag restores the style
  // before its opening one.
  std::vector<TextSpan> styles{{.color = color, .size = size}};
  std::vector<std::string> open;
  const auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    const TextSpan& style = styles.back();
    // Pieces of equal style are joined, so a literal "<" does not split the text into several
    // spans, which would be measured and drawn apart.
    if (!spans.empty() && spans.back().color == style.color && spans.back().size == style.size &&
        spans.back().bold == style.bold && spans.back().italic == style.italic) {
      spans.back().text += piece;
    } else {
      spans.push_back(style);
      spans.back().text = piece;
    }
  };
  size_t index = 0;
  while (index < text.size()) {
    const size_t tag = rich ? text.find('<', index) : std::string_view::npos;
    if (tag == std::string_view::npos) {
      append(text.substr(index));
      break;
    }
    append(text.substr(index, tag - index));
    const size_t end = text.find('>', tag);
    // Empty when no ">" follows, which matches no tag below.
    const std::string_view inside = end == std::string_view::npos ? "" : text.substr(tag + 1, end - tag - 1);
    TextSpan style = styles.back();
    bool known = true;
    if (!inside.empty() && inside[0] == '/') {
      const std::string_view name = inside.substr(1);
      // Only the innermost open tag can be closed: in "<b><i>x</b>" the "</b>" stays as text.
      known = !open.empty() && open.back() == name;
      if (known) {
        open.pop_back();
        styles.pop_back();
      }
    } else {
      const std::string_view name = inside.substr(0, inside.find('='));
      const std::string_view value = inside.size() > name.size() ? inside.substr(name.size() + 1) : "";
      if (name == "b" && value.empty()) {
        style.bold = true;
      } else if (name == "i" && value.empty()) {
        style.italic = true;
      } else if (name == "color" && Color::Parse(value)) {
        style.color = *Color::Parse(value);
      } else if (name == "size" && !value.empty()) {
        char* stop = nullptr;
        // `strtof` needs a terminated string, which a view does not promise.
        const std::string number(value);
        const float parsed = std::strtof(number.c_str(), &stop);
        // The whole value must be a number above zero, so "<size=20px>" is not a tag.
        known = stop && *stop == '\0' && parsed > 0;
        style.size = parsed;
      } else {
        known = false;
      }
      if (known) {
        open.emplace_back(name);
        styles.push_back(style);
      }
    }
    if (!known) {
      // An unknown tag is text: only its "<" is taken, and the scan goes on right after it, so "1
      // < 2" comes out unchanged and a real tag further on is still found.
      append(text.substr(tag, 1));
      index = tag + 1;
    } else {
      // A known tag has its ">", so `end` is a real position here.
      index = end + 1;
    }
  }
  return spans;
}

// Spaces at the end of a line are missing from the result, as the layout leaves them out of the
// runs.
std::vector<std::string> TextLayout::LineTexts() const {
  std::vector<std::string> texts;
  for (const Line& line : lines) {
    std::string joined;
    for (const Run& run : line.runs)
      joined += run.text;
    texts.push_back(std::move(joined));
  }
  return texts;
}

namespace {

/// The typeface and the system's fonts that stand in for glyphs it lacks, each opened once a size.
class FontLibrary {
public:
  // Allocated and never deleted, so no destructor closes fonts while the program exits.
  static FontLibrary& Instance() {
    static auto& library = *new FontLibrary;
    return library;
  }

  // The returned font is shared by all text of this face and size and stays owned by the library.
  // Its style is whatever the last user set, so set the style before measuring or drawing. A font
  // that cannot be opened throws.
  TTF_Font* Get(int face, int pixels) {
    const auto key = std::make_pair(face, pixels);
    if (const auto found = open.find(key); found != open.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(faces.at(face).c_str(), pixels);
    if (!font) throw IoError("The font " + faces.at(face) + " cannot be opened: " + TTF_GetError());
    open.emplace(key, font);
    return font;
  }

  /// The face that draws this code point: the typeface's own if it has the glyph, else the first system font that
  /// does, else the typeface's (which draws its "missing" box).
  int FaceFor(char32_t point) {
    // ASCII is taken to be in the typeface, which spares most Latin text the lookup.
    if (point < 0x80 || point == U'\n') return 0;
    if (const auto found = faceOf.find(point); found != faceOf.end()) return found->second;
    int face = 0;
    // The size is only there to open the face; which glyphs a font has does not depend on it.
    if (!TTF_GlyphIsProvided32(Get(0, 32), point)) face = FindFallback(point);
    // A failed search is remembered too, as face 0, so fontconfig is asked at most once for a code
    // point.
    faceOf.emplace(point, face);
    return face;
  }

private:
  FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0) throw IoError(std::string("Text cannot be drawn: ") + TTF_GetError());
    if (!FcInit()) throw IoError("The fonts of the system cannot be listed.");
    faces.push_back(Match("Quicksand:bold", nullptr));
    if (faces[0].empty()) throw IoError("The game's typeface, Quicksand Bold, is not installed.");
  }

  static std::string Match(const char* name, FcCharSet* needs) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (needs) FcPatternAddCharSet(pattern, FC_CHARSET, needs);
    // Fontconfig expects both substitutions before a match.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
      FcChar8* file = nullptr;
      FcCharSet* has = nullptr;
      // A match is the nearest font, not necessarily one with the glyph, so its character set is
      // checked when one is needed.
      const bool covers =
          !needs || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetIsSubset(needs, has));
      if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // Copied now, because the string belongs to `match`, which is destroyed below.
        path = reinterpret_cast<const char*>(file);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
  }

  int FindFallback(char32_t point) {
    FcCharSet* needs = FcCharSetCreate();
    FcCharSetAddChar(needs, point);
    const std::string path = Match("sans-serif:bold", needs);
    FcCharSetDestroy(needs);
    if (path.empty()) return 0;
    // One system font often serves many code points; its path is listed once, so it is also opened
    // once a size.
    for (size_t face = 0; face < faces.size(); ++face) {
      if (faces[face] == path) return static_cast<int>(face);
    }
    Log::Info("Text uses the font {0} for what the typeface lacks.", path);
    // Faces are only ever appended. Cached fonts, `faceOf` and the runs of finished layouts all
    // hold indices into this list, so removing or reordering entries would make them point at
    // other fonts.
    faces.push_back(path);
    return static_cast<int>(faces.size() - 1);
  }

  std::vector<std::string> faces;
  std::map<std::pair<int, int>, TTF_Font*> open;
  std::unordered_map<char32_t, int> faceOf;
};

// One code point with the index of its span and of its face. Lines are cut as ranges of these, so
// a break can fall inside a span.
struct Glyph {
  char32_t point;
  int span;
  int face;
};

/// Glyphs are drawn from 1 to 1000 pixels high, whatever a size tag asks for.
int PixelSize(const TextSpan& span, float scale) {
  return std::clamp(static_cast<int>(std::lround(span.size * scale)), 1, 1000);
}

// Sets the style on every call, since spans of the same size share the font and may differ in
// weight or slant.
TTF_Font* FontOf(const TextSpan& span, int face, float scale) {
  TTF_Font* font = FontLibrary::Instance().Get(face, PixelSize(span, scale));
  TTF_SetFontStyle(font, (span.bold ? TTF_STYLE_BOLD : 0) | (span.italic ? TTF_STYLE_ITALIC : 0));
  return font;
}

/// The glyphs from `begin` to `end` as runs of one span and one face, measured.
std::vector<TextLayout::Run> MakeRuns(const std::vector<Glyph>& glyphs, size_t begin, size_t end,
                                      const std::vector<TextSpan>& spans, float scale) {
  std::vector<TextLayout::Run> runs;
  float x = 0;
  size_t index = begin;
  while (index < end) {
    size_t next = index;
    std::u32string points;
    // A run ends where the style or the face changes: "ab" followed by a character from a system
    // font and then "c" makes three runs. The first glyph always matches itself, so the loop moves
    // on.
    while (next < end && glyphs[next].span == glyphs[index].span && glyphs[next].face == glyphs[index].face) {
      points.push_back(glyphs[next].point);
      ++next;
    }
    const TextSpan& span = spans[glyphs[index].span];
    TextLayout::Run run{.text = EncodeUtf8(points),
                        .font = glyphs[index].face,
                        .color = span.color,
                        .pixelSize = static_cast<float>(PixelSize(span, scale)),
                        .bold = span.bold,
                        .italic = span.italic,
                        .x = x};
    int width = 0;
    int height = 0;
    // Measured as a whole string, so kerning between its glyphs counts.
    TTF_SizeUTF8(FontOf(span, run.font, scale), run.text.c_str(), &width, &height);
    run.width = static_cast<float>(width);
    // Each run starts where the one before it ends, in pixels from the line's left edge. `Width`
    // depends on this when it reads only the last run.
    x += run.width;
    runs.push_back(std::move(run));
    index = next;
  }
  return runs;
}

float Width(const std::vector<TextLayout::Run>& runs) {
  return runs.empty() ? 0 : runs.back().x + runs.back().width;
}

} // namespace

TextLayout LayOutText(const std::vector<TextSpan>& spans, std::optional<float> width, float scale, float lineSpacing) {
  FontLibrary& library = FontLibrary::Instance();
  TextLayout layout{.fontSize = spans.empty() ? 0 : spans.front().size, .scale = scale};
  std::vector<Glyph> glyphs;
  for (size_t span = 0; span < spans.size(); ++span) {
    for (const char32_t point : DecodeUtf8(spans[span].text))
      glyphs.push_back({point, static_cast<int>(span), library.FaceFor(point)});
  }
  // The width comes in layout units and glyphs are measured in pixels. Without a width everything
  // fits, and only line breaks in the text end a line.
  const std::optional<float> limit = width ? std::optional(*width * scale) : std::nullopt;
  const auto fits = [&](size_t begin, size_t end) {
    return !limit || Width(MakeRuns(glyphs, begin, end, spans, scale)) <= *limit + 0.5f;
  };

  // Lines as ranges of glyphs: greedy, breaking after spaces, and inside a word only when it alone is too wide.
  std::vector<std::pair<size_t, size_t>> ranges;
  size_t lineStart = 0;
  size_t index = 0;
  // Runs one step past the last glyph to close the final line. An empty text therefore still gives
  // one empty line, and "a\n" gives two.
  while (index <= glyphs.size()) {
    if (index == glyphs.size() || glyphs[index].point == U'\n') {
      ranges.emplace_back(lineStart, index);
      lineStart = index + 1;
      ++index;
      continue;
    }
    size_t wordEnd = index;
    while (wordEnd < glyphs.size() && glyphs[wordEnd].point != U' ' && glyphs[wordEnd].point != U'\n')
      ++wordEnd;
    if (wordEnd > index && !fits(lineStart, wordEnd)) {
      // The word moves to a new line and the spaces before it stay on the old one, where they are
      // trimmed later.
      if (lineStart < index) {
        ranges.emplace_back(lineStart, index);
        lineStart = index;
      }
      // A word wider than a line is cut into the longest pieces that fit: ten glyphs of 10 pixels
      // in a limit of 45 become pieces of 4, 4 and 2. The last piece stays open, so following
      // words can join it.
      while (!fits(lineStart, wordEnd)) {
        // At least one glyph goes on each line, even if it is too wide, or the loop would not
        // advance.
        size_t cut = lineStart + 1;
        while (cut < wordEnd && fits(lineStart, cut + 1))
          ++cut;
        ranges.emplace_back(lineStart, cut);
        lineStart = cut;
      }
    }
    index = wordEnd;
    while (index < glyphs.size() && glyphs[index].point == U' ')
      ++index;
  }

  float height = 0;
  float widest = 0;
  for (const auto& [begin, end] : ranges) {
    // Trailing spaces would widen the line and push centred or right-aligned text to the left.
    size_t last = end;
    while (last > begin && glyphs[last - 1].point == U' ')
      --last;
    TextLayout::Line line{.runs = MakeRuns(glyphs, begin, last, spans, scale)};
    line.width = Width(line.runs);
    // The line is as tall as its tallest font; an empty line as the text's first.
    std::vector<std::pair<int, int>> faces; // face and span
    for (size_t glyph = begin; glyph < end; ++glyph)
      faces.emplace_back(glyphs[glyph].face, glyphs[glyph].span);
    // An empty line has no glyph to take a height from; span -1 selects `plain`, which has the
    // text's first size.
    if (faces.empty()) faces.emplace_back(0, -1);
    const TextSpan plain{.size = layout.fontSize};
    for (const auto& [face, span] : faces) {
      TTF_Font* font = FontOf(span >= 0 ? spans[span] : plain, face, scale);
      // `lineSpacing` stretches the distance between lines but not the ascent, so the text keeps
      // its place below the line's top.
      line.height = std::max(line.height, static_cast<float>(TTF_FontLineSkip(font)) * lineSpacing);
      // The largest ascent sets one baseline for all runs of the line.
      line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(font)));
    }
    height += line.height;
    widest = std::max(widest, line.width);
    layout.lines.push_back(std::move(line));
  }
  // Back to layout units, while the lines keep their pixel widths and heights for `RenderText`.
  layout.size = Vec2(widest, height) / scale;
  return layout;
}

std::shared_ptr<Texture> RenderText(const TextLayout& layout, float alignX, std::shared_ptr<Texture> reuse) {
  // Text beyond what a texture may hold is cut off.
  constexpr int largest = 4096;
  // At least one pixel each way, so an empty text still gives a valid texture.
  const int width = std::clamp(static_cast<int>(std::ceil(layout.size.x * layout.scale)), 1, largest);
  const int height = std::clamp(static_cast<int>(std::ceil(layout.size.y * layout.scale)), 1, largest);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  FontLibrary& library = FontLibrary::Instance();
  float top = 0;
  for (const TextLayout::Line& line : layout.lines) {
    // With a texture 200 wide, a line of 120 and `alignX` 0.5, the line starts at 40. Whole pixels
    // keep the glyphs sharp.
    const float left = std::round(alignX * (static_cast<float>(width) - line.width));
    for (const TextLayout::Run& run : line.runs) {
      if (run.text.empty()) continue;
      TTF_Font* font = library.Get(run.font, static_cast<int>(run.pixelSize));
      // Set again here, since another text may have changed the shared font after this one was
      // measured.
      TTF_SetFontStyle(font, (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0));
      // Drawn in white because only the coverage in the alpha channel is used; the colour comes
      // from the run.
      SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!drawn) continue;
      // RGBA32 fixes the order of the bytes on every platform, so alpha is the fourth. A run that
      // cannot be drawn or converted is left out and the rest still appears.
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(drawn);
      if (!rgba) continue;
      const int originX = static_cast<int>(left + run.x);
      // Puts smaller fonts on the common baseline: with a line ascent of 40, a font whose ascent
      // is 20 starts 20 pixels lower.
      const int originY = static_cast<int>(top + line.ascent - static_cast<float>(TTF_FontAscent(font)));
      const auto* source = static_cast<const uint8_t*>(rgba->pixels);
      // Glyphs may reach over the texture's edges, as slanted ones do, so each pixel is checked
      // against its bounds.
      for (int y = 0; y < rgba->h; ++y) {
        const int row = originY + y;
        if (row < 0 || row >= height) continue;
        for (int x = 0; x < rgba->w; ++x) {
          const int column = originX + x;
          if (column < 0 || column >= width) continue;
          // Rows are stepped by `pitch`, since a surface may pad them. Coverage 128 with a colour
          // alpha of 0.5 is stored as 64.
          const float alpha = static_cast<float>(source[y * rgba->pitch + x * 4 + 3]) / 255 * run.color.a;
          uint8_t* target = &pixels[(static_cast<size_t>(row) * width + column) * 4];
          const auto byte = static_cast<uint8_t>(std::lround(alpha * 255));
          // Where neighbouring runs overlap the stronger pixel wins, so the blank margin of one
          // does not erase the edge of another.
          if (byte <= target[3]) continue;
          // The colour is stored as it is, not multiplied by alpha.
          target[0] = static_cast<uint8_t>(std::lround(Clamp01(run.color.r) * 255));
          target[1] = static_cast<uint8_t>(std::lround(Clamp01(run.color.g) * 255));
          target[2] = static_cast<uint8_t>(std::lround(Clamp01(run.color.b) * 255));
          target[3] = byte;
        }
      }
      SDL_FreeSurface(rgba);
    }
    top += line.height;
  }
  // Refilling the given texture keeps the same object, so whoever holds it sees the new text, even
  // at another size.
  if (reuse) {
    reuse->SetPixels(width, height, std::move(pixels));
    return reuse;
  }
  return std::make_shared<Texture>(width, height, std::move(pixels), "text");
}

} // namespace Engine
