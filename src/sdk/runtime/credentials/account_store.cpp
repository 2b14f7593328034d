/*
 * Stores credential profiles, each an entry of named text values, in one JSON file per settings
 * type under the user's home folder, or in process memory when that folder cannot be made. The
 * profile operations load the whole "RegisteredAccounts" collection, and those that change it edit
 * the copy and save the whole collection back, so a change that is not saved is lost. Secret
 * values are encrypted as an entry is written to JSON and decrypted as the file is loaded, so
 * entries in memory hold plain text. `UserCrypto::SetProtection` must therefore run before secrets
 * are saved to or loaded from disk. One mutex guards the state shared by the process: the
 * protection, the marks of unreadable files and the in-memory settings.
 */
#include "sdk/runtime/credentials/account_store.h"

#include "engine/core/enum_names.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/credentials/shared_credentials_file.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace Orvel::Runtime {

namespace {

// Its mutex also guards the map of `InMemorySettings`. The mutex is not recursive, so code that
// holds it must not call into `UserCrypto`.
struct Protection {
  std::mutex mutex;
  std::shared_ptr<IUserDataProtection> protection;
  // True only when the present protection passed the trial in `SetProtection`; a protection can be
  // set while this is false.
  bool available = false;
  /// Settings types whose file could not be read, to be moved aside before they are written.
  std::set<std::string> damaged;
};

// Allocated once and never destroyed, so code that runs during static destruction can still use
// it.
Protection& SharedProtection() {
  static auto& protection = *new Protection;
  return protection;
}

std::shared_ptr<Logger> StoreLog() {
  return Logger::For<SettingsCollection>();
}

// The settings type of all profiles, and so also the stem of their file name,
// "RegisteredAccounts.json".
constexpr auto RegisteredAccounts = "RegisteredAccounts";

} // namespace

// Tries the protection on a short text before publishing it, and does so outside the lock. One
// that throws is still installed but reported as unavailable; null removes the present one.
void UserCrypto::SetProtection(std::shared_ptr<IUserDataProtection> protection) {
  bool available = false;
  if (protection) {
    try {
      protection->Protect("test");
      available = true;
    } catch (...) {
    }
  }
  auto& shared = SharedProtection();
  const std::lock_guard lock(shared.mutex);
  shared.protection = std::move(protection);
  shared.available = available;
}

// Reports the outcome of the trial in `SetProtection` and does not try again. The queries of
// `ProfileManager` use it to decide whether stored profiles count at all.
bool UserCrypto::IsUserCryptAvailable() {
  auto& shared = SharedProtection();
  const std::lock_guard lock(shared.mutex);
  return shared.available;
}

// Copies the shared pointer under the lock and calls the protection after releasing it. The copy
// keeps the object alive if another thread replaces it meanwhile, and a slow call does not hold up
// other users of the mutex.
std::string UserCrypto::Encrypt(const std::string& text) {
  auto& shared = SharedProtection();
  std::unique_lock lock(shared.mutex);
  const auto protection = shared.protection;
  lock.unlock();
  if (!protection) throw Engine::InvalidOperation("No per-user data protection is available on this platform.");
  return protection->Protect(text);
}

// Takes its own copy of the pointer as `Encrypt` does. With no protection set it throws, which
// `GetSettings` handles value by value.
std::string UserCrypto::Decrypt(const std::string& text) {
  auto& shared = SharedProtection();
  std::unique_lock lock(shared.mutex);
  const auto protection = shared.protection;
  lock.unlock();
  if (!protection) throw Engine::InvalidOperation("No per-user data protection is available on this platform.");
  return protection->Unprotect(text);
}

