#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
} // namespace CLI

namespace App {

/// What the host is told on its command line. The game itself reads none of it.
struct HostOptions {
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  std::string backend;
  std::filesystem::path caFile;
  bool development = false;
  std::string scene;
  int width = 540;
  int height = 960;
};

/// Adds the host's options to a parser: the game's and the playtest tool's share them.
void AddHostOptions(CLI::App& parser, HostOptions& options);

/// Fills in what was not given: the data folder under $XDG_DATA_HOME, the boot scene.
void CompleteHostOptions(HostOptions& options);

/// The data folder itself when the game can write there; otherwise, with an error logged, a fresh temporary folder
/// that the run keeps its data in.
std::filesystem::path WritableDataFolder(const std::filesystem::path& wanted);

/// The folder of built content beside the program's own folder.
std::filesystem::path BuiltContentFolder();

} // namespace App
