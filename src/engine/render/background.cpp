/*
 * Holds a single background material for the whole process: the last `SetCurrent` wins, and it is
 * null until the first.
 */
#include "engine/render/background.h"

namespace Engine {

namespace {

std::shared_ptr<const Material>& CurrentBackground() {
  static auto& material = *new std::shared_ptr<const Material>;
  return material;
}

} // namespace

const std::shared_ptr<const Material>& Background::Current() {
  return CurrentBackground();
}

void Background::SetCurrent(std::shared_ptr<const Material> value) {
  CurrentBackground() = std::move(value);
}

} // namespace Engine