std::optional<std::string> ObjectSettings::Get(const std::string& name) const {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

// Null erases the name, whereas an empty string is stored as a value, so the two stay distinct for
// `Get`.
void ObjectSettings::Set(const std::string& name, std::optional<std::string> value) {
  if (value) {
    values[name] = std::move(*value);
  } else {
    values.erase(name);
  }
}

// The fallback stands in only for a missing name. A stored empty string comes back as it is, which
// is why `Validate` tests for emptiness.
std::string ObjectSettings::GetValueOrDefault(const std::string& name, const std::string& fallback) const {
  return Get(name).value_or(fallback);
}

// Encrypts just the values whose names `IsEncrypted` lists; names and other values are written in
// plain text. Throws when a listed value cannot be encrypted, so no half-written entry is
// returned.
Engine::Json ObjectSettings::WriteToJson() const {
  Engine::Json members = Engine::Json::object();
  for (const auto& [name, value] : values) {
    members[name] = PersistenceManager::IsEncrypted(name) ? UserCrypto::Encrypt(value) : value;
  }
  return members;
}

std::vector<std::string> ObjectSettings::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : values)
    keys.push_back(key);
  return keys;
}

// Appends without looking for an entry of the same key. `GetSettings` passes the key from the file
// so that identities survive a reload; without a key the entry gets a new GUID. Do not keep the
// reference past a later addition or removal.
ObjectSettings& SettingsCollection::NewObjectSettings(std::optional<std::string> uniqueKey) {
  return entries.emplace_back(uniqueKey.value_or(NewGuid()));
}

ObjectSettings* SettingsCollection::Find(const std::string& uniqueKey) {
  const auto found = std::ranges::find(entries, uniqueKey, &ObjectSettings::UniqueKey);
  return found == entries.end() ? nullptr : &*found;
}

// Ignores case, so "Dev" finds "dev"; with several matches the first wins. An entry without a
// "DisplayName" is compared as if its name were empty. The pointer is into this collection, so
// look it up again after a removal.
ObjectSettings* SettingsCollection::FindByDisplayName(const std::string& name) {
  const auto found = std::ranges::find_if(entries, [&](const ObjectSettings& entry) {
    return Engine::Text::EqualsIgnoreCase(entry.GetValueOrDefault("DisplayName", ""), name);
  });
  return found == entries.end() ? nullptr : &*found;
}

// Removes every entry with this key and does nothing when there is none.
void SettingsCollection::Remove(const std::string& uniqueKey) {
  std::erase_if(entries, [&](const ObjectSettings& entry) { return entry.UniqueKey() == uniqueKey; });
}

// Takes the first of the two variables that is set and not empty, else the current directory. With
// HOME as "/home/dev", profiles are in "/home/dev/.local/share/orvel/RegisteredAccounts.json". It
// is worked out anew at each call, so a changed environment moves the store.
std::filesystem::path PersistenceManager::SettingsFolder() {
  for (const char* name : {"HOME", "USERPROFILE"}) {
    if (const char* value = std::getenv(name); value && *value)
      return std::filesystem::path(value) / ".local/share/orvel";
  }
  return std::filesystem::current_path() / ".local/share/orvel";
}

// Decides both writing and reading, so the list is part of the file format. If a name were added,
// plain values already stored under it would be sent to `Decrypt`; if one were removed, its stored
// cipher text would be returned as the value. The comparison is case-sensitive.
bool PersistenceManager::IsEncrypted(const std::string& name) {
  static const std::set<std::string> names = {"OrvelAccessKey",
                                              "OrvelSecretKey",
                                              "SessionToken",
                                              "ExternalId",
                                              "MfaSerial",
                                              "SecretKeyRepository",
                                              "HostUserName",
                                              "HostPassword",
                                              "ProxyUsernameEncrypted",
                                              "ProxyPasswordEncrypted",
                                              "UserIdentity",
                                              "RoleSession"};
  return names.contains(name);
}

