#include "platform/catalog/catalog_entries.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/text.h"

#include <filesystem>

namespace Platform::Catalog {

namespace {

/// Downloaded files lie over the built content by their path, so none may stand where the game keeps its code, its
/// configuration or the catalogues themselves.
bool MayLieOverContent(const std::string& file) {
  const auto top = Engine::Text::ToLower(Engine::Text::Split(file, '/').front());
  const auto name = std::filesystem::path(top).stem().string();
  for (const char* reserved : {"qwscripts", "qwscriptscatalog", "scriptruntime", "dlc", "config", "addressedcatalog"}) {
    if (name == reserved) return false;
  }
  return true;
}

/// The text of an entry's member, "" when it is absent; nothing when it is there but holds no text.
std::optional<std::string> TextMember(const Engine::Json& item, const char* name) {
  const auto found = item.find(name);
  if (found == item.end()) return "";
  if (!found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

} // namespace

bool IsSafeFile(const std::string& file) {
  if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos ||
      file.find(':') != std::string::npos) {
    return false;
  }
  for (const auto& part : Engine::Text::Split(file, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  const auto extension = Engine::Text::ToLower(std::filesystem::path(file).extension().string());
  return extension != ".js" && extension != ".mjs";
}

std::vector<CatalogEntry> ReadEntries(const Engine::Json& catalog, const std::string& id) {
  std::vector<CatalogEntry> entries;
  if (!catalog.is_object() || !catalog.contains("entries") || !catalog["entries"].is_array()) {
    throw Engine::FormatError(Engine::Format("The catalogue {0} has no list of entries.", id));
  }
  for (const auto& item : catalog["entries"]) {
    // The host's JSON may hold anything; an entry that is not of the catalogue's form is refused like an unsafe one.
    const auto address = item.is_object() ? TextMember(item, "address") : std::nullopt;
    const auto file = item.is_object() ? TextMember(item, "file") : std::nullopt;
    const auto sha256 = item.is_object() ? TextMember(item, "sha256") : std::nullopt;
    if (!address || !file || !sha256) {
      throw Engine::FormatError(Engine::Format("The catalogue {0} has an entry that is not an object of texts.", id));
    }
    CatalogEntry entry{*address, *file, Engine::Text::ToLower(*sha256), {}};
    if (const auto labels = item.find("labels"); labels != item.end()) {
      for (const auto& label : *labels) {
        if (label.is_string()) entry.labels.push_back(label.get<std::string>());
      }
    }
    if (entry.address.empty() || !IsSafeFile(entry.file) || !MayLieOverContent(entry.file) ||
        entry.sha256.size() != 64 || entry.address.starts_with("QWScripts")) {
      throw Engine::FormatError(
          Engine::Format("The catalogue {0} has an entry that cannot be used: \"{1}\".", id, entry.file));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

} // namespace Platform::Catalog
