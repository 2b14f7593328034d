/*
 * Finds the process's region and its endpoint discovery setting by trying sources in a fixed
 * order. Each source does its lookup in its constructor and throws when it has no answer; the
 * fallback factories turn those exceptions into a step to the next source and cache the first
 * answer behind a mutex. A search that finds nothing is not cached, so the next call repeats it.
 * After a Reset the sources are searched again.
 */
#include "sdk/runtime/config/region_providers.h"

#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/credentials/instance_metadata.h"
#include "sdk/runtime/credentials/profile_store_chain.h"
#include "sdk/runtime/util/logger.h"

#include <cstdlib>
#include <mutex>

namespace Orvel::Runtime {

namespace {

constexpr auto StoreName = "Orvel.Runtime.CredentialProfileStoreChain";

// A name passed in wins even if it is empty; an empty Orvel_PROFILE counts as unset and gives
// "default".
std::string ProfileName(const std::optional<std::string>& given) {
  if (given) return *given;
  const char* variable = std::getenv("Orvel_PROFILE");
  return variable && *variable ? variable : "default";
}

std::shared_ptr<Logger> RegionLog() {
  return Logger::For<OrvelRegion>();
}

} // namespace

AppConfigOrvelRegion::AppConfigOrvelRegion() {
  const auto name = OrvelConfigs::OrvelRegion();
  if (name.value_or("").empty()) {
    throw Engine::InvalidOperation("The application configuration did not contain region information");
  }
  // The name is not checked against the known regions: GetBySystemName registers whatever name it
  // is given, so an unlisted one is accepted too.
  SetRegionFromName(*name);
  RegionLog()->InfoFormat("Region {0} found using {1} setting in application configuration file.", Region->SystemName,
                          "OrvelRegion");
}

EnvironmentVariableOrvelRegion::EnvironmentVariableOrvelRegion() {
  const char* value = std::getenv("Orvel_REGION");
  if (!value || !*value) {
    throw Engine::InvalidOperation("The environment variable Orvel_REGION was not set with Orvel region data.");
  }
  SetRegionFromName(value);
  RegionLog()->InfoFormat("Region found using environment variable.");
}

ProfileOrvelRegion::ProfileOrvelRegion(std::optional<std::string> profileName) {
  const auto name = ProfileName(profileName);
  const auto profile = CredentialProfileStoreChain().TryGetProfile(name);
  if (!profile) {
    throw Engine::InvalidOperation("Unable to find a profile named '" + name + "' in store " + StoreName);
  }
  // A profile without a region fails like a missing one, so the fallback moves on; only the
  // message differs.
  if (!profile->Region) {
    throw Engine::InvalidOperation("There is no Region set in the profile named '" + name + "' in store " + StoreName);
  }
  Region = profile->Region;
  RegionLog()->InfoFormat("Region found in profile '{0}' in store {1}", name, StoreName);
}

InstanceProfileOrvelRegion::InstanceProfileOrvelRegion() {
  Region = HostInstanceMetadata::Region();
  if (!Region) {
    throw Engine::InvalidOperation("Instance metadata was not available or did not contain region information.");
  }
  RegionLog()->InfoFormat("Region found using instance metadata.");
}

namespace {

struct RegionFallback {
  std::mutex mutex;
  std::shared_ptr<const RegionEndpoint> cached;
  bool cachedWithMetadata = false;
};

RegionFallback& SharedRegionFallback() {
  static auto& fallback = *new RegionFallback;
  return fallback;
}

// Makes the provider with its default arguments and turns a failure into null. Only exceptions
// derived from std::exception are absorbed; others reach the caller.
template <class Provider>
std::shared_ptr<const RegionEndpoint> Try() {
  try {
    return Provider().Region;
  } catch (const std::exception&) {
    return nullptr;
  }
}

} // namespace

std::shared_ptr<const RegionEndpoint> FallbackRegionFactory::GetRegionEndpoint(bool includeInstanceMetadata) {
  auto& fallback = SharedRegionFallback();
  // Held for the whole search, so concurrent first callers wait for one lookup. The mutex is not
  // recursive: a provider must not call GetRegionEndpoint from its constructor.
  const std::lock_guard lock(fallback.mutex);
  if (!fallback.cached) {
    for (const auto& generator :
         {&Try<AppConfigOrvelRegion>, &Try<EnvironmentVariableOrvelRegion>, &Try<ProfileOrvelRegion>}) {
      // Assigns and tests in one step: null leaves the cache empty and the loop goes on.
      if ((fallback.cached = generator())) break;
    }
    if (!fallback.cached && includeInstanceMetadata) fallback.cached = Try<InstanceProfileOrvelRegion>();
  }
  return fallback.cached;
}

void FallbackRegionFactory::Reset() {
  auto& fallback = SharedRegionFallback();
  const std::lock_guard lock(fallback.mutex);
  // Callers that already hold the region keep it alive through their own pointer.
  fallback.cached.reset();
}

EnvironmentVariableOrvelEndpointDiscoveryEnabled::EnvironmentVariableOrvelEndpointDiscoveryEnabled() {
  const std::string name = "Orvel_ENABLE_ENDPOINT_DISCOVERY";
  const char* value = std::getenv(name.c_str());
  if (!value || !*value) {
    throw Engine::InvalidOperation("The environment variable " + name + " was not set with a boolean value.");
  }
  // " TRUE " is accepted, while "1" or a value of only spaces throws, which sends GetEnabled on to
  // the profile.
  const auto text = Engine::Text::Trim(value);
  if (Engine::Text::EqualsIgnoreCase(text, "true")) {
    Enabled = true;
  } else if (Engine::Text::EqualsIgnoreCase(text, "false")) {
    Enabled = false;
  } else {
    throw Engine::InvalidOperation("The environment variable " + name + " was set with value " + value +
                                   ", but it could not be parsed as a valid boolean value.");
  }
  RegionLog()->InfoFormat("Endpoint discovery enabled found using environment variable.");
}

ProfileOrvelEndpointDiscoveryEnabled::ProfileOrvelEndpointDiscoveryEnabled(std::optional<std::string> profileName) {
  const auto name = ProfileName(profileName);
  const auto profile = CredentialProfileStoreChain().TryGetProfile(name);
  if (!profile) {
    throw Engine::InvalidOperation("Unable to find a profile named '" + name + "' in store " + StoreName);
  }
  // Tests whether the setting is present, not its value: a stored false passes and becomes the
  // answer.
  if (!profile->EndpointDiscoveryEnabled) {
    throw Engine::InvalidOperation("There is no endpoint_discovery_enabled set in the profile named '" + name +
                                   "' in store " + StoreName);
  }
  Enabled = *profile->EndpointDiscoveryEnabled;
  RegionLog()->InfoFormat("endpoint_discovery_enabled found in profile '{0}' in store {1}", name, StoreName);
}

namespace {

struct DiscoveryFallback {
  std::mutex mutex;
  std::optional<bool> cached;
};

DiscoveryFallback& SharedDiscovery() {
  static auto& fallback = *new DiscoveryFallback;
  return fallback;
}

} // namespace

std::optional<bool> FallbackEndpointDiscoveryEnabledFactory::GetEnabled() {
  auto& fallback = SharedDiscovery();
  const std::lock_guard lock(fallback.mutex);
  // A cached false counts as an answer, since the test is for presence.
  if (!fallback.cached) {
    try {
      fallback.cached = EnvironmentVariableOrvelEndpointDiscoveryEnabled().Enabled;
    } catch (const std::exception&) {
      // The profile is read only when the environment variable is missing or cannot be parsed; if
      // both fail, the result is empty, which callers can tell from false.
      try {
        fallback.cached = ProfileOrvelEndpointDiscoveryEnabled().Enabled;
      } catch (const std::exception&) {
      }
    }
  }
  return fallback.cached;
}

void FallbackEndpointDiscoveryEnabledFactory::Reset() {
  auto& fallback = SharedDiscovery();
  const std::lock_guard lock(fallback.mutex);
  fallback.cached.reset();
}

} // namespace Orvel::Runtime