namespace {

std::filesystem::path FileOf(const std::string& type) {
  return PersistenceManager::SettingsFolder() / (type + ".json");
}

/// Up to six attempts a second apart.
template <class Work>
auto Retried(Work work) {
  // The sixth failure is passed on, after five pauses, so a lasting error reaches the caller about
  // five seconds late. Any exception counts as a failure, and `work` must bear being run again
  // from its start.
  for (int attempt = 1;; ++attempt) {
    try {
      return work();
    } catch (...) {
      if (attempt >= 6) throw;
      Util::OrvelSDKUtils::Sleep(std::chrono::milliseconds(1000));
    }
  }
}

/// Makes the settings folder, private to its user. When that fails, settings are kept in memory only.
bool InMemoryOnly() {
  const auto folder = PersistenceManager::SettingsFolder();
  std::error_code error;
  // An existing folder is used as it is; only one made below has its permissions set. The error
  // codes keep these calls from throwing, and a failure to set permissions does not change the
  // answer.
  if (std::filesystem::is_directory(folder, error)) return false;
  if (std::filesystem::create_directories(folder, error)) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    return false;
  }
  static std::atomic<bool> told = false;
  // The exchange lets one caller log the fallback, however many threads and calls come here.
  if (!told.exchange(true)) {
    StoreLog()->Error(nullptr,
                      "Unable to initialize 'PersistenceManager'. Falling back to 'InMemoryPersistenceManager'.");
  }
  return true;
}

// Callers must hold the mutex of `SharedProtection` for as long as they use the map or an iterator
// into it. Like that object, it is never destroyed.
std::map<std::string, SettingsCollection>& InMemorySettings() {
  static auto& settings = *new std::map<std::string, SettingsCollection>;
  return settings;
}

} // namespace

// Returns a copy that the caller may change freely; nothing is stored until `SaveSettings`.
// Failures to read or parse are logged rather than thrown, and give an empty collection.
SettingsCollection PersistenceManager::GetSettings(const std::string& type) {
  if (InMemoryOnly()) {
    const std::lock_guard lock(SharedProtection().mutex);
    const auto found = InMemorySettings().find(type);
    return found != InMemorySettings().end() ? found->second : SettingsCollection(type);
  }
  SettingsCollection settings(type);
  const auto path = FileOf(type);
  try {
    // Only the reading is retried. Parsing comes after it, since the same text would fail in the
    // same way each time.
    const auto text = Retried([&] { return Engine::Files::Read(path); });
    // No text means there is no file yet: an empty collection, with no mark of damage.
    if (!text) return settings;
    const auto json = Engine::ParseJson(*text);
    // Thrown to the handler below, so a well-formed document of another kind, such as an array, is
    // treated like text that does not parse.
    if (!json.is_object()) throw Engine::FormatError("The settings file " + path.string() + " is not a JSON object.");
    for (const auto& [key, members] : json.items()) {
      auto& entry = settings.NewObjectSettings(key);
      for (const auto& [name, value] : members.items()) {
        // Values other than strings are passed over, and so are not in the collection when it is
        // next saved.
        if (!value.is_string()) continue;
        auto text = value.get<std::string>();
        // One value that cannot be decrypted costs only itself. A profile whose "OrvelSecretKey"
        // fails here is still found by name, but `OrvelCredentialsProfile::CanCreateFrom` answers
        // false for it because the key is missing.
        if (IsEncrypted(name)) {
          try {
            text = UserCrypto::Decrypt(text);
          } catch (...) {
            StoreLog()->Error(std::current_exception(), "Exception decrypting value for key {0}/{1}", key, name);
            continue;
          }
        }
        entry.Set(name, std::move(text));
      }
    }
  } catch (...) {
    // What was stored stays on disk: the file is moved aside before the next save writes over it.
    StoreLog()->Error(std::current_exception(), "The settings file {0} could not be read.", path.string());
    // The mark lasts until `SaveSettings` has dealt with the file, even if a later load succeeds.
    auto& shared = SharedProtection();
    const std::lock_guard lock(shared.mutex);
    shared.damaged.insert(type);
    // A fresh collection, because `settings` may already hold some of the entries read before the
    // failure.
    return SettingsCollection(type);
  }
  return settings;
}

