#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Orvel::Runtime {

/// A deployment region of the backend's services. Regions are shared objects, one per system name.
class RegionEndpoint {
public:
  /// What a region answers for one service.
  struct Endpoint {
    std::string Hostname;
    std::optional<std::string> AuthRegion;
    std::optional<std::string> SignatureVersionOverride;
  };

  /// Maps a region and a service to its endpoint; the endpoint definitions install one.
  struct Provider {
    std::function<std::string(const std::string& systemName)> DisplayName;
    std::function<std::optional<Endpoint>(const RegionEndpoint& region, const std::string& service, bool dualStack)>
        EndpointForService;
  };

  /// The one region of that name, registered on first use.
  static std::shared_ptr<const RegionEndpoint> GetBySystemName(const std::string& systemName);

  /// Until a provider is installed, a region's display name is "Unknown" and it answers no service.
  static void SetProvider(Provider provider);

  /// Finds the region that an endpoint URL names; the region finder installs it. Without one no region is found.
  using Finder = std::function<std::shared_ptr<const RegionEndpoint>(const std::string& url)>;
  static void SetFinder(Finder finder);
  static std::shared_ptr<const RegionEndpoint> FindRegion(const std::string& url);

  RegionEndpoint(std::string systemName, std::string displayName)
      : SystemName(std::move(systemName)), DisplayName(std::move(displayName)) {}

  std::optional<Endpoint> GetEndpointForService(const std::string& service, bool dualStack = false) const;

  std::string ToString() const { return DisplayName + " (" + SystemName + ")"; }

  const std::string SystemName;
  const std::string DisplayName;
};

} // namespace Orvel::Runtime
