#pragma once

#include "engine/core/math.h"

namespace Engine {

/// Where content sits in a box: text in its rectangle, children in a layout.
enum class Alignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// The alignment as fractions of the free space: x 0 at the left, y 0 at the bottom.
inline Vec2 AlignmentFraction(Alignment alignment) {
  const int index = static_cast<int>(alignment);
  const int column = index % 3;
  const int row = index / 3;
  return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

} // namespace Engine
