#pragma once

#include "engine/assets/resources.h"
#include "support/temporary_folder.h"

#include <filesystem>

namespace Testing {

/// Content of the store's scripts for one test: the script runtime's bootstrap from the built content, and the
/// files that the test writes. Mounted alone, so that the game's own scripts stay out.
class ScriptContent {
public:
  ScriptContent() {
    const auto built = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "content";
    std::filesystem::copy(built / "ScriptRuntime", folder.Path() / "ScriptRuntime");
    Mount();
  }

  /// Writes a file into the content, and mounts it again.
  void Write(const std::filesystem::path& name, std::string_view text) {
    folder.Write(name, text);
    Mount();
  }

  const std::filesystem::path& Path() const { return folder.Path(); }

private:
  void Mount() { Engine::Resources::Mount({folder.Path()}); }

  TemporaryFolder folder;
};

} // namespace Testing
