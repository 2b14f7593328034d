/*
 * Keeps the drawing size for its readers. `SetSize` raises each side to at least 1, so neither is
 * a zero divisor.
 */
#include "engine/core/screen.h"

#include <algorithm>

namespace Engine::Screen {

namespace {

int width = 540;
int height = 960;

} // namespace

int Width() {
  return width;
}

int Height() {
  return height;
}

Vec2 Size() {
  return {float(width), float(height)};
}

void SetSize(int newWidth, int newHeight) {
  width = std::max(newWidth, 1);
  height = std::max(newHeight, 1);
}

} // namespace Engine::Screen