// Writes the whole collection in place of what was stored. Unlike loading, a failure that outlasts
// the retries is thrown to the caller.
void PersistenceManager::SaveSettings(const SettingsCollection& settings) {
  // In memory the collection is kept as an object, so neither JSON nor `UserCrypto` takes part.
  if (InMemoryOnly()) {
    const std::lock_guard lock(SharedProtection().mutex);
    InMemorySettings().insert_or_assign(settings.Type(), settings);
    return;
  }
  const auto path = FileOf(settings.Type());
  Retried([&] {
    {
      // The lock ends with this block. `WriteToJson` below reaches `UserCrypto::Encrypt`, which
      // takes the same mutex, so holding it any longer would deadlock.
      auto& shared = SharedProtection();
      const std::lock_guard lock(shared.mutex);
      if (shared.damaged.contains(settings.Type())) {
        if (std::filesystem::exists(path)) Engine::Files::MoveAside(path);
        // Cleared only after the move, so that when `MoveAside` throws, the next attempt still
        // finds the mark and does not write over the file.
        shared.damaged.erase(settings.Type());
      }
    }
    // An empty collection is stored as no file, which `GetSettings` reads back as empty. Removing
    // a file that does not exist is not an error.
    if (settings.Count() == 0) {
      std::filesystem::remove(path);
      return 0;
    }
    // The document is complete before the file is replaced, so a value that cannot be encrypted
    // throws before `Replace` is reached.
    Engine::Json json = Engine::Json::object();
    for (const auto& entry : settings.Entries())
      json[entry.UniqueKey()] = entry.WriteToJson();
    Engine::Files::Replace(path, Engine::WriteJson(json), Engine::Files::Access::OwnerOnly);
    return 0;
  });
}

// Pairs each profile option with its name in the file. The stored names must agree with those in
// `IsEncrypted`: "SecretKey" is encrypted because it is stored as "OrvelSecretKey", and "Token"
// because it is stored as "SessionToken".
const CredentialProfilePropertyMapping& SdkAccountCredentialsFile::PropertyMapping() {
  static const CredentialProfilePropertyMapping mapping({
      {"AccessKey", "OrvelAccessKey"},
      {"CredentialSource", "CredentialSource"},
      {"EndpointName", "EndpointName"},
      {"ExternalID", "ExternalId"},
      {"MfaSerial", "MfaSerial"},
      {"RoleRef", "RoleRef"},
      {"RoleSessionName", "RoleSessionName"},
      {"SecretKey", "OrvelSecretKey"},
      {"SourceProfile", "SourceProfile"},
      {"Token", "SessionToken"},
      {"UserIdentity", "UserIdentity"},
      {"CredentialProcess", "credential_process"},
      {"WebIdentityTokenFile", "WebIdentityTokenFile"},
  });
  return mapping;
}

namespace {

// Turns a stored entry into a profile, or null when it has no display name. `store` is kept as a
// plain pointer, so it must outlive the profile or be cleared, as `ProfileManager::GetProfile`
// does.
std::optional<CredentialProfile> ProfileOf(const ObjectSettings& entry, ICredentialProfileStore* store) {
  KeyMap keys(entry.Values().begin(), entry.Values().end());
  const auto name = keys.contains("DisplayName") ? keys["DisplayName"] : std::string();
  if (name.empty()) return std::nullopt;
  auto options = SdkAccountCredentialsFile::PropertyMapping().ExtractOptions(keys);
  CredentialProfile profile(name, std::move(options));
  profile.UniqueKey = ParseGuid(entry.UniqueKey());
  const auto text = [&](const char* key) -> std::optional<std::string> {
    const auto found = keys.find(key);
    if (found == keys.end()) return std::nullopt;
    return found->second;
  };
  if (const auto region = text("Region")) profile.Region = RegionEndpoint::GetBySystemName(*region);
  // Keeps three states: a missing setting stays unset, "true" in any case is true, and any other
  // text is false.
  const auto flag = [](const std::optional<std::string>& value) -> std::optional<bool> {
    if (!value) return std::nullopt;
    return Engine::Text::EqualsIgnoreCase(*value, "true");
  };
  profile.EndpointDiscoveryEnabled = flag(text("EndpointDiscoveryEnabled"));
  profile.StorageUseRefRegion = flag(text("StorageUseRefRegion"));
  // Text that matches none of the three modes leaves `RetryMode` unset, where the two regional
  // settings below turn unknown text into `Legacy`.
  if (const auto mode = text("RetryMode")) {
    for (const auto value : {RequestRetryMode::Legacy, RequestRetryMode::Standard, RequestRetryMode::Adaptive}) {
      if (Engine::Text::EqualsIgnoreCase(*mode, Engine::EnumName(value))) profile.RetryMode = value;
    }
  }
  if (const auto attempts = text("MaxAttempts")) profile.MaxAttempts = Engine::Text::ParseNumber<int>(*attempts);
  using Regional = TokenServiceRegionalEndpointsValue;
  if (const auto value = text("TokenServiceRegionalEndpoints")) {
    profile.TokenServiceRegionalEndpoints =
        Engine::Text::EqualsIgnoreCase(*value, "regional") ? Regional::Regional : Regional::Legacy;
  }
  using Storage = StorageRegionalEndpointValue;
  if (const auto value = text("StorageRegionalEndpoint")) {
    profile.StorageRegionalEndpoint =
        Engine::Text::EqualsIgnoreCase(*value, "regional") ? Storage::Regional : Storage::Legacy;
  }
  // These settings have fields of their own or are derived, so they must not appear among
  // `Properties` too. A new setting written by `RegisterProfile` needs its name here and its
  // reading above.
  static const std::set<std::string, LessKey> reserved = {"DisplayName",
                                                          "ProfileType",
                                                          "Region",
                                                          "EndpointDiscoveryEnabled",
                                                          "StorageUseRefRegion",
                                                          "TokenServiceRegionalEndpoints",
                                                          "StorageRegionalEndpoint",
                                                          "RetryMode",
                                                          "MaxAttempts"};
  for (const auto& [key, value] : keys) {
    if (!reserved.contains(key)) profile.Properties[key] = value;
  }
  profile.CredentialProfileStore = store;
  return profile;
}

} // namespace

