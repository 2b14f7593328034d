/*
 * Reads the scripts named in the catalogs into memory on construction, so that later lookups go to
 * the map and not to the resources. Storing and looking up both pass the path through PathToUse,
 * so different spellings of one path meet at the same key.
 */
#include "store/runtime/script_loader.h"

#include "engine/assets/resources.h"
#include "engine/core/text.h"

namespace Quillbrook::Core::Quaywright::Internal {

namespace {

constexpr std::string_view catalogPath = "QWScriptsCatalog";

} // namespace

ScriptLoader::ScriptLoader() {
  std::vector<std::string> catalogs = Engine::Resources::List(catalogPath);
  if (Engine::Resources::Exists(catalogPath)) catalogs.insert(catalogs.begin(), std::string(catalogPath));
  for (const std::string& catalog : catalogs) {
    const std::optional<std::string> text = Engine::Resources::LoadText(catalog);
    if (!text) continue;
    for (const std::string& line : Engine::Text::Split(*text, '\n')) {
      const std::string_view path = Engine::Text::Trim(line);
      if (!path.empty()) LoadScript(path);
    }
  }
  // Loaded last, so a bootstrap script that is found replaces a catalog script with the same key.
  for (const std::string& path : Script::Runtime::BootstrapScripts())
    LoadScript(path);
}

bool ScriptLoader::FileExists(std::string_view path) const {
  return _fileContentCache.contains(PathToUse(path));
}

std::string ScriptLoader::ReadFile(std::string_view path) const {
  const auto found = _fileContentCache.find(PathToUse(path));
  if (found == _fileContentCache.end()) {
    throw Engine::ArgumentError(Engine::Format("No script is kept under {0}.", path));
  }
  return found->second;
}

// "lib/a.js.txt" and "lib/a.js" both give "lib/a.js", while "lib/a.cjs" gives "lib/a".
std::string ScriptLoader::PathToUse(std::string_view path) {
  return Engine::Text::Replace(Engine::Text::Replace(path, ".cjs", ""), ".js.txt", ".js");
}

// The text is loaded under the converted path, not the given one. A path without a resource is
// passed over without an error.
void ScriptLoader::LoadScript(std::string_view path) {
  std::string key = PathToUse(path);
  if (std::optional<std::string> text = Engine::Resources::LoadText(key)) {
    _fileContentCache.insert_or_assign(std::move(key), std::move(*text));
  }
}

} // namespace Quillbrook::Core::Quaywright::Internal
