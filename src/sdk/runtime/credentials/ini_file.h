#pragma once

#include "sdk/runtime/credentials/credential_profile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Runtime {

/// The lines of a text file as they were read, written back only if nobody changed the file meanwhile. A file that
/// is created gets a folder and a file that only its owner may read, since it holds secrets.
class OptimisticLockedTextFile {
public:
  explicit OptimisticLockedTextFile(std::filesystem::path path);

  const std::filesystem::path& FilePath() const { return path; }
  /// Each with its own line ending, "" for a last line without one.
  std::vector<std::string> Lines;

  /// Reads the file again; a missing file has no lines.
  void Reload();
  /// Throws `Engine::IoError` "Cannot write to file …" when the file changed since it was read.
  void Persist();

private:
  std::filesystem::path path;
  std::string originalText;
};

/// An INI text: comments (blank, ";" or "#"), "[section]" headers and "key=value" properties, one a line. Every line
/// is checked when the file is read and before it is written.
class IniFile {
public:
  explicit IniFile(std::filesystem::path path);
  virtual ~IniFile() = default;

  const std::filesystem::path& FilePath() const { return file.FilePath(); }

  /// The properties of the first section of that name, keys ignoring case; none when absent or when a key repeats.
  virtual std::optional<KeyMap> TryGetSection(const std::string& name) const;
  virtual std::vector<std::string> ListSectionNames() const;

  /// Makes the section hold exactly these keys: changed values in place, gone keys removed, new ones in sorted
  /// order after its last property; comments stay. A missing section is added at the end.
  void EditSection(const std::string& name, const KeyMap& properties);
  void DeleteSection(const std::string& name);
  /// Throws `Engine::ArgumentError` for a missing source, or an existing destination without `force`.
  void RenameSection(const std::string& oldName, const std::string& newName, bool force);
  void CopySection(const std::string& fromName, const std::string& toName, bool force);

  void Refresh() { Load(); }
  void Persist();

protected:
  enum class Kind { Comment, Section, Property, Invalid };
  static Kind KindOf(std::string_view line);
  static std::string SectionName(std::string_view line);
  static std::pair<std::string, std::string> Property(std::string_view line);

  /// The index of the section's header, found as `TryGetSection` finds it.
  virtual std::optional<size_t> FindSection(const std::string& name) const;
  std::optional<size_t> FindPlainSection(const std::string& name) const;
  std::optional<KeyMap> ReadSection(size_t header) const;
  /// One past the section's last line.
  size_t SectionEnd(size_t header) const;

  OptimisticLockedTextFile file;

private:
  void Load();
  void Validate() const;
};

/// The INI files of profiles. With the marker required, a profile's header is "profile", blanks, and its name.
class ProfileIniFile : public IniFile {
public:
  ProfileIniFile(std::filesystem::path path, bool profileMarkerRequired);

  bool ProfileMarkerRequired;

  std::optional<KeyMap> TryGetSection(const std::string& name) const override;
  std::vector<std::string> ListSectionNames() const override;

protected:
  std::optional<size_t> FindSection(const std::string& name) const override;
};

} // namespace Orvel::Runtime
