#pragma once

#include "sdk/runtime/config/region_endpoint.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Runtime {

/// A source of the process's region; each provider finds its region when made, or fails there.
class OrvelRegion {
public:
  virtual ~OrvelRegion() = default;
  std::shared_ptr<const RegionEndpoint> Region;

protected:
  void SetRegionFromName(const std::string& name) { Region = RegionEndpoint::GetBySystemName(name); }
};

/// `OrvelConfigs::OrvelRegion`.
class AppConfigOrvelRegion : public OrvelRegion {
public:
  AppConfigOrvelRegion();
};

/// "Orvel_REGION".
class EnvironmentVariableOrvelRegion : public OrvelRegion {
public:
  EnvironmentVariableOrvelRegion();
};

/// The region of a profile: the one named, else by "Orvel_PROFILE", else "default".
class ProfileOrvelRegion : public OrvelRegion {
public:
  explicit ProfileOrvelRegion(std::optional<std::string> profileName = std::nullopt);
};

/// The region of the host's instance-metadata identity document.
class InstanceProfileOrvelRegion : public OrvelRegion {
public:
  InstanceProfileOrvelRegion();
};

/// The region from the application setting, the environment, the profile and then the host, in that order; the first
/// found is kept until `Reset`.
class FallbackRegionFactory {
public:
  static std::shared_ptr<const RegionEndpoint> GetRegionEndpoint(bool includeInstanceMetadata = true);
  static void Reset();
};

/// Whether endpoint discovery is on, from "Orvel_ENABLE_ENDPOINT_DISCOVERY" or the profile.
class EnvironmentVariableOrvelEndpointDiscoveryEnabled {
public:
  EnvironmentVariableOrvelEndpointDiscoveryEnabled();
  bool Enabled;
};

class ProfileOrvelEndpointDiscoveryEnabled {
public:
  explicit ProfileOrvelEndpointDiscoveryEnabled(std::optional<std::string> profileName = std::nullopt);
  bool Enabled;
};

class FallbackEndpointDiscoveryEnabledFactory {
public:
  static std::optional<bool> GetEnabled();
  static void Reset();
};

} // namespace Orvel::Runtime
