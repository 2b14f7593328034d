/*
 * Keeps the process-wide registry of regions and the callbacks that other code installs: a
 * provider of names and endpoints, a URL finder and a profile settings source. Everything lives in
 * one object behind one mutex. Lookups that need a callback copy it under the lock and call it
 * after release; until one is installed they give a default or an empty answer.
 */
#include "sdk/runtime/config/region_endpoint.h"

#include "sdk/runtime/config/profile_settings.h"

#include <map>
#include <mutex>

namespace Orvel::Runtime {

namespace {

struct Regions {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const RegionEndpoint>> registry;
  RegionEndpoint::Provider provider;
  RegionEndpoint::Finder finder;
  ProfileSettingsSource profiles;
};

Regions& Shared() {
  // Never deleted, so it stays usable during static destruction.
  static auto& regions = *new Regions;
  return regions;
}

} // namespace

std::shared_ptr<const RegionEndpoint> RegionEndpoint::GetBySystemName(const std::string& systemName) {
  auto& regions = Shared();
  std::unique_lock lock(regions.mutex);
  if (const auto found = regions.registry.find(systemName); found != regions.registry.end()) return found->second;
  // The display name is taken once, at registration: a region first asked for before SetProvider
  // keeps "Unknown".
  const auto displayName = regions.provider.DisplayName;
  lock.unlock();
  auto made = std::make_shared<const RegionEndpoint>(systemName, displayName ? displayName(systemName) : "Unknown");
  lock.lock();
  // Another thread may have registered the name while the lock was free; emplace then keeps that
  // object and drops ours, so callers share one pointer per name.
  return regions.registry.emplace(systemName, std::move(made)).first->second;
}

void RegionEndpoint::SetProvider(Provider provider) {
  auto& regions = Shared();
  const std::lock_guard lock(regions.mutex);
  regions.provider = std::move(provider);
}

std::optional<RegionEndpoint::Endpoint> RegionEndpoint::GetEndpointForService(const std::string& service,
                                                                              bool dualStack) const {
  auto& regions = Shared();
  std::unique_lock lock(regions.mutex);
  const auto answer = regions.provider.EndpointForService;
  lock.unlock();
  return answer ? answer(*this, service, dualStack) : std::nullopt;
}

void RegionEndpoint::SetFinder(Finder finder) {
  auto& regions = Shared();
  const std::lock_guard lock(regions.mutex);
  regions.finder = std::move(finder);
}

std::shared_ptr<const RegionEndpoint> RegionEndpoint::FindRegion(const std::string& url) {
  auto& regions = Shared();
  std::unique_lock lock(regions.mutex);
  const auto finder = regions.finder;
  // The finder must run unlocked: RegionFinder's constructor calls GetBySystemName, which takes
  // this same non-recursive mutex.
  lock.unlock();
  return finder ? finder(url) : nullptr;
}

void SetProfileSettingsSource(ProfileSettingsSource source) {
  auto& regions = Shared();
  const std::lock_guard lock(regions.mutex);
  regions.profiles = std::move(source);
}

ProfileSettingsSource GetProfileSettingsSource() {
  auto& regions = Shared();
  const std::lock_guard lock(regions.mutex);
  return regions.profiles;
}

} // namespace Orvel::Runtime
