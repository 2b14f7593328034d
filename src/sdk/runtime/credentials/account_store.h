#pragma once

#include "engine/core/json_fwd.h"
#include "sdk/runtime/auth/credentials.h"
#include "sdk/runtime/credentials/credential_profile.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Runtime {

/// The operating system's protection of a user's secrets. The game supplies none, so the account store is
/// unavailable there; a caller that has one installs it.
class IUserDataProtection {
public:
  virtual ~IUserDataProtection() = default;
  virtual std::string Protect(const std::string& text) = 0;
  /// Throws when the text was not protected for this user.
  virtual std::string Unprotect(const std::string& text) = 0;
};

namespace UserCrypto {
/// Also decides, once, whether protecting the text "test" works.
void SetProtection(std::shared_ptr<IUserDataProtection> protection);
bool IsUserCryptAvailable();
std::string Encrypt(const std::string& text);
std::string Decrypt(const std::string& text);
} // namespace UserCrypto

/// One entry of a settings type: text values by name, under a unique key.
class ObjectSettings {
public:
  explicit ObjectSettings(std::string uniqueKey) : uniqueKey(std::move(uniqueKey)) {}

  const std::string& UniqueKey() const { return uniqueKey; }
  std::optional<std::string> Get(const std::string& name) const;
  void Set(const std::string& name, std::optional<std::string> value);
  std::string GetValueOrDefault(const std::string& name, const std::string& fallback) const;
  void Remove(const std::string& name) { values.erase(name); }
  void Clear() { values.clear(); }
  bool IsEmpty() const { return values.empty(); }
  std::vector<std::string> Keys() const;
  const std::map<std::string, std::string>& Values() const { return values; }
  /// The entry's values as a JSON object, with the secret names encrypted for the user.
  Engine::Json WriteToJson() const;

private:
  std::string uniqueKey;
  std::map<std::string, std::string> values;
};

/// The entries of one settings type, in the order they were added.
class SettingsCollection {
public:
  explicit SettingsCollection(std::string type) : type(std::move(type)) {}

  const std::string& Type() const { return type; }
  ObjectSettings& NewObjectSettings(std::optional<std::string> uniqueKey = std::nullopt);
  ObjectSettings* Find(const std::string& uniqueKey);
  /// The first entry whose "DisplayName" equals the name, ignoring case.
  ObjectSettings* FindByDisplayName(const std::string& name);
  void Remove(const std::string& uniqueKey);
  std::vector<ObjectSettings>& Entries() { return entries; }
  const std::vector<ObjectSettings>& Entries() const { return entries; }
  size_t Count() const { return entries.size(); }

private:
  std::string type;
  std::vector<ObjectSettings> entries;
};

/// Settings types as JSON files in the SDK's settings folder, with secret values encrypted for the user.
namespace PersistenceManager {
/// "HOME" (else "USERPROFILE") joined with ".local/share/orvel".
std::filesystem::path SettingsFolder();
/// A file that cannot be read gives an empty collection, and is moved aside before the next save overwrites it.
SettingsCollection GetSettings(const std::string& type);
/// An empty collection deletes the file.
void SaveSettings(const SettingsCollection& settings);
/// The names whose values are stored encrypted.
bool IsEncrypted(const std::string& name);
} // namespace PersistenceManager

/// Profiles in the account store's "RegisteredAccounts".
class SdkAccountCredentialsFile : public ICredentialProfileStore {
public:
  static const CredentialProfilePropertyMapping& PropertyMapping();

  std::optional<CredentialProfile> TryGetProfile(const std::string& name) const override;
  std::vector<std::string> ListProfileNames() const override;
  std::vector<CredentialProfile> ListProfiles() const override;
  void RegisterProfile(const CredentialProfile& profile) override;
  void UnregisterProfile(const std::string& name) override;
  void RenameProfile(const std::string& oldName, const std::string& newName, bool force = false) override;
  void CopyProfile(const std::string& fromName, const std::string& toName, bool force = false) override;
};

/// An entry of the account store as the older API sees it: a profile by display name.
class ProfileSettingsBase {
public:
  virtual ~ProfileSettingsBase() = default;

  std::string Name;

  /// The entry of "RegisteredAccounts" with that display name; an argument error when there is none.
  static ObjectSettings LoadCredentialsProfile(const std::string& name);
};

/// An account-store entry of basic credentials: "ProfileType" "Orvel" with an access key and a secret key.
class OrvelCredentialsProfile : public ProfileSettingsBase {
public:
  OrvelCredentialsProfile(std::string name, std::shared_ptr<BasicOrvelCredentials> credentials);

  std::shared_ptr<BasicOrvelCredentials> Credentials;

  /// False for an entry of another type; an entry that claims to hold keys and lacks one is logged and false.
  static bool CanCreateFrom(const std::string& name);
  static bool CanCreateFrom(const ObjectSettings* entry);
  /// Throws an argument error for an entry that holds no basic credentials.
  static OrvelCredentialsProfile LoadFrom(const std::string& name);
  static OrvelCredentialsProfile LoadFrom(const ObjectSettings* entry);
  /// Throws `Engine::FormatError` for a missing access or secret key.
  static void Validate(const std::string& name);
  static void Validate(const ObjectSettings& entry);

  /// Stores the profile, reusing the entry of its name; returns the entry's unique key.
  std::string Persist() const;
  static std::string Persist(const std::string& name, const std::string& accessKey, const std::string& secretKey);
};

/// The older view of the account store: basic credentials by display name.
namespace ProfileManager {
bool IsAvailable();
bool IsProfileKnown(const std::string& name);
/// Fills the settings with the first entry whose display name equals the name, ignoring case; false when none does.
bool ReadProfileSettings(ObjectSettings& settings, const std::string& name);
/// Whether the entry holds basic credentials; logs and answers false when it claims to but lacks keys.
bool CanCreateFrom(const std::string& name);
std::shared_ptr<BasicOrvelCredentials> GetOrvelCredentials(const std::string& name);
/// Throws `OrvelClientException` when no entry has that name, or when it holds neither keys nor a SAML role.
CredentialProfile GetProfile(const std::string& name);
std::optional<CredentialProfile> TryGetProfile(const std::string& name);
/// Registers or updates the entry; returns its unique key.
std::string RegisterProfile(const std::string& name, const std::string& accessKey, const std::string& secretKey);
void UnregisterProfile(const std::string& name);
std::vector<std::string> ListProfileNames();
} // namespace ProfileManager

} // namespace Orvel::Runtime
