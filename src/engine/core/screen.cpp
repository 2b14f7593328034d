#include "engine/core/screen.h"

#include <algorithm>

namespace Engine::Screen {

namespace {

int width = 540;
int height = 960;
float dpi = 160;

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

float Dpi() {
  return dpi;
}

void SetDpi(float value) {
  dpi = value > 0 ? value : 160;
}

} // namespace Engine::Screen
