#pragma once

#include "engine/core/json.h"

#include <string>
#include <vector>

namespace Platform::Catalog {

/// One file of a downloaded catalogue: the address that it answers to, its path inside the download and its digest.
struct CatalogEntry {
  std::string address;
  std::string file;
  std::string sha256;
  std::vector<std::string> labels;
};

/// A file of a catalogue: a relative path that stays inside its folder, and no script.
bool IsSafeFile(const std::string& file);

/// The entries of a catalogue, whose JSON came from the content host; throws `Engine::FormatError` for one that is
/// not safe to use or not of the catalogue's form.
std::vector<CatalogEntry> ReadEntries(const Engine::Json& catalog, const std::string& id);

} // namespace Platform::Catalog