// The profile returned points back to this store, so it must not be used with that pointer once
// the store is gone.
std::optional<CredentialProfile> SdkAccountCredentialsFile::TryGetProfile(const std::string& name) const {
  auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  const auto* entry = settings.FindByDisplayName(name);
  if (!entry) return std::nullopt;
  return ProfileOf(*entry, const_cast<SdkAccountCredentialsFile*>(this));
}

// Entries that `ProfileOf` refuses, those without a display name, are left out. The profiles carry
// the same pointer to this store as those of `TryGetProfile`.
std::vector<CredentialProfile> SdkAccountCredentialsFile::ListProfiles() const {
  std::vector<CredentialProfile> profiles;
  // The collection is held here: a loop over the entries of a temporary would outlive them.
  const auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  for (const auto& entry : settings.Entries()) {
    if (auto profile = ProfileOf(entry, const_cast<SdkAccountCredentialsFile*>(this))) {
      profiles.push_back(std::move(*profile));
    }
  }
  return profiles;
}

std::vector<std::string> SdkAccountCredentialsFile::ListProfileNames() const {
  std::vector<std::string> names;
  for (const auto& profile : ListProfiles())
    names.push_back(profile.Name());
  return names;
}

// Replaces the stored settings of the profile rather than merging them. An entry with the same
// display name is reused; `profile.UniqueKey` matters only when a new entry is made.
void SdkAccountCredentialsFile::RegisterProfile(const CredentialProfile& profile) {
  // A profile that cannot create credentials is still accepted when its options are empty, so one
  // that holds only settings such as a region can be stored.
  if (!profile.CanCreateOrvelCredentials() && !profile.Options().IsEmpty()) {
    throw Engine::ArgumentError("Unable to update profile " + profile.Name() +
                                ".  The CredentialProfile provided is not a valid profile.");
  }
  auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  auto* entry = settings.FindByDisplayName(profile.Name());
  if (!entry) entry = &settings.NewObjectSettings(profile.UniqueKey);
  entry->Clear();
  for (const auto& [key, value] : PropertyMapping().CombineOptions(profile.Options()))
    entry->Set(key, value);
  for (const auto& [key, value] : profile.Properties)
    entry->Set(key, value);
  // Written after the options and properties, so these settings replace a property of the same
  // name.
  entry->Set("DisplayName", profile.Name());
  const auto type = profile.ProfileType();
  // The basic type is stored as "Orvel", the text that `OrvelCredentialsProfile::CanCreateFrom`
  // looks for. A profile without a type gets an empty string, which that test refuses, although it
  // accepts an entry with no "ProfileType" at all.
  entry->Set("ProfileType",
             type ? (*type == CredentialProfileType::Basic ? std::string("Orvel") : Engine::EnumName(*type))
                  : std::string());
  if (profile.Region) entry->Set("Region", profile.Region->SystemName);
  const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  if (profile.EndpointDiscoveryEnabled) entry->Set("EndpointDiscoveryEnabled", flag(*profile.EndpointDiscoveryEnabled));
  if (profile.StorageUseRefRegion) entry->Set("StorageUseRefRegion", flag(*profile.StorageUseRefRegion));
  if (profile.TokenServiceRegionalEndpoints) {
    entry->Set("TokenServiceRegionalEndpoints", Engine::EnumName(*profile.TokenServiceRegionalEndpoints));
  }
  if (profile.StorageRegionalEndpoint) {
    entry->Set("StorageRegionalEndpoint", Engine::EnumName(*profile.StorageRegionalEndpoint));
  }
  if (profile.RetryMode) entry->Set("RetryMode", Engine::EnumName(*profile.RetryMode));
  if (profile.MaxAttempts) entry->Set("MaxAttempts", std::to_string(*profile.MaxAttempts));
  PersistenceManager::SaveSettings(settings);
}

