#include "sdk/runtime/credentials/ini_file.h"

#include "engine/core/errors.h"
#include "engine/core/files.h"
#include "engine/core/text.h"
#include "sdk/runtime/util/logger.h"

#include <algorithm>
#include <regex>

namespace Orvel::Runtime {

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto length = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

/// The line ending of a line, "\n" when it has none.
std::string EndingOf(std::string_view line) {
  if (line.ends_with("\r\n")) return "\r\n";
  return "\n";
}

bool IsProfileHeaderOf(std::string_view sectionName, std::string_view name) {
  if (!sectionName.starts_with("profile")) return false;
  auto rest = sectionName.substr(7);
  const auto blanks = rest.find_first_not_of(" \t");
  if (blanks == 0 || blanks == std::string_view::npos) return false;
  return rest.substr(blanks) == name;
}

} // namespace

OptimisticLockedTextFile::OptimisticLockedTextFile(std::filesystem::path path) : path(std::move(path)) {
  Reload();
}

void OptimisticLockedTextFile::Reload() {
  originalText = Engine::Files::Read(path).value_or("");
  Lines = SplitLines(originalText);
}

void OptimisticLockedTextFile::Persist() {
  if (Engine::Files::Read(path).value_or("") != originalText) {
    throw Engine::IoError("Cannot write to file " + path.string() +
                          ". The file has been modified since it was last read.");
  }
  const auto folder = path.parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder)) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  }
  std::string text;
  for (const auto& line : Lines)
    text += line;
  Engine::Files::Replace(path, text, Engine::Files::Access::OwnerOnly);
  originalText = std::move(text);
}

IniFile::IniFile(std::filesystem::path path) : file(std::move(path)) {
  Validate();
}

void IniFile::Load() {
  file.Reload();
  Validate();
}

void IniFile::Persist() {
  Validate();
  file.Persist();
}

void IniFile::Validate() const {
  for (size_t i = 0; i < file.Lines.size(); ++i) {
    if (KindOf(file.Lines[i]) == Kind::Invalid) {
      // The line itself may be a secret, so it is not repeated.
      throw Engine::FormatError("Line " + std::to_string(i + 1) + ":<XXXXX> in file " + FilePath().string() +
                                " does not contain a section, property or comment.");
    }
  }
}

IniFile::Kind IniFile::KindOf(std::string_view line) {
  const auto trimmed = Engine::Text::Trim(line);
  if (trimmed.empty() || trimmed.starts_with(';') || trimmed.starts_with('#')) return Kind::Comment;
  if (trimmed.starts_with('[') && trimmed.ends_with(']')) return Kind::Section;
  if (trimmed.find('=') != std::string_view::npos) return Kind::Property;
  return Kind::Invalid;
}

std::string IniFile::SectionName(std::string_view line) {
  const auto trimmed = Engine::Text::Trim(line);
  return std::string(Engine::Text::Trim(trimmed.substr(1, trimmed.size() - 2)));
}

std::pair<std::string, std::string> IniFile::Property(std::string_view line) {
  const auto trimmed = Engine::Text::Trim(line);
  const auto equals = trimmed.find('=');
  return {std::string(Engine::Text::Trim(trimmed.substr(0, equals))),
          std::string(Engine::Text::Trim(trimmed.substr(equals + 1)))};
}

std::optional<size_t> IniFile::FindPlainSection(const std::string& name) const {
  for (size_t i = 0; i < file.Lines.size(); ++i) {
    if (KindOf(file.Lines[i]) == Kind::Section && SectionName(file.Lines[i]) == name) return i;
  }
  return std::nullopt;
}

std::optional<size_t> IniFile::FindSection(const std::string& name) const {
  return FindPlainSection(name);
}

size_t IniFile::SectionEnd(size_t header) const {
  size_t end = header + 1;
  while (end < file.Lines.size() && KindOf(file.Lines[end]) != Kind::Section)
    ++end;
  return end;
}

std::optional<KeyMap> IniFile::ReadSection(size_t header) const {
  KeyMap properties;
  const auto name = SectionName(file.Lines[header]);
  for (size_t i = header + 1; i < SectionEnd(header); ++i) {
    if (KindOf(file.Lines[i]) != Kind::Property) continue;
    auto [key, value] = Property(file.Lines[i]);
    if (properties.contains(key)) {
      Logger::For<IniFile>()->InfoFormat("Skipping section {0} because of duplicate property {1}.  {2}", name, key,
                                         "(" + FilePath().string() + ":line " + std::to_string(i + 1) + ")");
      return std::nullopt;
    }
    properties.emplace(std::move(key), std::move(value));
  }
  return properties;
}

std::optional<KeyMap> IniFile::TryGetSection(const std::string& name) const {
  const auto header = FindSection(name);
  if (!header) return std::nullopt;
  return ReadSection(*header);
}

