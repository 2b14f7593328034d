#include "sdk/runtime/credentials/shared_credentials_file.h"

#include "engine/core/enum_names.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/util/logger.h"

#include <algorithm>
#include <cstdlib>

namespace Orvel::Runtime {

namespace {

const std::string ProfileGuidKey = "profile_guid";
const std::string RegionKey = "region";
const std::string EndpointDiscoveryKey = "endpoint_discovery_enabled";
const std::string TokenServiceRegionalEndpointsKey = "token_service_regional_endpoints";
const std::string StorageUseRefRegionKey = "storage_use_ref_region";
const std::string StorageRegionalEndpointKey = "storage_regional_endpoint";
const std::string RetryModeKey = "retry_mode";
const std::string MaxAttemptsKey = "max_attempts";

std::shared_ptr<Logger> FileLog() {
  return Logger::For<SharedCredentialsFile>();
}

std::optional<bool> ParseBool(std::string_view text) {
  const auto trimmed = Engine::Text::Trim(text);
  if (Engine::Text::EqualsIgnoreCase(trimmed, "true")) return true;
  if (Engine::Text::EqualsIgnoreCase(trimmed, "false")) return false;
  return std::nullopt;
}

template <class E>
std::optional<E> ParseEnum(std::string_view text, std::initializer_list<E> values) {
  for (const E value : values) {
    if (Engine::Text::EqualsIgnoreCase(Engine::Text::Trim(text), Engine::EnumName(value))) return value;
  }
  return std::nullopt;
}

template <class E>
std::string LowerName(E value) {
  return Engine::Text::ToLower(Engine::EnumName(value));
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

/// A name, key or value that would change the file's form when written as it is.
void CheckWritable(const std::string& profile, std::string_view key, std::string_view value) {
  if (HasLineBreak(profile) || HasLineBreak(key) || HasLineBreak(value)) {
    throw Engine::ArgumentError("Unable to update profile " + Engine::Text::Replace(profile, "\n", " ") +
                                ". Names, keys and values cannot contain line breaks.");
  }
  if (key.find('=') != std::string_view::npos) {
    throw Engine::ArgumentError("Unable to update profile " + profile + ". The key " + std::string(key) +
                                " cannot contain '='.");
  }
  // A line is read as a section or a comment by its first visible character.
  const std::string_view shown = Engine::Text::Trim(key);
  if (!shown.empty() && (shown.front() == '[' || shown.front() == ';' || shown.front() == '#')) {
    throw Engine::ArgumentError("Unable to update profile " + profile + ". The key \"" + std::string(key) +
                                "\" cannot start with '[', ';' or '#'.");
  }
}

} // namespace

std::filesystem::path HomeDirectory() {
  for (const char* name : {"HOME", "USERPROFILE"}) {
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return std::filesystem::current_path();
}

SharedCredentialsFile::SharedCredentialsFile(std::optional<std::filesystem::path> path)
    : filePath(path ? *path
               : !OrvelConfigs::OrvelProfilesLocation().value_or("").empty()
                   ? std::filesystem::path(*OrvelConfigs::OrvelProfilesLocation())
                   : DefaultFilePath()) {
  Refresh();
}

std::filesystem::path SharedCredentialsFile::DefaultDirectory() {
  return HomeDirectory() / SdkFolderName;
}

std::filesystem::path SharedCredentialsFile::DefaultFilePath() {
  return DefaultDirectory() / "credentials";
}

const std::set<std::string, LessKey>& SharedCredentialsFile::ReservedKeys() {
  // "credential_process" is an option, and is read and written as one.
  static const std::set<std::string, LessKey> keys = {ProfileGuidKey,         RegionKey,
                                                      EndpointDiscoveryKey,   TokenServiceRegionalEndpointsKey,
                                                      StorageUseRefRegionKey, StorageRegionalEndpointKey,
                                                      RetryModeKey,           MaxAttemptsKey};
  return keys;
}

const CredentialProfilePropertyMapping& SharedCredentialsFile::PropertyMapping() {
  const std::string prefix(SharedFileKeyPrefix);
  static const CredentialProfilePropertyMapping mapping({
      {"AccessKey", prefix + "_access_key_id"},
      {"CredentialSource", "credential_source"},
      {"EndpointName", std::nullopt},
      {"ExternalID", "external_id"},
      {"MfaSerial", "mfa_serial"},
      {"RoleRef", "role_ref"},
      {"RoleSessionName", "role_session_name"},
      {"SecretKey", prefix + "_secret_access_key"},
      {"SourceProfile", "source_profile"},
      {"Token", prefix + "_session_token"},
      {"UserIdentity", std::nullopt},
      {"CredentialProcess", "credential_process"},
      {"WebIdentityTokenFile", "web_identity_token_file"},
  });
  return mapping;
}

void SharedCredentialsFile::Refresh() const {
  credentialsFile = std::make_unique<ProfileIniFile>(filePath, false);
  const auto config = filePath.parent_path() / ConfigFileName;
  if (std::filesystem::is_regular_file(config)) {
    configFile = std::make_unique<ProfileIniFile>(config, true);
  } else {
    configFile.reset();
  }
}

std::optional<KeyMap> SharedCredentialsFile::MergedSection(const std::string& name) const {
  auto fromCredentials = credentialsFile->TryGetSection(name);
  std::optional<KeyMap> fromConfig;
  if (configFile) {
    configFile->ProfileMarkerRequired = name != DefaultProfileName;
    fromConfig = configFile->TryGetSection(name);
  }
  if (!fromConfig) return fromCredentials;
  if (!fromCredentials) return fromConfig;
  for (auto& [key, value] : *fromCredentials)
    (*fromConfig)[key] = value;
  return fromConfig;
}

std::optional<CredentialProfile> SharedCredentialsFile::ReadProfile(const std::string& name,
                                                                    bool requireSupportedType) const {
  auto keys = MergedSection(name);
  if (!keys) return std::nullopt;
  auto options = PropertyMapping().ExtractOptions(*keys);
  KeyMap reserved;
  std::map<std::string, std::string> properties;
  for (auto& [key, value] : *keys) {
    if (ReservedKeys().contains(key)) {
      reserved[key] = value;
    } else {
      properties[key] = value;
    }
  }

  CredentialProfile profile(name, std::move(options));
  const auto invalid = [&](const std::string& key, std::string_view message) {
    FileLog()->InfoFormat(message, reserved[key], key, name);
    return std::nullopt;
  };
  const auto value = [&](const std::string& key) -> const std::string* {
    const auto found = reserved.find(key);
    return found == reserved.end() ? nullptr : &found->second;
  };
  if (const auto* text = value(ProfileGuidKey)) {
    profile.UniqueKey = ParseGuid(*text);
    if (!profile.UniqueKey) return invalid(ProfileGuidKey, "Invalid value {0} for {1} in profile {2}. GUID expected.");
  }
  if (const auto* text = value(RegionKey)) profile.Region = RegionEndpoint::GetBySystemName(*text);
  if (const auto* text = value(EndpointDiscoveryKey)) {
    profile.EndpointDiscoveryEnabled = ParseBool(*text);
    if (!profile.EndpointDiscoveryEnabled) {
      return invalid(EndpointDiscoveryKey,
                     "Invalid value {0} for {1} in profile {2}. A boolean true/false is expected.");
    }
  }
  using Regional = TokenServiceRegionalEndpointsValue;
  if (const auto* text = value(TokenServiceRegionalEndpointsKey)) {
    profile.TokenServiceRegionalEndpoints = ParseEnum(*text, {Regional::Legacy, Regional::Regional});
    if (!profile.TokenServiceRegionalEndpoints) {
      return invalid(TokenServiceRegionalEndpointsKey,
                     "Invalid value {0} for {1} in profile {2}. A string regional/legacy is expected.");
    }
  }
  if (const auto* text = value(StorageUseRefRegionKey)) {
    profile.StorageUseRefRegion = ParseBool(*text);
    if (!profile.StorageUseRefRegion) return std::nullopt;
  }
  using Storage = StorageRegionalEndpointValue;
  if (const auto* text = value(StorageRegionalEndpointKey)) {
    profile.StorageRegionalEndpoint = ParseEnum(*text, {Storage::Legacy, Storage::Regional});
    if (!profile.StorageRegionalEndpoint) {
      return invalid(StorageRegionalEndpointKey,
                     "Invalid value {0} for {1} in profile {2}. A string regional/legacy is expected.");
    }
  }
  if (const auto* text = value(RetryModeKey)) {
    profile.RetryMode =
        ParseEnum(*text, {RequestRetryMode::Legacy, RequestRetryMode::Standard, RequestRetryMode::Adaptive});
    if (!profile.RetryMode)
      return invalid(RetryModeKey,
                     "Invalid value {0} for {1} in profile {2}. A string legacy/standard/adaptive is expected.");
  }
  if (const auto* text = value(MaxAttemptsKey)) {
    const auto attempts = Engine::Text::ParseNumber<int>(Engine::Text::Trim(*text));
    if (!attempts || *attempts <= 0)
      return invalid(MaxAttemptsKey, "Invalid value {0} for {1} in profile {2}. A positive integer is expected.");
    profile.MaxAttempts = attempts;
  }
  profile.Properties = std::move(properties);
  profile.CredentialProfileStore = const_cast<SharedCredentialsFile*>(this);

  const auto type = profile.ProfileType();
  if (requireSupportedType && type &&
      (*type == CredentialProfileType::SAMLRole || *type == CredentialProfileType::SAMLRoleUserIdentity)) {
    FileLog()->InfoFormat("The profile type {0} is not supported by SharedCredentialsFile.", Engine::EnumName(*type));
    return std::nullopt;
  }
  return profile;
}

std::optional<CredentialProfile> SharedCredentialsFile::TryGetProfile(const std::string& name) const {
  Refresh();
  return ReadProfile(name, true);
}

std::optional<ProfileClientSettings> SharedCredentialsFile::TryGetClientSettings(const std::string& name) const {
  Refresh();
  const auto profile = ReadProfile(name, false);
  if (!profile) return std::nullopt;
  return ProfileClientSettings{.RetryMode = profile->RetryMode,
                               .MaxAttempts = profile->MaxAttempts,
                               .EndpointDiscoveryEnabled = profile->EndpointDiscoveryEnabled};
}

std::vector<CredentialProfile> SharedCredentialsFile::ListProfiles() const {
  Refresh();
  std::vector<std::string> names = credentialsFile->ListSectionNames();
  if (configFile) {
    configFile->ProfileMarkerRequired = false;
    for (auto& name : configFile->ListSectionNames())
      names.push_back(std::move(name));
  }
  std::vector<CredentialProfile> profiles;
  std::set<std::string> seen;
  for (const auto& name : names) {
    if (!seen.insert(name).second) continue;
    if (auto profile = ReadProfile(name, true); profile && profile->CanCreateOrvelCredentials()) {
      profiles.push_back(std::move(*profile));
    }
  }
  return profiles;
}

std::vector<std::string> SharedCredentialsFile::ListProfileNames() const {
  std::vector<std::string> names;
  for (const auto& profile : ListProfiles())
    names.push_back(profile.Name());
  return names;
}

void SharedCredentialsFile::RegisterProfile(const CredentialProfile& profile) {
  Refresh();
  const auto& name = profile.Name();
  if (!profile.CanCreateOrvelCredentials() && !profile.Options().IsEmpty()) {
    throw Engine::ArgumentError("Unable to update profile " + name +
                                ".  The CredentialProfile provided is not a valid profile.");
  }
  if (const auto type = profile.ProfileType();
      type && (*type == CredentialProfileType::SAMLRole || *type == CredentialProfileType::SAMLRoleUserIdentity)) {
    const auto typeName = Engine::EnumName(*type);
    throw Engine::ArgumentError("Unable to update profile " + name + ". The CredentialProfile object provided " +
                                "represents a " + typeName + " profile but SharedCredentialsFile does not support " +
                                "the " + typeName + " profile type.");
  }

  std::vector<std::string> reservedUsed;
  for (const auto& [key, value] : profile.Properties) {
    if (ReservedKeys().contains(key)) reservedUsed.push_back(key);
  }
  if (!reservedUsed.empty()) {
    throw Engine::ArgumentError("The profile properties cannot contain reserved names as keys: " +
                                Engine::Text::Join(reservedUsed, " or "));
  }
  for (const auto& [key, value] : profile.Properties) {
    if (PropertyMapping().IsOptionKey(key)) {
      throw Engine::ArgumentError("The profile properties dictionary cannot contain a key named " + key +
                                  " because it is in the name mapping dictionary.");
    }
  }

  auto keys = PropertyMapping().CombineOptions(profile.Options());
  if (profile.UniqueKey) keys[ProfileGuidKey] = *profile.UniqueKey;
  if (profile.Region) keys[RegionKey] = profile.Region->SystemName;
  const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  if (profile.EndpointDiscoveryEnabled) keys[EndpointDiscoveryKey] = flag(*profile.EndpointDiscoveryEnabled);
  if (profile.StorageUseRefRegion) keys[StorageUseRefRegionKey] = flag(*profile.StorageUseRefRegion);
  if (profile.TokenServiceRegionalEndpoints) {
    keys[TokenServiceRegionalEndpointsKey] = LowerName(*profile.TokenServiceRegionalEndpoints);
  }
  if (profile.StorageRegionalEndpoint) keys[StorageRegionalEndpointKey] = LowerName(*profile.StorageRegionalEndpoint);
  if (profile.RetryMode) keys[RetryModeKey] = LowerName(*profile.RetryMode);
  if (profile.MaxAttempts) keys[MaxAttemptsKey] = std::to_string(*profile.MaxAttempts);
  for (const auto& [key, value] : profile.Properties)
    keys[key] = value;

  CheckWritable(name, "", "");
  for (const auto& [key, value] : keys)
    CheckWritable(name, key, value);

  credentialsFile->EditSection(name, keys);
  credentialsFile->Persist();
}

void SharedCredentialsFile::UnregisterProfile(const std::string& name) {
  Refresh();
  credentialsFile->DeleteSection(name);
  credentialsFile->Persist();
}

void SharedCredentialsFile::RenameProfile(const std::string& oldName, const std::string& newName, bool force) {
  Refresh();
  CheckWritable(newName, "", "");
  credentialsFile->RenameSection(oldName, newName, force);
  credentialsFile->Persist();
}

void SharedCredentialsFile::CopyProfile(const std::string& fromName, const std::string& toName, bool force) {
  Refresh();
  CheckWritable(toName, "", "");
  credentialsFile->CopySection(fromName, toName, force);
  if (auto keys = credentialsFile->TryGetSection(toName); keys && fromName != toName) {
    (*keys)[ProfileGuidKey] = NewGuid();
    credentialsFile->EditSection(toName, *keys);
  }
  credentialsFile->Persist();
}

} // namespace Orvel::Runtime