// An unknown name is no error and leaves the store unwritten. Removing the last profile makes
// `SaveSettings` delete the file.
void SdkAccountCredentialsFile::UnregisterProfile(const std::string& name) {
  auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  if (const auto* entry = settings.FindByDisplayName(name)) {
    settings.Remove(entry->UniqueKey());
    PersistenceManager::SaveSettings(settings);
  }
}

// Changes only the display name, so the entry keeps its unique key and its other settings. With
// `force`, a different profile that already has the new name is removed.
void SdkAccountCredentialsFile::RenameProfile(const std::string& oldName, const std::string& newName, bool force) {
  auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  auto* source = settings.FindByDisplayName(oldName);
  if (!source) throw Engine::ArgumentError("Cannot rename section. The source section " + oldName + " does not exist.");
  // Handles a change of case alone, such as "dev" to "Dev". In the other branch the search for the
  // new name would find the source itself, and then refuse the rename or, with `force`, remove the
  // profile being renamed.
  if (Engine::Text::EqualsIgnoreCase(oldName, newName)) {
    source->Set("DisplayName", newName);
  } else {
    if (const auto* target = settings.FindByDisplayName(newName)) {
      if (!force) {
        throw Engine::ArgumentError("Cannot rename section. The destination section " + newName + " already exists.");
      }
      settings.Remove(target->UniqueKey());
      // Removing the target can shift the entries, so the earlier pointer may no longer lead to
      // the source.
      source = settings.FindByDisplayName(oldName);
    }
    source->Set("DisplayName", newName);
  }
  PersistenceManager::SaveSettings(settings);
}

// The copy gets a unique key of its own and every value of the source except the display name.
void SdkAccountCredentialsFile::CopyProfile(const std::string& fromName, const std::string& toName, bool force) {
  auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  const auto* source = settings.FindByDisplayName(fromName);
  if (!source) throw Engine::ArgumentError("Cannot copy section. The source section " + fromName + " does not exist.");
  // Names that differ at most in case mean the same profile. Going on would find the source as its
  // own destination, and `force` would remove it before it was copied.
  if (Engine::Text::EqualsIgnoreCase(fromName, toName)) return;
  if (const auto* target = settings.FindByDisplayName(toName)) {
    if (!force)
      throw Engine::ArgumentError("Cannot copy section. The destination section " + toName + " already exists.");
    settings.Remove(target->UniqueKey());
  }
  // Looks the source up again after the possible removal, and copies its values because adding an
  // entry next can move the one they came from.
  const auto values = settings.FindByDisplayName(fromName)->Values();
  auto& copy = settings.NewObjectSettings();
  for (const auto& [key, value] : values)
    copy.Set(key, value);
  copy.Set("DisplayName", toName);
  PersistenceManager::SaveSettings(settings);
}

