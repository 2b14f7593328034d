#pragma once

#include "sdk/runtime/config/profile_settings.h"
#include "sdk/runtime/config/region_endpoint.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {

class OrvelCredentials;

/// Keys in profile stores compare ignoring case.
struct LessKey {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

using KeyMap = std::map<std::string, std::string, LessKey>;

/// The credential options of a profile; an unset option is absent.
struct CredentialProfileOptions {
  using Text = std::optional<std::string>;

  Text AccessKey, CredentialSource, EndpointName, ExternalID, MfaSerial, RoleRef, RoleSessionName, SecretKey,
      SourceProfile, Token, UserIdentity, CredentialProcess, WebIdentityTokenFile;

  /// Every option by name, in alphabetical order: the one list that reading, writing and showing walk.
  struct Field {
    std::string_view Name;
    Text CredentialProfileOptions::* Member;
  };
  static const std::array<Field, 13>& Fields();

  bool IsEmpty() const;
  bool operator==(const CredentialProfileOptions&) const = default;
  int32_t GetHashCode() const;
  /// "[AccessKey=…, …]" with the secret key and the token as "XXXXX".
  std::string ToString() const;
};

/// What kind of credentials a set of options describes, told by exactly which options are present.
enum class CredentialProfileType {
  AssumeRole = 0,
  AssumeRoleCredentialSource = 1,
  AssumeRoleExternal = 2,
  AssumeRoleExternalMFA = 3,
  AssumeRoleMFA = 4,
  Basic = 5,
  SAMLRole = 6,
  SAMLRoleUserIdentity = 7,
  Session = 8,
  CredentialProcess = 9,
  AssumeRoleWithWebIdentity = 10,
  AssumeRoleWithWebIdentitySessionName = 11,
  AssumeRoleSessionName = 12,
  AssumeRoleCredentialSourceSessionName = 13,
  AssumeRoleExternalSessionName = 14,
  AssumeRoleExternalMFASessionName = 15,
  AssumeRoleMFASessionName = 16,
};

/// Where an assume-role profile takes its source credentials from.
enum class CredentialSourceType { InstanceMetadata = 0, Environment = 1, Container = 2 };

enum class TokenServiceRegionalEndpointsValue { Legacy = 0, Regional = 1 };
enum class StorageRegionalEndpointValue { Legacy = 0, Regional = 1 };

namespace CredentialProfileTypeDetector {

std::optional<CredentialProfileType> DetectProfileType(const CredentialProfileOptions& options);
/// The names of the options that are neither absent nor empty.
std::set<std::string> GetPropertyNames(const CredentialProfileOptions& options);
std::set<std::string> GetPropertiesForProfileType(CredentialProfileType type);
std::string GetUserFriendlyCredentialType(CredentialProfileType type);

} // namespace CredentialProfileTypeDetector

class ICredentialProfileStore;

/// A named group of credential options and client settings, as one store holds it.
class CredentialProfile {
public:
  /// Throws `Engine::ArgumentError` for an empty name.
  CredentialProfile(std::string name, CredentialProfileOptions options);

  const std::string& Name() const { return name; }
  const CredentialProfileOptions& Options() const { return options; }
  CredentialProfileOptions& Options() { return options; }

  std::shared_ptr<const RegionEndpoint> Region;
  std::optional<std::string> UniqueKey; ///< a GUID in its "D" form
  std::optional<bool> EndpointDiscoveryEnabled;
  std::optional<bool> StorageUseRefRegion;
  std::optional<TokenServiceRegionalEndpointsValue> TokenServiceRegionalEndpoints;
  std::optional<StorageRegionalEndpointValue> StorageRegionalEndpoint;
  std::optional<RequestRetryMode> RetryMode;
  std::optional<int> MaxAttempts;
  /// User-defined keys that are neither options nor settings.
  std::map<std::string, std::string> Properties;
  /// The store this profile was read from, for as long as that store lives; null when the profile came through
  /// the store chain or `ProfileManager`, whose stores last one call.
  ICredentialProfileStore* CredentialProfileStore = nullptr;

  std::optional<CredentialProfileType> ProfileType() const;
  bool CanCreateOrvelCredentials() const { return ProfileType().has_value(); }
  bool IsCallbackRequired() const;
  std::string CredentialDescription() const;

  /// Builds the provider that the options describe; throws `Engine::FormatError` when they describe none.
  std::shared_ptr<OrvelCredentials> GetOrvelCredentials(const class ICredentialProfileSource* source,
                                                        bool nonCallbackOnly = false) const;

  bool operator==(const CredentialProfile& other) const;
  std::string ToString() const;

private:
  std::string name;
  CredentialProfileOptions options;
};

/// Finds profiles by name.
class ICredentialProfileSource {
public:
  virtual ~ICredentialProfileSource() = default;
  virtual std::optional<CredentialProfile> TryGetProfile(const std::string& name) const = 0;
};

/// Finds, lists and edits profiles.
class ICredentialProfileStore : public ICredentialProfileSource {
public:
  virtual std::vector<std::string> ListProfileNames() const = 0;
  virtual std::vector<CredentialProfile> ListProfiles() const = 0;
  virtual void RegisterProfile(const CredentialProfile& profile) = 0;
  virtual void UnregisterProfile(const std::string& name) = 0;
  virtual void RenameProfile(const std::string& oldName, const std::string& newName, bool force = false) = 0;
  virtual void CopyProfile(const std::string& fromName, const std::string& toName, bool force = false) = 0;
};

/// The key of each option in one store; an absent key means the store cannot hold that option.
class CredentialProfilePropertyMapping {
public:
  /// Throws `Engine::ArgumentError` unless exactly the thirteen options are named.
  explicit CredentialProfilePropertyMapping(std::map<std::string, std::optional<std::string>> nameMapping);

  /// Moves the keys of options out of `keys` into the options.
  CredentialProfileOptions ExtractOptions(KeyMap& keys) const;
  /// The options under their keys, empty ones left out.
  KeyMap CombineOptions(const CredentialProfileOptions& options) const;
  bool IsOptionKey(std::string_view key) const;

private:
  std::map<std::string, std::optional<std::string>> nameMapping;
};

/// Small edits of a profile's user properties and unique key.
namespace CredentialProfileUtils {
std::optional<std::string> GetProperty(const CredentialProfile& profile, const std::string& name);
void SetProperty(CredentialProfile& profile, const std::string& name, std::string value);
const std::map<std::string, std::string>& GetProperties(const CredentialProfile& profile);
std::optional<std::string> GetUniqueKey(const CredentialProfile& profile);
/// Throws `Engine::FormatError` for text that is not a GUID.
void SetUniqueKey(CredentialProfile& profile, const std::string& key);
/// Gives a profile without a key a new one, and registers it again in its store.
void EnsureUniqueKeyAssigned(CredentialProfile& profile, ICredentialProfileStore& store);
std::optional<CredentialProfileType> GetProfileType(const CredentialProfile& profile);
bool IsCallbackRequired(const CredentialProfile& profile);
} // namespace CredentialProfileUtils

/// A fresh GUID in its "D" form.
std::string NewGuid();
/// Whether the text is a GUID, in any of the usual forms; gives its "D" form.
std::optional<std::string> ParseGuid(std::string_view text);

} // namespace Orvel::Runtime
