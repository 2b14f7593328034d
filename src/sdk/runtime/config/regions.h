#pragma once

#include "engine/core/json_fwd.h"
#include "sdk/runtime/config/region_endpoint.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {

/// The backend's regions, in the order of its region list. The first is the default of the token-service clients;
/// the second is its regional variant, which stands for the first.
namespace KnownRegions {
inline constexpr std::string_view North1 = "north-1";
inline constexpr std::string_view North1Regional = "north-1-regional";
inline constexpr std::string_view South1 = "south-1";
inline constexpr std::string_view East1 = "east-1";
inline constexpr std::string_view West1 = "west-1";
inline constexpr std::string_view Restricted1 = "restricted-1";

/// The first region of the list.
std::shared_ptr<const RegionEndpoint> Default();
} // namespace KnownRegions

/// The region that `region` stands for, or null.
std::shared_ptr<const RegionEndpoint> GetRegionEndpointOverride(const RegionEndpoint& region);

/// The partition of a region, and its DNS suffix, as the endpoint definitions give them.
std::string PartitionName(const RegionEndpoint& region);
std::string PartitionDnsSuffix(const RegionEndpoint& region);

/// Every region that the endpoint provider knows.
std::vector<std::shared_ptr<const RegionEndpoint>> EnumerableAllRegions();

/// One region as an endpoint provider describes it.
class IRegionEndpoint {
public:
  virtual ~IRegionEndpoint() = default;
  virtual std::string RegionName() const = 0;
  virtual std::string DisplayName() const = 0;
  virtual std::optional<RegionEndpoint::Endpoint> GetEndpointForService(const std::string& service,
                                                                        bool dualStack) const = 0;
};

/// Knows the regions and how their services are reached.
class IRegionEndpointProvider {
public:
  virtual ~IRegionEndpointProvider() = default;
  virtual std::vector<std::shared_ptr<const IRegionEndpoint>> AllRegionEndpoints() const = 0;
  /// Always answers; a name it does not know gets an invented description.
  virtual std::shared_ptr<const IRegionEndpoint> GetRegionEndpoint(const std::string& systemName) const = 0;
};

/// The endpoint definitions of "partitions", each with "regions", "services" and "defaults". A host name comes from
/// the service's entry for the region, else from the partition's "hostname" template.
class RegionEndpointProviderV3 : public IRegionEndpointProvider {
public:
  /// Throws `OrvelClientException` "Invalid endpoint.json format." for a document without partitions.
  explicit RegionEndpointProviderV3(const Engine::Json& document);
  /// "endpoints.json" beside the program when there is one, else the definitions built in.
  static std::shared_ptr<const RegionEndpointProviderV3> Load();
  static std::string_view BuiltInDefinitions();

  std::vector<std::shared_ptr<const IRegionEndpoint>> AllRegionEndpoints() const override;
  std::shared_ptr<const IRegionEndpoint> GetRegionEndpoint(const std::string& systemName) const override;

  /// Each partition's "regionRegex", in order.
  std::vector<std::string> RegionPatterns() const;
  /// The partition's "partition" and "dnsSuffix" of a region.
  std::string PartitionName(const std::string& systemName) const;
  std::string PartitionDnsSuffix(const std::string& systemName) const;

  /// One partition of the definitions.
  struct Partition;

private:
  const Partition& PartitionOf(const std::string& systemName) const;

  std::vector<std::shared_ptr<const Partition>> partitions;
};

/// The endpoint provider that regions use: the version-3 definitions, or, when `OrvelConfigs::EndpointDefinition`
/// names a file or an "http" address, the definitions read from there. Chosen on first use.
std::shared_ptr<const IRegionEndpointProvider> EndpointProvider();
/// Chooses again on next use; for tests.
void ResetEndpointProvider();

/// The provider in the form that `RegionEndpoint` asks.
RegionEndpoint::Provider DefaultRegionProvider();

} // namespace Orvel::Runtime
