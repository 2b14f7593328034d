#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace Fuzz {

/// A folder of this process's own, for the readers that take their bytes from the disk; removed when it ends.
inline const std::filesystem::path& Scratch(const std::string& target) {
  struct Folder {
    explicit Folder(const std::string& target)
        : path(std::filesystem::temp_directory_path() / ("fuzz-" + target + "-" + std::to_string(getpid()))) {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path path;
  };
  static const Folder folder(target);
  return folder.path;
}

} // namespace Fuzz
