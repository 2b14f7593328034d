#include "engine/render/sorting_layers.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

#include <optional>

namespace Engine::SortingLayers {

namespace {

std::optional<std::vector<std::string>>& Loaded() {
  static auto& names = *new std::optional<std::vector<std::string>>;
  return names;
}

std::vector<std::string> WithDefault(std::vector<std::string> names) {
  if (std::ranges::find(names, "Default") == names.end()) names.insert(names.begin(), "Default");
  return names;
}

std::vector<std::string> ReadContent() {
  std::vector<std::string> names;
  Log::Guarded([&] {
    const auto text = Resources::LoadText("Settings/SortingLayers");
    if (!text) return;
    const Json list = ParseJson(*text, JsonComments::Allowed);
    if (!list.is_array()) throw FormatError("Settings/SortingLayers: expected a list of names.");
    for (const Json& name : list)
      names.push_back(name.get<std::string>());
  });
  return WithDefault(std::move(names));
}

} // namespace

const std::vector<std::string>& Names() {
  auto& loaded = Loaded();
  if (!loaded) loaded = ReadContent();
  return *loaded;
}

bool Exists(std::string_view name) {
  return std::ranges::find(Names(), name) != Names().end();
}

int ValueOf(std::string_view name) {
  const auto& names = Names();
  auto found = std::ranges::find(names, name);
  if (found == names.end()) found = std::ranges::find(names, "Default");
  return static_cast<int>(found - names.begin());
}

void Set(std::vector<std::string> names) {
  Loaded() = WithDefault(std::move(names));
}

void Reload() {
  Loaded().reset();
}

} // namespace Engine::SortingLayers
