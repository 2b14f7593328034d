#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Content by path: "Levels/1", "Prefabs/Menus/SettingsMenu". A path is a key of a catalogue made from the content
/// folders, never a file path, so no text can lead out of them. Keys have no extension; where one key has several
/// files (a picture and its sprite settings), the caller names the extension it wants.
namespace Engine::Resources {

/// Makes the catalogue from these folders; a later folder lays its files over those of an earlier one.
void Mount(std::vector<std::filesystem::path> folders);

/// The folders given to `Mount`, first to last.
const std::vector<std::filesystem::path>& Folders();

bool Exists(std::string_view key);

/// The file behind a key, with one of these extensions, tried in order; any extension if none is given.
std::optional<std::filesystem::path> Find(std::string_view key, const std::vector<std::string_view>& extensions = {});

/// The bytes of a text or data resource (.json, .txt, .csv, .js, .bytes, .bin, .xml, .md), or nothing if the key has
/// none. Throws `IoError` if the file is there but cannot be read.
std::optional<std::string> LoadText(std::string_view key);

/// Every file under a folder, at any depth, with its key, sorted by key and then by extension.
std::vector<std::pair<std::string, std::filesystem::path>> FilesUnder(std::string_view folder);

/// The keys directly inside a folder of the catalogue ("Levels"), sorted.
std::vector<std::string> List(std::string_view folder);

} // namespace Engine::Resources
