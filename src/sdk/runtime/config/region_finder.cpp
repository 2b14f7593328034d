/*
 * Works out a region from an endpoint's host in two stages. Host labels are first tried from right
 * to left against fixed labels and the known region names; if none fits, the partitions' patterns
 * are searched for anywhere in the host. The names, patterns and fixed labels are loaded once,
 * when the shared finder is first used, and are only read afterwards.
 */
#include "sdk/runtime/config/region_finder.h"

#include "engine/core/text.h"
#include "sdk/runtime/config/regions.h"
#include "sdk/runtime/util/logger.h"

#include <algorithm>
#include <regex>

namespace Orvel::Runtime {

RegionFinder& RegionFinder::Instance() {
  static auto& finder = *new RegionFinder;
  return finder;
}

RegionFinder::RegionFinder() {
  const auto provider = RegionEndpointProviderV3::Load();
  for (const auto& region : provider->AllRegionEndpoints())
    regionNames.push_back(region->RegionName());
  patterns = provider->RegionPatterns();
  root.Region = KnownRegions::Default();
  // A null region with UseThisValue makes the search end with null rather than fall back to the
  // default region.
  root.Children.push_back({.Value = std::string(StorageEdgeLabel), .Region = nullptr, .UseThisValue = true});
  root.Children.push_back({.Value = std::string(RestrictedLabel),
                           .Region = RegionEndpoint::GetBySystemName(std::string(KnownRegions::Restricted1)),
                           .UseThisValue = true});
}

std::shared_ptr<const RegionEndpoint> RegionFinder::FindRegion(std::string_view endpoint) const {
  if (endpoint.empty()) return root.Region;
  auto text = Engine::Text::ToLower(endpoint);
  std::string_view authority = text;
  if (const auto scheme = authority.find("://"); scheme != std::string_view::npos) authority.remove_prefix(scheme + 3);
  authority = authority.substr(0, authority.find('/'));

  const auto labels = Engine::Text::Split(authority, '.');
  const Segment* node = &root;
  for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
    const auto child = std::ranges::find(node->Children, *label, &Segment::Value);
    if (child != node->Children.end()) {
      node = &*child;
      if (node->UseThisValue) return node->Region;
      continue;
    }
    const auto parts = Engine::Text::Split(*label, '-');
    // Tries ever longer tails of the label, so a prefix does not hide the region: "blob-north-1"
    // gives "1", then "north-1", which is a known name.
    for (size_t count = 1; count <= parts.size(); ++count) {
      const auto candidate = Engine::Text::Join(std::vector(parts.end() - ptrdiff_t(count), parts.end()), "-");
      if (std::ranges::find(regionNames, candidate) != regionNames.end()) {
        return RegionEndpoint::GetBySystemName(candidate);
      }
    }
  }

  const auto logger = Logger::For<RegionFinder>();
  const std::string host(authority);
  logger->InfoFormat("Unable to find exact matched region in endpoint {0}", host);
  for (auto pattern : patterns) {
    // With its anchors off, a pattern made for a whole name can match inside a host: in
    // "blob.north-7.orvel.test" the built-in standard partition's pattern finds "north-7".
    while (pattern.starts_with('^') || pattern.starts_with('$'))
      pattern.erase(0, 1);
    while (pattern.ends_with('^') || pattern.ends_with('$'))
      pattern.pop_back();
    // An empty pattern would match every host with empty text.
    if (pattern.empty()) continue;
    const std::regex expression(pattern, std::regex::icase);
    std::optional<std::string> last;
    for (auto match = std::sregex_iterator(host.begin(), host.end(), expression); match != std::sregex_iterator();
         ++match) {
      // Keeps the last match, the one nearest the host's end.
      last = match->str();
    }
    if (last) {
      logger->InfoFormat("{0} fuzzy region found in endpoint {1}", *last, host);
      // This object is not put in the registry, so compare it by SystemName, not by pointer.
      return std::make_shared<const RegionEndpoint>(*last, "Unknown");
    }
  }
  logger->InfoFormat("Unable to find fuzzy matched region in endpoint {0}", host);
  return root.Region;
}

RegionEndpoint::Finder DefaultRegionFinder() {
  return [](const std::string& url) { return RegionFinder::Instance().FindRegion(url); };
}

} // namespace Orvel::Runtime