bool ProfileManager::IsAvailable() {
  return UserCrypto::IsUserCryptAvailable();
}

// Answers false when per-user encryption is unavailable, even if the profile is stored.
bool ProfileManager::IsProfileKnown(const std::string& name) {
  if (!IsAvailable()) return false;
  auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  return settings.FindByDisplayName(name) != nullptr;
}

// Writes to `settings` only on success, replacing all of it, the unique key included; on false the
// caller's object is unchanged.
bool ProfileManager::ReadProfileSettings(ObjectSettings& settings, const std::string& name) {
  if (!IsAvailable()) return false;
  auto stored = PersistenceManager::GetSettings(RegisteredAccounts);
  const auto* entry = stored.FindByDisplayName(name);
  if (!entry) return false;
  settings = *entry;
  return true;
}

// Throws `ArgumentError` both for an unknown name and when encryption is unavailable, since
// `ReadProfileSettings` answers false for either.
ObjectSettings ProfileSettingsBase::LoadCredentialsProfile(const std::string& name) {
  ObjectSettings settings("");
  if (!ProfileManager::ReadProfileSettings(settings, name)) {
    throw Engine::ArgumentError(
        Engine::Format("An Orvel credentials or SAML role profile with name '{0}' could not be found.", name));
  }
  return settings;
}

OrvelCredentialsProfile::OrvelCredentialsProfile(std::string name, std::shared_ptr<BasicOrvelCredentials> credentials)
    : Credentials(std::move(credentials)) {
  Name = std::move(name);
}

void OrvelCredentialsProfile::Validate(const ObjectSettings& entry) {
  if (entry.GetValueOrDefault("OrvelAccessKey", "").empty()) {
    throw Engine::FormatError("Missing or invalid access key value in the profile settings.");
  }
  if (entry.GetValueOrDefault("OrvelSecretKey", "").empty()) {
    throw Engine::FormatError("Missing or invalid secret key value in the profile settings.");
  }
}

// An unknown profile throws `ArgumentError`, a profile without one of its keys `FormatError`, so
// callers can tell them apart.
void OrvelCredentialsProfile::Validate(const std::string& name) {
  Validate(LoadCredentialsProfile(name));
}

// Accepts an entry whose type is "Orvel" in any case, or that has no type, provided both keys are
// present and not empty. Missing keys are logged and answered with false, not thrown.
bool OrvelCredentialsProfile::CanCreateFrom(const ObjectSettings* entry) {
  if (!entry) return false;
  const auto type = entry->Get("ProfileType");
  if (type && !Engine::Text::EqualsIgnoreCase(*type, "Orvel")) return false;
  try {
    Validate(*entry);
    return true;
  } catch (const Engine::FormatError&) {
    StoreLog()->InfoFormat(
        "Profile '{0}' indicates Orvel credential type but does not contain Orvel credential key materials",
        entry->GetValueOrDefault("DisplayName", ""));
    return false;
  }
}

bool OrvelCredentialsProfile::CanCreateFrom(const std::string& name) {
  ObjectSettings entry("");
  return ProfileManager::ReadProfileSettings(entry, name) && CanCreateFrom(&entry);
}

OrvelCredentialsProfile OrvelCredentialsProfile::LoadFrom(const ObjectSettings* entry) {
  if (!entry) throw Engine::ArgumentError("Value cannot be null. (Parameter 'os')");
  if (!CanCreateFrom(entry)) {
    throw Engine::ArgumentError(Engine::Format("Profile '{0}' does not contain Orvel credential materials",
                                               entry->GetValueOrDefault("DisplayName", "")));
  }
  // Both dereferences rely on `CanCreateFrom` having found the two keys.
  return OrvelCredentialsProfile(
      entry->GetValueOrDefault("DisplayName", ""),
      std::make_shared<BasicOrvelCredentials>(*entry->Get("OrvelAccessKey"), *entry->Get("OrvelSecretKey")));
}

OrvelCredentialsProfile OrvelCredentialsProfile::LoadFrom(const std::string& name) {
  const auto entry = LoadCredentialsProfile(name);
  return LoadFrom(&entry);
}

