#pragma once

#include "sdk/runtime/credentials/credential_profile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Runtime {

/// Looks a profile up in the account store (when no shared file is named and the store is available), then in the
/// shared credentials file.
class CredentialProfileStoreChain : public ICredentialProfileSource {
public:
  explicit CredentialProfileStoreChain(std::optional<std::string> profilesLocation = std::nullopt)
      : ProfilesLocation(std::move(profilesLocation)) {}

  std::optional<std::string> ProfilesLocation;

  std::optional<CredentialProfile> TryGetProfile(const std::string& name) const override;
  /// Null when the profile is missing or describes no credentials.
  std::shared_ptr<OrvelCredentials> TryGetOrvelCredentials(const std::string& name) const;
  std::vector<CredentialProfile> ListProfiles() const;
  void RegisterProfile(const CredentialProfile& profile) const;
  void UnregisterProfile(const std::string& name) const;

private:
  bool UseAccountStore() const;
  std::optional<std::filesystem::path> SharedFilePath() const;
};

/// The fallback configuration's view of profiles: the retry settings of the named profile in the chain.
ProfileSettingsSource ChainProfileSettingsSource();

} // namespace Orvel::Runtime
