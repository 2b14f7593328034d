#pragma once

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

/// Renames a file that cannot be used to a free name ending in ".damaged" or ".damaged-N", and returns that name.
std::filesystem::path MoveAside(const std::filesystem::path& path);

} // namespace Engine::Files
