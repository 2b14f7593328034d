/*
 * Presents the account store and the shared credentials file as one source of profiles. Each
 * operation opens the stores it needs for that call, so the chain itself holds only the optional
 * file location. Reads prefer the account store, and naming a file takes that store out of use for
 * reads and writes alike.
 */
#include "sdk/runtime/credentials/profile_store_chain.h"

#include "sdk/runtime/credentials/account_store.h"
#include "sdk/runtime/credentials/credentials_factory.h"
#include "sdk/runtime/credentials/shared_credentials_file.h"

namespace Orvel::Runtime {

namespace {

/// The chain reads through stores made for one call, so what it hands out names none of them.
CredentialProfile Detached(CredentialProfile profile) {
  profile.CredentialProfileStore = nullptr;
  return profile;
}

} // namespace

bool CredentialProfileStoreChain::UseAccountStore() const {
  // An empty location means the same as none.
  return ProfilesLocation.value_or("").empty() && UserCrypto::IsUserCryptAvailable();
}

std::optional<std::filesystem::path> CredentialProfileStoreChain::SharedFilePath() const {
  if (ProfilesLocation.value_or("").empty()) return std::nullopt;
  return std::filesystem::path(*ProfilesLocation);
}

std::optional<CredentialProfile> CredentialProfileStoreChain::TryGetProfile(const std::string& name) const {
  if (UseAccountStore()) {
    // For a name present in both stores the account store wins, and the shared file is not read.
    if (auto profile = SdkAccountCredentialsFile().TryGetProfile(name)) return Detached(std::move(*profile));
  }
  auto profile = SharedCredentialsFile(SharedFilePath()).TryGetProfile(name);
  if (!profile) return std::nullopt;
  return Detached(std::move(*profile));
}

std::shared_ptr<OrvelCredentials> CredentialProfileStoreChain::TryGetOrvelCredentials(const std::string& name) const {
  const auto profile = TryGetProfile(name);
  if (!profile) return nullptr;
  // The chain passes itself as the profile source, because the detached profile no longer names a
  // store.
  return OrvelCredentialsFactory::TryGetOrvelCredentials(*profile, this);
}

// Account profiles come first. A name held by both stores is listed twice, although TryGetProfile
// returns only the account one.
std::vector<CredentialProfile> CredentialProfileStoreChain::ListProfiles() const {
  std::vector<CredentialProfile> profiles;
  if (UseAccountStore()) {
    for (auto& profile : SdkAccountCredentialsFile().ListProfiles())
      profiles.push_back(Detached(std::move(profile)));
  }
  for (auto& profile : SharedCredentialsFile(SharedFilePath()).ListProfiles())
    profiles.push_back(Detached(std::move(profile)));
  return profiles;
}

// Writes to one store only. A profile of the same name in the shared file stays there, hidden
// behind the account one.
void CredentialProfileStoreChain::RegisterProfile(const CredentialProfile& profile) const {
  if (UseAccountStore()) {
    SdkAccountCredentialsFile().RegisterProfile(profile);
  } else {
    SharedCredentialsFile(SharedFilePath()).RegisterProfile(profile);
  }
}

void CredentialProfileStoreChain::UnregisterProfile(const std::string& name) const {
  if (UseAccountStore()) {
    if (SdkAccountCredentialsFile().TryGetProfile(name)) {
      SdkAccountCredentialsFile().UnregisterProfile(name);
      // At most one copy is removed per call, so a shared profile of the same name becomes visible
      // afterwards. A name in neither store is ignored.
      return;
    }
  }
  SharedCredentialsFile file(SharedFilePath());
  if (file.TryGetProfile(name)) file.UnregisterProfile(name);
}

ProfileSettingsSource ChainProfileSettingsSource() {
  return [](const std::string& name) -> std::optional<ProfileClientSettings> {
    if (UserCrypto::IsUserCryptAvailable()) {
      if (const auto profile = SdkAccountCredentialsFile().TryGetProfile(name)) {
        // The first store that has the profile supplies the settings as a whole; values unset
        // there are not filled in from the shared file.
        return ProfileClientSettings{.RetryMode = profile->RetryMode,
                                     .MaxAttempts = profile->MaxAttempts,
                                     .EndpointDiscoveryEnabled = profile->EndpointDiscoveryEnabled};
      }
    }
    return SharedCredentialsFile().TryGetClientSettings(name);
  };
}

} // namespace Orvel::Runtime
