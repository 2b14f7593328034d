#include "sdk/runtime/credentials/stored_profile_credentials.h"

#include "engine/core/errors.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/credentials/account_store.h"
#include "sdk/runtime/credentials/credentials_factory.h"
#include "sdk/runtime/credentials/shared_credentials_file.h"
#include "sdk/runtime/util/logger.h"

#include <cstdlib>

namespace Orvel::Runtime {

namespace {

std::shared_ptr<Logger> ProfileLog() {
  return Logger::For<StoredProfileOrvelCredentials>();
}

std::optional<std::filesystem::path> ExistingCredentialsFile(const std::filesystem::path& candidate) {
  std::error_code error;
  if (std::filesystem::is_directory(candidate, error)) {
    const auto inside = candidate / StoredProfileCredentials::DefaultSharedCredentialFilename;
    if (std::filesystem::is_regular_file(inside, error)) return inside;
    return std::nullopt;
  }
  if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  return std::nullopt;
}

bool ValidCredentialsExistInSharedFile(const std::optional<std::string>& location, const std::string& name) {
  const auto file = StoredProfileCredentials::ResolveSharedCredentialFileLocation(location);
  if (!file) {
    ProfileLog()->InfoFormat("Credentials file not found {0}.", location.value_or(""));
    return false;
  }
  bool valid = false;
  try {
    const auto profile = SharedCredentialsFile(*file).TryGetProfile(name);
    valid = profile && profile->CanCreateOrvelCredentials();
  } catch (const Engine::FormatError&) {
    valid = false;
  }
  if (!valid)
    ProfileLog()->InfoFormat("Credentials file {0} does not contain a valid profile named {1}.", file->string(), name);
  return valid;
}

} // namespace

StoredProfileOrvelCredentials::StoredProfileOrvelCredentials()
    : StoredProfileOrvelCredentials(OrvelConfigs::OrvelProfileName().value_or(""),
                                    OrvelConfigs::OrvelProfilesLocation()) {}

StoredProfileOrvelCredentials::StoredProfileOrvelCredentials(const std::string& name,
                                                             std::optional<std::string> location)
    : profileName(name.empty() ? std::string(StoredProfileCredentials::DEFAULT_PROFILE_NAME) : name) {
  if (location.value_or("").empty() && ProfileManager::IsAvailable() && ProfileManager::IsProfileKnown(profileName) &&
      ProfileManager::CanCreateFrom(profileName)) {
    wrappedCredentials = ProfileManager::GetOrvelCredentials(profileName);
    ProfileLog()->InfoFormat("Credentials found using account name {0} and looking in SDK account store.", profileName);
  } else if (const auto file = StoredProfileCredentials::ResolveSharedCredentialFileLocation(location)) {
    SharedCredentialsFile shared(*file);
    if (const auto profile = shared.TryGetProfile(profileName)) {
      wrappedCredentials = OrvelCredentialsFactory::TryGetOrvelCredentials(*profile, &shared);
      if (wrappedCredentials) {
        ProfileLog()->InfoFormat("Credentials found using account name {0} and looking in {1}.", profileName,
                                 file->string());
      }
    }
    profilesLocation = file->string();
  }
  if (!wrappedCredentials) {
    throw Engine::ArgumentError("The application configuration does not contain credentials information. Either add "
                                "the OrvelAccessKey and OrvelSecretKey properties or the OrvelProfileName property.");
  }
}

bool StoredProfileOrvelCredentials::CanCreateFrom(const std::string& name, const std::optional<std::string>& location) {
  if (location.value_or("").empty() && ProfileManager::IsProfileKnown(name)) return ProfileManager::CanCreateFrom(name);
  return ValidCredentialsExistInSharedFile(location, name);
}

bool StoredProfileOrvelCredentials::IsProfileKnown(const std::string& name,
                                                   const std::optional<std::string>& location) {
  if (location.value_or("").empty() && ProfileManager::IsProfileKnown(name)) return true;
  return ValidCredentialsExistInSharedFile(location, name);
}

std::optional<std::filesystem::path>
StoredProfileCredentials::ResolveSharedCredentialFileLocation(const std::optional<std::string>& location) {
  const auto log = ProfileLog();
  if (!location.value_or("").empty()) {
    if (const auto found = ExistingCredentialsFile(*location)) {
      log->InfoFormat("Credentials file found at supplied location: {0}", found->string());
      return found;
    }
  }
  if (const auto configured = OrvelConfigs::OrvelProfilesLocation(); !configured.value_or("").empty()) {
    if (const auto found = ExistingCredentialsFile(*configured)) {
      log->InfoFormat("Credentials file found using application configuration setting: {0}", found->string());
      return found;
    }
  }
  const auto relative = std::filesystem::path(SdkFolderName) / DefaultSharedCredentialFilename;
  const std::pair<std::string_view, bool> variables[] = {
      {SHARED_CREDENTIALS_FILE_ENVVAR, false}, {"HOME", true}, {"USERPROFILE", true}};
  for (const auto& [variable, joined] : variables) {
    const char* value = std::getenv(std::string(variable).c_str());
    if (!value || !*value) continue;
    const auto candidate = joined ? std::filesystem::path(value) / relative : std::filesystem::path(value);
    if (const auto found = ExistingCredentialsFile(candidate)) {
      log->InfoFormat("Credentials file found using environment variable '{0}': {1}", variable, found->string());
      return found;
    }
  }
  // The user-profile folder is the home directory on this platform, probed above.
  log->InfoFormat("No credentials file found using location probing.");
  return std::nullopt;
}

std::shared_ptr<StoredProfileOrvelCredentials>
StoredProfileCredentials::GetProfile(const std::string& name, const std::optional<std::string>& location) {
  if (StoredProfileOrvelCredentials::CanCreateFrom(name, location)) {
    return std::make_shared<StoredProfileOrvelCredentials>(name, location);
  }
  throw Engine::ArgumentError("Profile " + name + " was not found in the SDK credential store" +
                              (location ? " or at location '" + *location + "'." : ""));
}

} // namespace Orvel::Runtime