// Stores the access key and secret key alone. Throws `ArgumentError` when the profile has no
// credentials object or that object yields none.
std::string OrvelCredentialsProfile::Persist() const {
  const auto credentials = Credentials ? Credentials->GetCredentials() : std::nullopt;
  if (!credentials) throw Engine::ArgumentError("The profile " + Name + " has no credentials to store.");
  return Persist(Name, credentials->AccessKey(), credentials->SecretKey());
}

// Updates an entry of that name in place, without clearing it as
// `SdkAccountCredentialsFile::RegisterProfile` does, so its other settings, such as "Region",
// remain. Returns the entry's unique key, the old one for a known name.
std::string OrvelCredentialsProfile::Persist(const std::string& name, const std::string& accessKey,
                                             const std::string& secretKey) {
  auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  auto* entry = settings.FindByDisplayName(name);
  if (!entry) entry = &settings.NewObjectSettings();
  entry->Set("ProfileType", "Orvel");
  entry->Set("DisplayName", name);
  entry->Set("OrvelAccessKey", accessKey);
  entry->Set("OrvelSecretKey", secretKey);
  const auto key = entry->UniqueKey();
  PersistenceManager::SaveSettings(settings);
  return key;
}

bool ProfileManager::CanCreateFrom(const std::string& name) {
  return OrvelCredentialsProfile::CanCreateFrom(name);
}

// Gives one `OrvelClientException` for a missing profile and for one without usable keys; the log
// tells the latter apart.
std::shared_ptr<BasicOrvelCredentials> ProfileManager::GetOrvelCredentials(const std::string& name) {
  ObjectSettings entry("");
  if (!ReadProfileSettings(entry, name) || !OrvelCredentialsProfile::CanCreateFrom(&entry)) {
    throw OrvelClientException("A profile named " + name + " has not been registered or contains invalid data.");
  }
  return OrvelCredentialsProfile::LoadFrom(&entry).Credentials;
}

// Loads only basic and SAML role profiles. Any other type, or none, throws "could not be loaded",
// though `SdkAccountCredentialsFile` itself would return it. The settings are loaded twice, so a
// profile removed in between also ends in that error.
CredentialProfile ProfileManager::GetProfile(const std::string& name) {
  if (!IsAvailable() || !IsProfileKnown(name)) {
    throw OrvelClientException("A profile named " + name + " has not been registered.");
  }
  auto profile = SdkAccountCredentialsFile().TryGetProfile(name);
  const auto type = profile ? profile->ProfileType() : std::nullopt;
  if (!type || (*type != CredentialProfileType::Basic && *type != CredentialProfileType::SAMLRole &&
                *type != CredentialProfileType::SAMLRoleUserIdentity)) {
    throw OrvelClientException("A profile named " + name + " was found but could not be loaded.");
  }
  // The store that read it lasted this call only.
  profile->CredentialProfileStore = nullptr;
  return *profile;
}

// Turns only `OrvelClientException` into null; other exceptions pass through to the caller.
std::optional<CredentialProfile> ProfileManager::TryGetProfile(const std::string& name) {
  try {
    return GetProfile(name);
  } catch (const OrvelClientException&) {
    return std::nullopt;
  }
}

std::string ProfileManager::RegisterProfile(const std::string& name, const std::string& accessKey,
                                            const std::string& secretKey) {
  return OrvelCredentialsProfile::Persist(name, accessKey, secretKey);
}

void ProfileManager::UnregisterProfile(const std::string& name) {
  SdkAccountCredentialsFile().UnregisterProfile(name);
}

// Reads the names straight from the entries without building profiles, so it includes types that
// `GetProfile` refuses. Unlike `IsProfileKnown`, it does not ask whether encryption is available.
std::vector<std::string> ProfileManager::ListProfileNames() {
  std::vector<std::string> names;
  const auto settings = PersistenceManager::GetSettings(RegisteredAccounts);
  for (const auto& entry : settings.Entries()) {
    if (const auto name = entry.Get("DisplayName")) names.push_back(*name);
  }
  return names;
}

} // namespace Orvel::Runtime
