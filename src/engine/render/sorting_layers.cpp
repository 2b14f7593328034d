/*
 * Answers questions about the layer order from one `ContentNames` list, in which a layer's index
 * is its sorting value.
 */
#include "engine/render/sorting_layers.h"

#include "engine/render/content_names.h"

namespace Engine::SortingLayers {

namespace {

ContentNames& SortingLayerNames() {
  static auto& names = *new ContentNames("Settings/SortingLayers", 4096, [](std::vector<std::string> names) {
    // A list of "Back" and "Front" becomes "Default", "Back", "Front".
    if (std::ranges::find(names, "Default") == names.end()) names.insert(names.begin(), "Default");
    return names;
  });
  return names;
}

} // namespace

const std::vector<std::string>& Names() {
  return SortingLayerNames().Get();
}

bool Exists(std::string_view name) {
  return std::ranges::find(Names(), name) != Names().end();
}

int ValueOf(std::string_view name) {
  const auto& names = Names();
  auto found = std::ranges::find(names, name);
  // With "Back", "Default", "Front", an unknown name gives 1, like "Default" itself.
  if (found == names.end()) found = std::ranges::find(names, "Default");
  return static_cast<int>(found - names.begin());
}

uint64_t Generation() {
  return SortingLayerNames().Generation();
}

// The destructor undoes this, so the hold ends even when drawing throws.
Hold::Hold() {
  SortingLayerNames().Hold(true);
}

Hold::~Hold() {
  SortingLayerNames().Hold(false);
}

void Set(std::vector<std::string> names) {
  SortingLayerNames().Set(std::move(names));
}

void Reload() {
  SortingLayerNames().Reload();
}

} // namespace Engine::SortingLayers
