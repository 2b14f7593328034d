/*
 * Turns the command line into the settings the host starts with, and finds the folders it works
 * in. The parser writes straight into a HostOptions; the host then fills the gaps with
 * CompleteHostOptions and passes the resulting data folder through WritableDataFolder, which may
 * replace it. That order matters, since the write test needs a folder that is no longer empty.
 */
#include "app/options.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace App {

// The parser keeps references to the fields of `options`, so `options` must outlive the parse. An
// option that is not given leaves its field at its default.
void AddHostOptions(CLI::App& parser, HostOptions& options) {
  parser.add_option("--data-dir", options.dataDir,
                    "Where the game keeps its files (default: $XDG_DATA_HOME/larkhaven)");
  parser.add_option("--content-dir", options.contentDir, "A folder of content laid over the built content")
      ->check(CLI::ExistingDirectory);
  parser.add_option("--backend", options.backend, "The address of every outside service");
  parser.add_option("--ca-file", options.caFile, "Certificates to trust besides the system's")
      ->check(CLI::ExistingFile);
  parser.add_flag("--dev", options.development, "Start with the development configuration");
  parser.add_option("--scene", options.scene, "Start in this scene instead of the boot scene");
  parser
      .add_option_function<std::string>(
          "--size",
          [&options](const std::string& size) {
            int width = 0, height = 0;
            char by = 0;
            // "540x960" yields three conversions: 540, 'x' and 960. "540x" yields two and is
            // refused, as is a side outside 64 to 8192. Width and height are stored only after the
            // whole check passes.
            if (std::sscanf(size.c_str(), "%d%c%d", &width, &by, &height) != 3 || by != 'x' || width < 64 ||
                height < 64 || width > 8192 || height > 8192) {
              throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, such as 540x960");
            }
            options.width = width;
            options.height = height;
          },
          "The window's size, such as 540x960")
      ->type_name("WxH");
}

void CompleteHostOptions(HostOptions& options) {
  if (options.dataDir.empty()) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset. With only HOME=/home/ann, the data folder
    // becomes /home/ann/.local/share/larkhaven.
    const std::filesystem::path base = dataHome && *dataHome ? std::filesystem::path(dataHome)
                                       : home && *home       ? std::filesystem::path(home) / ".local/share"
                                                             : std::filesystem::temp_directory_path();
    options.dataDir = base / "larkhaven";
  }
  if (options.scene.empty()) options.scene = "Boot";
}

std::filesystem::path WritableDataFolder(const std::filesystem::path& wanted) {
  std::string failure;
  try {
    std::filesystem::create_directories(wanted);
    const std::filesystem::path probe = wanted / ".write-probe";
    std::ofstream file(probe);
    file << "probe";
    file.close();
    std::error_code ignored;
    // Closing first flushes the five bytes, so a write that fails late, as on a full disk, shows
    // up here. If the size cannot be read, the result is not 5 and the folder is refused.
    const bool written = file.good() && std::filesystem::file_size(probe, ignored) == 5;
    std::filesystem::remove(probe, ignored);
    if (written) return wanted;
    failure = "no file can be written there";
  } catch (const std::filesystem::filesystem_error& error) {
    failure = error.code().message();
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "larkhaven-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards `pattern` holds the name of the folder it
  // made.
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error(Engine::Format("Cannot write to the data folder {0} ({1}), nor make a temporary one.",
                                            wanted.string(), failure));
  }
  Engine::Log::Error("Cannot write to the data folder {0} ({1}); this run keeps its data in {2} instead.",
                     wanted.string(), failure, pattern);
  return pattern;
}

std::filesystem::path BuiltContentFolder() {
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  // A program at /opt/game/bin/larkhaven gives /opt/game/content, whatever the working directory.
  // If the link cannot be read, the path is empty and the result is the relative "content".
  return program.parent_path().parent_path() / "content";
}

} // namespace App
