#pragma once

#include <filesystem>
#include <string_view>

namespace Testing {

/// A fresh folder that is removed with everything in it.
class TemporaryFolder {
public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Path() const { return path; }

  /// Writes a file, and the folders that lead to it, and returns its full path.
  std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const;

private:
  std::filesystem::path path;
};

} // namespace Testing
