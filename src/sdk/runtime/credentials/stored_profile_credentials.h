#pragma once

#include "sdk/runtime/auth/credentials.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Runtime {

/// Credentials of a named profile: from the account store when no file is named, else from the credentials file
/// that location probing finds.
class StoredProfileOrvelCredentials : public OrvelCredentials {
public:
  /// The profile named by `OrvelConfigs::OrvelProfileName`.
  StoredProfileOrvelCredentials();
  /// Throws `Engine::ArgumentError` when the profile gives no credentials.
  explicit StoredProfileOrvelCredentials(const std::string& profileName,
                                         std::optional<std::string> profilesLocation = std::nullopt);

  std::optional<ImmutableCredentials> GetCredentials() override { return wrappedCredentials->GetCredentials(); }

  const std::string& ProfileName() const { return profileName; }
  const std::optional<std::string>& ProfilesLocation() const { return profilesLocation; }
  const std::shared_ptr<OrvelCredentials>& WrappedCredentials() const { return wrappedCredentials; }

  static bool CanCreateFrom(const std::string& profileName, const std::optional<std::string>& profilesLocation);
  static bool IsProfileKnown(const std::string& profileName, const std::optional<std::string>& profilesLocation);

private:
  std::shared_ptr<OrvelCredentials> wrappedCredentials;
  std::string profileName;
  std::optional<std::string> profilesLocation;
};

namespace StoredProfileCredentials {

inline constexpr std::string_view DEFAULT_PROFILE_NAME = "default";
inline constexpr std::string_view SHARED_CREDENTIALS_FILE_ENVVAR = "Orvel_SHARED_CREDENTIALS_FILE";
inline constexpr std::string_view DefaultSharedCredentialFilename = "credentials";

/// The first existing credentials file among the candidates, a folder standing for its "credentials"; or nothing.
std::optional<std::filesystem::path> ResolveSharedCredentialFileLocation(const std::optional<std::string>& location);
/// Throws `Engine::ArgumentError` "Profile … was not found …" when the profile cannot give credentials.
std::shared_ptr<StoredProfileOrvelCredentials> GetProfile(const std::string& profileName,
                                                          const std::optional<std::string>& profilesLocation);

} // namespace StoredProfileCredentials

} // namespace Orvel::Runtime
