#pragma once

#include "sdk/runtime/credentials/credential_profile.h"
#include "sdk/runtime/credentials/ini_file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Runtime {

/// The SDK's hidden folder in the home directory, and the prefix of the key names in its credentials file.
inline constexpr std::string_view SdkFolderName = ".orvel";
inline constexpr std::string_view SharedFileKeyPrefix = "orvel";

/// The home directory: "HOME", else "USERPROFILE", else the current directory.
std::filesystem::path HomeDirectory();

/// Profiles in the shared credentials file, an INI text, and in the "config" file beside it, whose sections other
/// than "default" are headed "profile NAME". Every call reads the files again, and every edit is written only if
/// nobody changed the file meanwhile; edits keep comments and other sections.
class SharedCredentialsFile : public ICredentialProfileStore {
public:
  static constexpr std::string_view ConfigFileName = "config";
  static constexpr std::string_view DefaultProfileName = "default";

  /// The given path, else `OrvelConfigs::OrvelProfilesLocation`, else the default.
  explicit SharedCredentialsFile(std::optional<std::filesystem::path> filePath = std::nullopt);

  static std::filesystem::path DefaultDirectory();
  static std::filesystem::path DefaultFilePath();
  /// The keys that hold settings rather than options or user properties.
  static const std::set<std::string, LessKey>& ReservedKeys();
  static const CredentialProfilePropertyMapping& PropertyMapping();

  const std::filesystem::path& FilePath() const { return filePath; }

  void Refresh() const;

  std::optional<CredentialProfile> TryGetProfile(const std::string& name) const override;
  std::vector<std::string> ListProfileNames() const override;
  std::vector<CredentialProfile> ListProfiles() const override;
  /// Throws `Engine::ArgumentError` for a profile that is not valid here or that would break the file's form.
  void RegisterProfile(const CredentialProfile& profile) override;
  void UnregisterProfile(const std::string& name) override;
  void RenameProfile(const std::string& oldName, const std::string& newName, bool force = false) override;
  void CopyProfile(const std::string& fromName, const std::string& toName, bool force = false) override;

  /// A profile's settings as the fallback configuration reads them, whether or not it describes credentials.
  std::optional<ProfileClientSettings> TryGetClientSettings(const std::string& name) const;

private:
  std::optional<CredentialProfile> ReadProfile(const std::string& name, bool requireSupportedType) const;
  std::optional<KeyMap> MergedSection(const std::string& name) const;

  std::filesystem::path filePath;
  mutable std::unique_ptr<ProfileIniFile> credentialsFile;
  mutable std::unique_ptr<ProfileIniFile> configFile;
};

} // namespace Orvel::Runtime
