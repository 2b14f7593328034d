#include "engine/render/layers.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

#include <optional>

namespace Engine::Layers {

namespace {

constexpr size_t layerCount = 32;

std::optional<std::vector<std::string>>& LoadedLayers() {
  static auto& names = *new std::optional<std::vector<std::string>>;
  return names;
}

std::vector<std::string> Complete(std::vector<std::string> names) {
  if (names.empty()) names.emplace_back("Default");
  names.resize(layerCount);
  return names;
}

const std::vector<std::string>& Names() {
  auto& loaded = LoadedLayers();
  if (loaded) return *loaded;
  std::vector<std::string> names;
  Log::Guarded([&] {
    const auto text = Resources::LoadText("Settings/Layers");
    if (!text) return;
    const Json list = ParseJson(*text, JsonComments::Allowed);
    if (!list.is_array() || list.size() > layerCount) {
      throw FormatError("Settings/Layers: expected a list of at most 32 names.");
    }
    for (const Json& name : list)
      names.push_back(name.get<std::string>());
  });
  loaded = Complete(std::move(names));
  return *loaded;
}

} // namespace

int IndexOf(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Names();
  const auto found = std::ranges::find(names, name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::string NameOf(int layer) {
  return layer >= 0 && layer < static_cast<int>(layerCount) ? Names()[static_cast<size_t>(layer)] : std::string();
}

void Set(std::vector<std::string> names) {
  if (names.size() > layerCount) names.resize(layerCount);
  LoadedLayers() = Complete(std::move(names));
}

void Reload() {
  LoadedLayers().reset();
}

} // namespace Engine::Layers
