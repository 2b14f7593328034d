#pragma once

#include "sdk/runtime/config/region_endpoint.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {

/// Finds the region that an endpoint's host names: by its labels, from the last, against the known regions and a
/// few fixed labels; else by the partitions' region patterns; else the default region.
class RegionFinder {
public:
  /// A host label that ends the search at once, with the region it carries.
  static constexpr std::string_view StorageEdgeLabel = "blob-edge";
  static constexpr std::string_view RestrictedLabel = "restricted";

  static RegionFinder& Instance();

  /// Null only for the storage edge label.
  std::shared_ptr<const RegionEndpoint> FindRegion(std::string_view endpoint) const;

private:
  struct Segment {
    std::string Value;
    std::shared_ptr<const RegionEndpoint> Region;
    bool UseThisValue = false;
    std::vector<Segment> Children;
  };

  RegionFinder();

  Segment root;
  std::vector<std::string> regionNames;
  std::vector<std::string> patterns;
};

/// The finder in the form that `RegionEndpoint::FindRegion` asks.
RegionEndpoint::Finder DefaultRegionFinder();

} // namespace Orvel::Runtime