std::vector<std::string> IniFile::ListSectionNames() const {
  std::vector<std::string> names;
  for (const auto& line : file.Lines) {
    if (KindOf(line) == Kind::Section) names.push_back(SectionName(line));
  }
  return names;
}

void IniFile::EditSection(const std::string& name, const KeyMap& properties) {
  auto header = FindSection(name);
  if (!header) {
    if (!file.Lines.empty() && !file.Lines.back().ends_with('\n')) file.Lines.back() += "\n";
    file.Lines.push_back("[" + name + "]\n");
    header = file.Lines.size() - 1;
  }
  std::set<std::string, LessKey> written;
  size_t lastProperty = *header;
  for (size_t i = *header + 1; i < SectionEnd(*header);) {
    if (KindOf(file.Lines[i]) != Kind::Property) {
      ++i;
      continue;
    }
    const auto [key, value] = Property(file.Lines[i]);
    const auto wanted = properties.find(key);
    if (wanted == properties.end() || written.contains(key)) {
      file.Lines.erase(file.Lines.begin() + ptrdiff_t(i));
      continue;
    }
    if (wanted->second != value) file.Lines[i] = key + "=" + wanted->second + EndingOf(file.Lines[i]);
    written.insert(key);
    lastProperty = i++;
  }
  if (!file.Lines[lastProperty].ends_with('\n')) file.Lines[lastProperty] += "\n";
  std::vector<std::string> added;
  for (const auto& [key, value] : properties) {
    if (!written.contains(key)) added.push_back(key + "=" + value + "\n");
  }
  file.Lines.insert(file.Lines.begin() + ptrdiff_t(lastProperty + 1), added.begin(), added.end());
}

void IniFile::DeleteSection(const std::string& name) {
  if (const auto header = FindSection(name)) {
    file.Lines.erase(file.Lines.begin() + ptrdiff_t(*header), file.Lines.begin() + ptrdiff_t(SectionEnd(*header)));
  }
}

void IniFile::RenameSection(const std::string& oldName, const std::string& newName, bool force) {
  if (!FindSection(oldName)) {
    throw Engine::ArgumentError("Cannot rename section. The source section " + oldName + " does not exist.");
  }
  if (oldName == newName) return;
  if (FindSection(newName)) {
    if (!force) {
      throw Engine::ArgumentError("Cannot rename section. The destination section " + newName + " already exists.");
    }
    DeleteSection(newName);
  }
  auto& line = file.Lines[*FindSection(oldName)];
  line = "[" + newName + "]" + (line.ends_with('\n') ? EndingOf(line) : "");
}

void IniFile::CopySection(const std::string& fromName, const std::string& toName, bool force) {
  if (!FindSection(fromName)) {
    throw Engine::ArgumentError("Cannot copy section. The source section " + fromName + " does not exist.");
  }
  if (fromName == toName) return;
  if (FindSection(toName)) {
    if (!force) {
      throw Engine::ArgumentError("Cannot copy section. The destination section " + toName + " already exists.");
    }
    DeleteSection(toName);
  }
  const auto header = *FindSection(fromName);
  std::vector<std::string> copy(file.Lines.begin() + ptrdiff_t(header),
                                file.Lines.begin() + ptrdiff_t(SectionEnd(header)));
  copy.front() = "[" + toName + "]\n";
  if (!copy.back().ends_with('\n')) copy.back() += "\n";
  if (!file.Lines.empty() && !file.Lines.back().ends_with('\n')) file.Lines.back() += "\n";
  file.Lines.insert(file.Lines.end(), copy.begin(), copy.end());
}

ProfileIniFile::ProfileIniFile(std::filesystem::path path, bool profileMarkerRequired)
    : IniFile(std::move(path)), ProfileMarkerRequired(profileMarkerRequired) {}

std::optional<size_t> ProfileIniFile::FindSection(const std::string& name) const {
  if (!ProfileMarkerRequired) {
    if (const auto plain = FindPlainSection(name)) return plain;
  }
  for (size_t i = 0; i < file.Lines.size(); ++i) {
    if (KindOf(file.Lines[i]) == Kind::Section && IsProfileHeaderOf(SectionName(file.Lines[i]), name)) return i;
  }
  return std::nullopt;
}

std::optional<KeyMap> ProfileIniFile::TryGetSection(const std::string& name) const {
  const auto header = FindSection(name);
  if (!header) return std::nullopt;
  return ReadSection(*header);
}

std::vector<std::string> ProfileIniFile::ListSectionNames() const {
  std::vector<std::string> names;
  for (auto name : IniFile::ListSectionNames()) {
    if (ProfileMarkerRequired && !name.starts_with("profile")) continue;
    // Only the leading marker goes: a name may itself hold "profile" and blanks.
    static const std::regex marker("^profile[ \\t]+");
    names.push_back(std::regex_replace(name, marker, "", std::regex_constants::format_first_only));
  }
  return names;
}

} // namespace Orvel::Runtime
