/*
 * Builds the default skin in code, without image files: `Rounded` draws a small background pixel
 * by pixel, `Panel` wraps it in a style with common spacing, and `GuiSkin::Default` then overrides
 * what differs per control. A call makes its own textures, so two default skins share none.
 */
#include "engine/gui/style.h"

#include <cmath>

namespace Engine {

namespace {

// Takes 0xRRGGBB apart by byte: 0x38BCD0 gives 56, 188 and 208, which become about 0.22, 0.74 and
// 0.82.
constexpr Color Hex(uint32_t rgb, float alpha = 1) {
  return {float((rgb >> 16) & 0xFF) / 255, float((rgb >> 8) & 0xFF) / 255, float(rgb & 0xFF) / 255, alpha};
}

// The palette's tones that the skin uses.
constexpr Color creamBase = Hex(0xFFF4DC);
constexpr Color inkBase = Hex(0x33405E);
constexpr Color inkShade = Hex(0x1F2842);
constexpr Color inkLight = Hex(0x5C6B8A);
constexpr Color seaBase = Hex(0x38BCD0);
constexpr Color seaShade = Hex(0x1E8CAB);
constexpr Color seaLight = Hex(0x8FE3E8);

constexpr int side = 32;
constexpr float radius = 10;

/// A rounded square of `side` pixels in `fill`, with a lip of `lip` pixels in `lipColor` along its bottom, edges
/// smoothed over one pixel.
std::shared_ptr<const Texture> Rounded(Color fill, Color lipColor, int lip) {
  std::vector<uint8_t> pixels;
  pixels.reserve(side * side * 4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const Vec2 point(float(x) + 0.5f, float(y) + 0.5f);
      // Clamps to the inner square from 10 to 22, so the distance to it less the radius is
      // negative inside the shape. The corner pixel at (0.5, 0.5) gives about 3.4 and coverage 0;
      // one halfway along an edge gives -0.5 and coverage 1.
      const Vec2 nearest = glm::clamp(point, Vec2(radius), Vec2(side - radius));
      const float outside = glm::length(point - nearest) - radius;
      const float coverage = Clamp01(0.5f - outside);
      const Color color = y >= side - lip ? lipColor : fill;
      for (const float channel : {color.r, color.g, color.b})
        pixels.push_back(static_cast<uint8_t>(std::lround(Clamp01(channel) * 255)));
      // Only alpha carries the coverage; the colour stays unmultiplied, so smoothed edges keep
      // their hue.
      pixels.push_back(static_cast<uint8_t>(std::lround(Clamp01(color.a * coverage) * 255)));
    }
  }
  return std::make_shared<Texture>(side, side, std::move(pixels), "gui");
}

GuiStyle Panel(std::shared_ptr<const Texture> background, Color text) {
  // Must exceed the radius and the button's lip of 5, or they would stretch with the box. At 12 a
  // side, the middle 8 of 32 pixels stretch.
  constexpr float edge = radius + 2;
  return {.normal = {.background = std::move(background), .textColor = text},
          .active = {.textColor = text},
          .border = {edge, edge, edge, edge},
          .padding = {8, 8, 6, 6},
          .margin = {4, 4, 4, 4},
          .alignment = Alignment::UpperLeft,
          .wordWrap = true,
          .stretchWidth = true};
}

} // namespace

GuiSkin GuiSkin::Default() {
  GuiSkin skin;
  skin.box = Panel(Rounded(inkBase.WithAlpha(0.88f), inkShade.WithAlpha(0.88f), 0), creamBase);
  skin.box.alignment = Alignment::UpperCenter;
  skin.window = Panel(Rounded(inkShade.WithAlpha(0.94f), inkShade.WithAlpha(0.94f), 0), creamBase);
  skin.window.padding = {12, 12, 12, 12};
  skin.label = Panel(nullptr, creamBase);
  skin.label.padding = {4, 4, 3, 3};
  skin.button = Panel(Rounded(seaBase, seaShade, 5), Colors::white);
  // Replaces the whole active look, as `Panel` gives that one no background. Without a lip the
  // pressed button looks flat.
  skin.button.active = {.background = Rounded(seaShade, seaShade, 0), .textColor = seaLight};
  skin.button.alignment = Alignment::MiddleCenter;
  skin.button.padding = {12, 12, 10, 12};
  skin.horizontalScrollbar = Panel(Rounded(inkLight.WithAlpha(0.6f), inkLight.WithAlpha(0.6f), 0), creamBase);
  skin.horizontalScrollbar.fixedHeight = 20;
  skin.horizontalScrollbarThumb = Panel(Rounded(creamBase, creamBase, 0), creamBase);
  skin.horizontalScrollbarThumb.fixedHeight = 20;
  skin.verticalScrollbar = Panel(Rounded(inkLight.WithAlpha(0.6f), inkLight.WithAlpha(0.6f), 0), creamBase);
  skin.verticalScrollbar.fixedWidth = 20;
  skin.verticalScrollbarThumb = Panel(Rounded(creamBase, creamBase, 0), creamBase);
  skin.verticalScrollbarThumb.fixedWidth = 20;
  return skin;
}

} // namespace Engine
