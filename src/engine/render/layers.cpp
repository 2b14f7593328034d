/*
 * Finds a layer's number by searching one shared list of names, which is created on first use and
 * never destroyed.
 */
#include "engine/render/layers.h"

#include "engine/render/content_names.h"

namespace Engine::Layers {

namespace {

constexpr size_t layerCount = 32;

ContentNames& LayerNames() {
  static auto& names = *new ContentNames("Settings/Layers", layerCount, [](std::vector<std::string> names) {
    // Has to come before the resize, after which the list is never empty; a longer list is cut to
    // 32.
    if (names.empty()) names.emplace_back("Default");
    names.resize(layerCount);
    return names;
  });
  return names;
}

} // namespace

int IndexOf(std::string_view name) {
  // Unnamed layers are stored as empty strings, so an empty name would match the first of them.
  if (name.empty()) return -1;
  const auto& names = LayerNames().Get();
  const auto found = std::ranges::find(names, name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

void Set(std::vector<std::string> names) {
  LayerNames().Set(std::move(names));
}

void Reload() {
  LayerNames().Reload();
}

} // namespace Engine::Layers
