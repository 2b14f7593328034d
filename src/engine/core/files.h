#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// Whole-file operations. Failures throw `IoError`, naming the file and the reason.
namespace Engine::Files {

enum class Access { Everyone, OwnerOnly };

/// The file's bytes, or nothing if there is no such file.
std::optional<std::string> Read(const std::filesystem::path& path);

/// Writes a temporary file and renames it, so that the file is always either the old one or the new one. Missing
/// folders are created.
void Replace(const std::filesystem::path& path, std::string_view bytes, Access access = Access::Everyone);

/// Which file is at a path and the version of it that is there: a file replaced, rewritten or touched has another.
struct Stamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t changedNanoseconds = 0;

  bool operator==(const Stamp&) const = default;
};

/// The stamp of the regular file at the path, or nothing if there is none.
std::optional<Stamp> StampOf(const std::filesystem::path& path);

/// Gives the file the current time as its last change, leaving its bytes alone, and returns its new stamp.
Stamp Touch(const std::filesystem::path& path);

/// Renames a file that cannot be used to a free name ending in ".damaged" or ".damaged-N", and returns that name.
std::filesystem::path MoveAside(const std::filesystem::path& path);

} // namespace Engine::Files
