/*
 * Converts rotations between angles and quaternions, and colour text into channels. `ToEuler`
 * reads its angles from matrix cells that follow from the axis order in `FromEuler`, so the two
 * must change together.
 */
#include "engine/core/math.h"

#include <charconv>
#include <cmath>

namespace Engine {

Quat FromEuler(Vec3 degrees) {
  const Vec3 angles = glm::radians(degrees);
  return glm::angleAxis(angles.y, Vec3(0, 1, 0)) * glm::angleAxis(angles.x, Vec3(1, 0, 0)) *
         glm::angleAxis(angles.z, Vec3(0, 0, 1));
}

Vec3 ToEuler(Quat rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);
  // Rounding can leave the sine just beyond 1, where `asin` gives NaN.
  const float x = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));

  // Pitched straight up or down, y and z turn about the same axis: give all of the turn to y.
  if (std::abs(m[2][1]) > 0.99999f) return glm::degrees(Vec3(x, std::atan2(-m[0][2], m[0][0]), 0));
  return glm::degrees(Vec3(x, std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1])));
}

std::optional<Color> Color::Parse(std::string_view text) {
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;

  uint32_t bits = 0;
  const char* const end = text.data() + text.size();
  if (std::from_chars(text.data() + 1, end, bits, 16).ptr != end) return std::nullopt;
  // Without alpha the colour is opaque: "#FF8000" reads as 0xFF8000 and becomes 0xFF8000FF.
  if (text.size() == 7) bits = bits << 8 | 0xFF;

  const auto channel = [bits](int shift) { return static_cast<float>(bits >> shift & 0xFF) / 255; };
  return Color{channel(24), channel(16), channel(8), channel(0)};
}

} // namespace Engine
