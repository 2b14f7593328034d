/*
 * Indexes the files of the mounted folders by key, the relative path without its extension, and
 * answers lookups from that index without searching the disk. `Mount` rebuilds the index; the
 * lookups and listings read it under the same mutex. Files added to a folder later are not seen
 * until the next `Mount`.
 */
#include "engine/assets/resources.h"

#include "engine/core/files.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Engine::Resources {

namespace {

// The order is the preference of `LoadText`: with both ".json" and ".txt" under one key, the
// ".json" file is read.
const std::vector<std::string_view> textExtensions{".json", ".txt", ".csv", ".js", ".bytes", ".bin", ".xml", ".md"};

struct Catalogue {
  std::mutex mutex;
  std::vector<std::filesystem::path> folders;
  /// Key, then extension, to file.
  std::map<std::string, std::map<std::string, std::filesystem::path>, std::less<>> files;
};

Catalogue& Shared() {
  static auto& catalogue = *new Catalogue;
  return catalogue;
}

// The caller must hold the mutex. An error ends the walk without a throw: a folder that cannot be
// opened adds nothing, and files found before a later error stay.
void Add(Catalogue& catalogue, const std::filesystem::path& folder) {
  std::error_code failure;
  // Links are not followed, so that a link inside the content cannot lead out of it.
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, failure);
       !failure && entry != std::filesystem::recursive_directory_iterator(); entry.increment(failure)) {
    if (!entry->is_regular_file() || entry->is_symlink()) continue;
    const std::filesystem::path relative = entry->path().lexically_relative(folder);
    // "Story/Bundle.txt" gets the key "Story/Bundle", with forward slashes on each platform.
    std::string key = relative.parent_path().empty() ? relative.stem().string()
                                                     : (relative.parent_path() / relative.stem()).generic_string();
    // A folder mounted later replaces a file of the same key and extension; files that differ in
    // extension stay side by side.
    catalogue.files[std::move(key)][relative.extension().string()] = entry->path();
  }
}

} // namespace

void Mount(std::vector<std::filesystem::path> folders) {
  Catalogue& catalogue = Shared();
  const std::lock_guard lock(catalogue.mutex);
  catalogue.files.clear();
  catalogue.folders = std::move(folders);
  for (const auto& folder : catalogue.folders)
    Add(catalogue, folder);
}

const std::vector<std::filesystem::path>& Folders() {
  return Shared().folders;
}

// Takes no lock itself, because `Find` does and the mutex is not recursive.
bool Exists(std::string_view key) {
  return Find(key).has_value();
}

std::optional<std::filesystem::path> Find(std::string_view key, const std::vector<std::string_view>& extensions) {
  Catalogue& catalogue = Shared();
  const std::lock_guard lock(catalogue.mutex);
  const auto found = catalogue.files.find(key);
  if (found == catalogue.files.end()) return std::nullopt;
  // The first extension in sorted order, such as ".csv" before ".json". There is one, since a key
  // is entered only together with a file.
  if (extensions.empty()) return found->second.begin()->second;
  for (const std::string_view extension : extensions) {
    if (const auto file = found->second.find(std::string(extension)); file != found->second.end()) return file->second;
  }
  return std::nullopt;
}

// The lock is held only for the lookup, not while the file is read.
std::optional<std::string> LoadText(std::string_view key) {
  const auto file = Find(key, textExtensions);
  if (!file) return std::nullopt;
  return Files::Read(*file);
}

std::vector<std::pair<std::string, std::filesystem::path>> FilesUnder(std::string_view folder) {
  Catalogue& catalogue = Shared();
  const std::lock_guard lock(catalogue.mutex);
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  // The slash keeps "Tables" from matching "TablesOld/A". Keys are sorted, so those with the
  // prefix lie together and the loop can stop at the first other one.
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  for (auto entry = catalogue.files.lower_bound(prefix); entry != catalogue.files.end(); ++entry) {
    if (!entry->first.starts_with(prefix)) break;
    for (const auto& [extension, file] : entry->second)
      files.emplace_back(entry->first, file);
  }
  return files;
}

std::vector<std::string> List(std::string_view folder) {
  Catalogue& catalogue = Shared();
  const std::lock_guard lock(catalogue.mutex);
  std::vector<std::string> keys;
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  for (auto entry = catalogue.files.lower_bound(prefix); entry != catalogue.files.end(); ++entry) {
    if (!entry->first.starts_with(prefix)) break;
    // Only keys directly in the folder: for "Tables", "Tables/A" is listed and "Tables/Old/B" is
    // not. A key with several extensions appears once.
    if (entry->first.find('/', prefix.size()) == std::string::npos) keys.push_back(entry->first);
  }
  return keys;
}

} // namespace Engine::Resources
