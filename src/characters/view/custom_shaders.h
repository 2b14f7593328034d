#pragma once

#include <cstdint>

/// The tint shaders of the paper-doll figures and the values that they are given.
namespace CustomShaders {

/// One input-levels range of the tint: black point, mid-tone gamma and white point, on the 0 to 255 scale.
struct InputLevelsData {
  /// Keeps the low 8 bits of the two points, so 256 becomes 0.
  InputLevelsData(int32_t min, float gamma, int32_t max)
      : minColor(uint8_t(min)), gamma(gamma), maxColor(uint8_t(max)) {}

  uint8_t minColor;
  float gamma;
  uint8_t maxColor;
};

} // namespace CustomShaders
