#include "sdk/runtime/credentials/credential_profile.h"

#include "engine/core/enum_names.h"
#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "sdk/runtime/credentials/credentials_factory.h"
#include "sdk/runtime/util/hashing.h"

#include <algorithm>

namespace Orvel::Runtime {

namespace {

using Options = CredentialProfileOptions;

struct TypeRow {
  CredentialProfileType type;
  std::set<std::string> options;
  std::string_view description;
};

/// Each type and the exact set of options that tells it, in the order that detection walks.
const std::vector<TypeRow>& TypeTable() {
  using enum CredentialProfileType;
  static const std::vector<TypeRow> table = {
      {AssumeRole, {"RoleRef", "SourceProfile"}, "Assume Role"},
      {AssumeRoleCredentialSource, {"RoleRef", "CredentialSource"}, "Assume Role with a credential source"},
      {AssumeRoleExternal, {"ExternalID", "RoleRef", "SourceProfile"}, "Assume Role"},
      {AssumeRoleExternalMFA, {"ExternalID", "MfaSerial", "RoleRef", "SourceProfile"}, "Assume Role"},
      {AssumeRoleMFA, {"MfaSerial", "RoleRef", "SourceProfile"}, "Assume Role"},
      {Basic, {"AccessKey", "SecretKey"}, "Basic"},
      {SAMLRole, {"EndpointName", "RoleRef"}, "SAML"},
      {SAMLRoleUserIdentity, {"EndpointName", "RoleRef", "UserIdentity"}, "SAML"},
      {Session, {"AccessKey", "SecretKey", "Token"}, "Session"},
      {CredentialProcess, {"CredentialProcess"}, "CredentialProcess"},
      {AssumeRoleWithWebIdentity, {"RoleRef", "WebIdentityTokenFile"}, "Assume Role with OIDC Web Identity"},
      {AssumeRoleWithWebIdentitySessionName,
       {"RoleRef", "RoleSessionName", "WebIdentityTokenFile"},
       "Assume Role with OIDC Web Identity"},
      {AssumeRoleSessionName, {"RoleRef", "SourceProfile", "RoleSessionName"}, "Assume Role"},
      {AssumeRoleCredentialSourceSessionName,
       {"RoleRef", "CredentialSource", "RoleSessionName"},
       "Assume Role with a credential source"},
      {AssumeRoleExternalSessionName, {"ExternalID", "RoleRef", "SourceProfile", "RoleSessionName"}, "Assume Role"},
      {AssumeRoleExternalMFASessionName,
       {"ExternalID", "MfaSerial", "RoleRef", "SourceProfile", "RoleSessionName"},
       "Assume Role"},
      {AssumeRoleMFASessionName, {"MfaSerial", "RoleRef", "SourceProfile", "RoleSessionName"}, "Assume Role"},
  };
  return table;
}

bool Present(const Options::Text& value) {
  return value && !value->empty();
}

} // namespace

bool LessKey::operator()(std::string_view a, std::string_view b) const {
  return Engine::Text::LessIgnoreCase()(a, b);
}

const std::array<Options::Field, 13>& Options::Fields() {
  static const std::array<Field, 13> fields = {{
      {"AccessKey", &Options::AccessKey},
      {"CredentialProcess", &Options::CredentialProcess},
      {"CredentialSource", &Options::CredentialSource},
      {"EndpointName", &Options::EndpointName},
      {"ExternalID", &Options::ExternalID},
      {"MfaSerial", &Options::MfaSerial},
      {"RoleRef", &Options::RoleRef},
      {"RoleSessionName", &Options::RoleSessionName},
      {"SecretKey", &Options::SecretKey},
      {"SourceProfile", &Options::SourceProfile},
      {"Token", &Options::Token},
      {"UserIdentity", &Options::UserIdentity},
      {"WebIdentityTokenFile", &Options::WebIdentityTokenFile},
  }};
  return fields;
}

bool Options::IsEmpty() const {
  return std::ranges::none_of(Fields(), [&](const Field& field) { return Present(this->*field.Member); });
}

int32_t Options::GetHashCode() const {
  int32_t hash = 0;
  for (const auto& field : Fields())
    hash = Hashing::Hash(hash, (this->*field.Member).value_or(""));
  return hash;
}

std::string Options::ToString() const {
  std::vector<std::string> shown;
  for (const auto& field : Fields()) {
    if (field.Name == "CredentialSource") continue;
    const bool secret = field.Name == "SecretKey" || field.Name == "Token";
    shown.push_back(std::string(field.Name) + "=" + (secret ? "XXXXX" : (this->*field.Member).value_or("")));
  }
  return "[" + Engine::Text::Join(shown, ", ") + "]";
}

std::optional<CredentialProfileType> CredentialProfileTypeDetector::DetectProfileType(const Options& options) {
  const auto names = GetPropertyNames(options);
  for (const auto& row : TypeTable()) {
    if (row.options == names) return row.type;
  }
  return std::nullopt;
}

std::set<std::string> CredentialProfileTypeDetector::GetPropertyNames(const Options& options) {
  std::set<std::string> names;
  for (const auto& field : Options::Fields()) {
    if (Present(options.*field.Member)) names.emplace(field.Name);
  }
  return names;
}

std::set<std::string> CredentialProfileTypeDetector::GetPropertiesForProfileType(CredentialProfileType type) {
  return TypeTable().at(size_t(type)).options;
}

std::string CredentialProfileTypeDetector::GetUserFriendlyCredentialType(CredentialProfileType type) {
  return std::string(TypeTable().at(size_t(type)).description);
}

CredentialProfile::CredentialProfile(std::string name, CredentialProfileOptions options)
    : name(std::move(name)), options(std::move(options)) {
  if (this->name.empty()) throw Engine::ArgumentError("Name must not be null or empty. (Parameter 'name')");
}

std::optional<CredentialProfileType> CredentialProfile::ProfileType() const {
  return CredentialProfileTypeDetector::DetectProfileType(options);
}

bool CredentialProfile::IsCallbackRequired() const {
  const auto type = ProfileType();
  return type && std::ranges::find(OrvelCredentialsFactory::CallbackProfileTypes, *type) !=
                     OrvelCredentialsFactory::CallbackProfileTypes.end();
}

std::string CredentialProfile::CredentialDescription() const {
  const auto type = ProfileType();
  return type ? CredentialProfileTypeDetector::GetUserFriendlyCredentialType(*type) : "";
}

std::shared_ptr<OrvelCredentials> CredentialProfile::GetOrvelCredentials(const ICredentialProfileSource* source,
                                                                         bool nonCallbackOnly) const {
  return OrvelCredentialsFactory::GetOrvelCredentials(*this, source, nonCallbackOnly);
}

bool CredentialProfile::operator==(const CredentialProfile& other) const {
  const auto regionName = [](const auto& region) { return region ? region->SystemName : std::string(); };
  return name == other.name && options == other.options && regionName(Region) == regionName(other.Region) &&
         UniqueKey == other.UniqueKey && EndpointDiscoveryEnabled == other.EndpointDiscoveryEnabled &&
         StorageUseRefRegion == other.StorageUseRefRegion &&
         TokenServiceRegionalEndpoints == other.TokenServiceRegionalEndpoints &&
         StorageRegionalEndpoint == other.StorageRegionalEndpoint && RetryMode == other.RetryMode &&
         MaxAttempts == other.MaxAttempts && Properties == other.Properties;
}

std::string CredentialProfile::ToString() const {
  std::vector<std::string> properties;
  for (const auto& [key, value] : Properties)
    properties.push_back(key + "=" + value);
  const auto type = ProfileType();
  return "[Name=" + name + ",Options = " + options.ToString() + ",Region = " + (Region ? Region->SystemName : "") +
         ",Properties = {" + Engine::Text::Join(properties, ",") +
         "},ProfileType = " + (type ? Engine::EnumName(*type) : "") + ",UniqueKey = " + UniqueKey.value_or("") +
         ",CanCreateOrvelCredentials = " + (CanCreateOrvelCredentials() ? "True" : "False") +
         ",RetryMode= " + (RetryMode ? Engine::EnumName(*RetryMode) : "") +
         ",MaxAttempts= " + (MaxAttempts ? std::to_string(*MaxAttempts) : "") + "]";
}

CredentialProfilePropertyMapping::CredentialProfilePropertyMapping(
    std::map<std::string, std::optional<std::string>> mapping)
    : nameMapping(std::move(mapping)) {
  const bool exact =
      nameMapping.size() == Options::Fields().size() &&
      std::ranges::all_of(Options::Fields(), [&](const auto& f) { return nameMapping.contains(std::string(f.Name)); });
  if (!exact) {
    throw Engine::ArgumentError("The nameMapping Dictionary must contain a name mapping for each ProfileOptions "
                                "property, and no additional keys. (Parameter 'nameMapping')");
  }
}

CredentialProfileOptions CredentialProfilePropertyMapping::ExtractOptions(KeyMap& keys) const {
  CredentialProfileOptions options;
  for (const auto& field : Options::Fields()) {
    const auto& key = nameMapping.at(std::string(field.Name));
    if (!key) continue;
    if (const auto found = keys.find(*key); found != keys.end()) {
      options.*field.Member = found->second;
      keys.erase(found);
    }
  }
  return options;
}

KeyMap CredentialProfilePropertyMapping::CombineOptions(const CredentialProfileOptions& options) const {
  KeyMap keys;
  for (const auto& field : Options::Fields()) {
    const auto& key = nameMapping.at(std::string(field.Name));
    if (key && Present(options.*field.Member)) keys[*key] = *(options.*field.Member);
  }
  return keys;
}

bool CredentialProfilePropertyMapping::IsOptionKey(std::string_view key) const {
  return std::ranges::any_of(nameMapping, [&](const auto& entry) {
    return entry.second && Engine::Text::EqualsIgnoreCase(*entry.second, key);
  });
}

std::optional<std::string> CredentialProfileUtils::GetProperty(const CredentialProfile& profile,
                                                               const std::string& name) {
  const auto found = profile.Properties.find(name);
  if (found == profile.Properties.end()) return std::nullopt;
  return found->second;
}

void CredentialProfileUtils::SetProperty(CredentialProfile& profile, const std::string& name, std::string value) {
  profile.Properties[name] = std::move(value);
}

const std::map<std::string, std::string>& CredentialProfileUtils::GetProperties(const CredentialProfile& profile) {
  return profile.Properties;
}

std::optional<std::string> CredentialProfileUtils::GetUniqueKey(const CredentialProfile& profile) {
  return profile.UniqueKey;
}

void CredentialProfileUtils::SetUniqueKey(CredentialProfile& profile, const std::string& key) {
  const auto parsed = ParseGuid(key);
  if (!parsed) throw Engine::FormatError("The unique key '" + key + "' is not a GUID.");
  profile.UniqueKey = parsed;
}

void CredentialProfileUtils::EnsureUniqueKeyAssigned(CredentialProfile& profile, ICredentialProfileStore& store) {
  if (profile.UniqueKey) return;
  profile.UniqueKey = NewGuid();
  store.RegisterProfile(profile);
}

std::optional<CredentialProfileType> CredentialProfileUtils::GetProfileType(const CredentialProfile& profile) {
  return profile.ProfileType();
}

bool CredentialProfileUtils::IsCallbackRequired(const CredentialProfile& profile) {
  return profile.IsCallbackRequired();
}

std::string NewGuid() {
  return Engine::Random::Uuid();
}

std::optional<std::string> ParseGuid(std::string_view text) {
  std::string hex;
  auto trimmed = Engine::Text::Trim(text);
  if (trimmed.size() >= 2 &&
      ((trimmed.front() == '{' && trimmed.back() == '}') || (trimmed.front() == '(' && trimmed.back() == ')'))) {
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  }
  const bool hyphens = trimmed.size() == 36;
  if (!hyphens && trimmed.size() != 32) return std::nullopt;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (c != '-') return std::nullopt;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    hex += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

} // namespace Orvel::Runtime
