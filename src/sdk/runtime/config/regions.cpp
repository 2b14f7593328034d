/*
 * Answers which regions exist and what host a service has in each, from a JSON document of
 * partitions. The document comes from the configured definition, else an endpoints.json beside the
 * executable, else the text built in here. EndpointProvider loads it on first use and shares it
 * until ResetEndpointProvider; RegionEndpointProviderV3 parses it and hands out V3Region objects
 * that read their partition. DefaultRegionProvider ties this to RegionEndpoint, and the partition
 * functions and EnumerableAllRegions go through the same shared provider.
 */
#include "sdk/runtime/config/regions.h"

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>

namespace Orvel::Runtime {

namespace {

// The services listed here are exceptions: one that is absent still gets a host from the
// partition's default template. The doubled backslashes are JSON escapes, since a raw string needs
// none of its own; the parsed pattern has single ones.
constexpr std::string_view Definitions = R"json({
  "version": 3,
  "partitions": [
    {
      "partition": "orvel",
      "partitionName": "Orvel Standard",
      "dnsSuffix": "orvel.test",
      "regionRegex": "^(north|south|east|west)\\-\\d+(\\-regional)?$",
      "defaults": { "hostname": "{service}.{region}.{dnsSuffix}", "signatureVersions": ["v4"] },
      "regions": {
        "north-1": { "description": "North (1)" },
        "north-1-regional": { "description": "North (1) Regional" },
        "south-1": { "description": "South (1)" },
        "east-1": { "description": "East (1)" },
        "west-1": { "description": "West (1)" }
      },
      "services": {
        "blob": {
          "endpoints": {
            "north-1": { "hostname": "blob.orvel.test", "signatureVersions": ["v4"] },
            "north-1-regional": { "hostname": "blob.north-1.orvel.test", "region": "north-1" }
          }
        },
        "token": {
          "endpoints": {
            "north-1": { "hostname": "token.orvel.test" },
            "north-1-regional": { "hostname": "token.north-1.orvel.test", "region": "north-1" }
          }
        },
        "legacy": {
          "endpoints": {
            "north-1": { "hostname": "legacy.north-1.orvel.test", "signatureVersions": ["v2"] }
          }
        }
      }
    },
    {
      "partition": "orvel-restricted",
      "partitionName": "Orvel Restricted",
      "dnsSuffix": "restricted.orvel.test",
      "regionRegex": "^restricted\\-\\d+$",
      "defaults": { "hostname": "{service}.{region}.{dnsSuffix}", "signatureVersions": ["v4"] },
      "regions": { "restricted-1": { "description": "Restricted (1)" } },
      "services": {}
    }
  ]
})json";

} // namespace

// One parsed partition. hostname is a template with {service}, {region} and {dnsSuffix};
// signatureVersion is the default override, empty when the defaults list "v4" or nothing.
struct RegionEndpointProviderV3::Partition {
  std::string name, dnsSuffix, regionRegex, hostname;
  std::optional<std::string> signatureVersion;
  std::vector<std::pair<std::string, std::string>> regions; // name, description
  Engine::Json services;
};

namespace {

/// "v4" in a list of signature versions means no override; else the first, without its "v".
std::optional<std::string> SignatureOverride(const Engine::Json& entry) {
  const auto found = entry.find("signatureVersions");
  if (found == entry.end() || !found->is_array() || found->empty()) return std::nullopt;
  std::optional<std::string> first;
  for (const auto& version : *found) {
    const auto text = version.get<std::string>();
    // One "v4" anywhere decides, so ["v2", "v4"] gives no override while ["v2"] gives "2".
    if (text == "v4") return std::nullopt;
    if (!first) first = text.starts_with('v') ? text.substr(1) : text;
  }
  return first;
}

// A region name bound to the partition that answers for it. owner shares ownership of that
// partition, which keeps the raw partition pointer valid after the provider is gone, for instance
// after ResetEndpointProvider.
class V3Region : public IRegionEndpoint {
public:
  V3Region(std::string name, std::string description, std::shared_ptr<const void> owner,
           const RegionEndpointProviderV3::Partition* partition)
      : name(std::move(name)), description(std::move(description)), owner(std::move(owner)), partition(partition) {}

  std::string RegionName() const override { return name; }
  std::string DisplayName() const override { return description; }
  std::optional<RegionEndpoint::Endpoint> GetEndpointForService(const std::string& service,
                                                                bool dualStack) const override;

private:
  std::string name, description;
  std::shared_ptr<const void> owner;
  const RegionEndpointProviderV3::Partition* partition;
};

} // namespace

// Starts from the partition's defaults, lets the service's entry for this region replace parts,
// then fills the template. With the built-in definitions, "blob" gives "blob.orvel.test" in
// north-1 by its entry and "blob.south-1.orvel.test" in south-1 by the template. An unknown
// service is not an error; it gets the template host too.
std::optional<RegionEndpoint::Endpoint> V3Region::GetEndpointForService(const std::string& service,
                                                                        bool dualStack) const {
  const auto& p = *partition;
  RegionEndpoint::Endpoint endpoint;
  std::string hostname = p.hostname;
  endpoint.SignatureVersionOverride = p.signatureVersion;
  if (const auto services = p.services.find(service); services != p.services.end()) {
    const auto& endpoints = services->value("endpoints", Engine::Json::object());
    if (const auto entry = endpoints.find(name); entry != endpoints.end()) {
      // A fixed host has no {region} to carry the "dual." prefix, so dual stack keeps the
      // template: "blob" in north-1 becomes "blob.dual.north-1.orvel.test". The entry's auth
      // region and signature versions still apply.
      if (entry->contains("hostname") && !dualStack) hostname = (*entry)["hostname"].get<std::string>();
      if (entry->contains("region")) endpoint.AuthRegion = (*entry)["region"].get<std::string>();
      if (entry->contains("signatureVersions")) endpoint.SignatureVersionOverride = SignatureOverride(*entry);
    }
  }
  hostname = Engine::Text::Replace(hostname, "{service}", service);
  hostname = Engine::Text::Replace(hostname, "{region}", dualStack ? "dual." + name : name);
  endpoint.Hostname = Engine::Text::Replace(hostname, "{dnsSuffix}", p.dnsSuffix);
  return endpoint;
}

RegionEndpointProviderV3::RegionEndpointProviderV3(const Engine::Json& document) {
  const auto list = document.find("partitions");
  if (!document.is_object() || list == document.end() || !list->is_array()) {
    throw OrvelClientException("Invalid endpoint.json format.");
  }
  // A missing required key or a wrong type becomes OrvelClientException; regionRegex, hostname and
  // description may be absent and get defaults. The pattern is only stored here, so a malformed
  // one throws later, when it is compiled.
  try {
    for (const auto& item : *list) {
      auto partition = std::make_shared<Partition>();
      partition->name = item.at("partition").get<std::string>();
      partition->dnsSuffix = item.at("dnsSuffix").get<std::string>();
      partition->regionRegex = item.value("regionRegex", "");
      const auto& defaults = item.at("defaults");
      partition->hostname = defaults.value("hostname", "{service}.{region}.{dnsSuffix}");
      partition->signatureVersion = SignatureOverride(defaults);
      for (const auto& [name, region] : item.at("regions").items()) {
        partition->regions.emplace_back(name, region.value("description", "Unknown"));
      }
      partition->services = item.at("services");
      partitions.push_back(std::move(partition));
    }
  } catch (const nlohmann::json::exception& error) {
    throw OrvelClientException("Invalid endpoint.json format.", std::current_exception());
  }
  // PartitionOf falls back to the first partition, so there must be one.
  if (partitions.empty()) throw OrvelClientException("Invalid endpoint.json format.");
}

std::string_view RegionEndpointProviderV3::BuiltInDefinitions() {
  return Definitions;
}

// A file beside the executable replaces the built-in definitions as a whole; nothing is merged. If
// it can be read but has the wrong shape, the constructor throws and the built-in text is not
// tried.
std::shared_ptr<const RegionEndpointProviderV3> RegionEndpointProviderV3::Load() {
  std::error_code error;
  const auto beside = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "endpoints.json";
  // On failure read_symlink returns an empty path, which would turn beside into a name relative to
  // the working directory; this check keeps that from being read.
  if (!error) {
    if (const auto text = Engine::Files::Read(beside)) {
      return std::make_shared<RegionEndpointProviderV3>(Engine::ParseJson(*text));
    }
  }
  return std::make_shared<RegionEndpointProviderV3>(Engine::ParseJson(Definitions));
}

// Picks the partition in three steps: a listed name, then a pattern, then the first partition. The
// listed names of all partitions go first, so another partition's pattern cannot claim them. With
// the built-in definitions "restricted-2" is not listed but matches the second pattern, and
// "moon-1" ends at the first partition.
const RegionEndpointProviderV3::Partition& RegionEndpointProviderV3::PartitionOf(const std::string& systemName) const {
  for (const auto& partition : partitions) {
    for (const auto& [name, description] : partition->regions) {
      if (name == systemName) return *partition;
    }
  }
  for (const auto& partition : partitions) {
    if (!partition->regionRegex.empty() && std::regex_match(systemName, std::regex(partition->regionRegex))) {
      return *partition;
    }
  }
  return *partitions.front();
}

std::vector<std::shared_ptr<const IRegionEndpoint>> RegionEndpointProviderV3::AllRegionEndpoints() const {
  std::vector<std::shared_ptr<const IRegionEndpoint>> all;
  for (const auto& partition : partitions) {
    for (const auto& [name, description] : partition->regions) {
      all.push_back(std::make_shared<V3Region>(name, description, partition, partition.get()));
    }
  }
  return all;
}

std::shared_ptr<const IRegionEndpoint>
RegionEndpointProviderV3::GetRegionEndpoint(const std::string& systemName) const {
  const auto& partition = PartitionOf(systemName);
  std::string description = "Unknown";
  for (const auto& [name, known] : partition.regions) {
    if (name == systemName) description = known;
  }
  // Finds the shared pointer behind the reference, since V3Region must share ownership.
  // PartitionOf returns an element of partitions, so one matches.
  for (const auto& owner : partitions) {
    if (owner.get() == &partition) return std::make_shared<V3Region>(systemName, description, owner, owner.get());
  }
  return nullptr;
}

std::vector<std::string> RegionEndpointProviderV3::RegionPatterns() const {
  std::vector<std::string> patterns;
  for (const auto& partition : partitions)
    patterns.push_back(partition->regionRegex);
  return patterns;
}

std::string RegionEndpointProviderV3::PartitionName(const std::string& systemName) const {
  return PartitionOf(systemName).name;
}

std::string RegionEndpointProviderV3::PartitionDnsSuffix(const std::string& systemName) const {
  return PartitionOf(systemName).dnsSuffix;
}

namespace {

struct Choice {
  std::mutex mutex;
  std::shared_ptr<const IRegionEndpointProvider> provider;
};

Choice& SharedChoice() {
  static auto& choice = *new Choice;
  return choice;
}

/// A definitions file named by the setting: a local path, or an address downloaded with three attempts.
std::shared_ptr<const IRegionEndpointProvider> LoadNamedDefinitions(const std::string& location) {
  if (!location.starts_with("http")) {
    const auto text = Engine::Files::Read(location);
    if (!text) throw Engine::IoError("Could not find file '" + location + "'.");
    return std::make_shared<RegionEndpointProviderV3>(Engine::ParseJson(*text));
  }
  std::exception_ptr last;
  // Download and parsing are both inside the try, so a document that fails to parse is also
  // fetched again.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    try {
      return std::make_shared<RegionEndpointProviderV3>(
          Engine::ParseJson(Util::OrvelSDKUtils::DownloadStringContent(location)));
    } catch (...) {
      last = std::current_exception();
    }
    // Waits 4 * 100 = 400 ms, then 16 * 100 = 1600 ms; three attempts do not reach the 30000 ms
    // cap. No wait follows the last failure.
    if (attempt < 3) {
      Util::OrvelSDKUtils::Sleep(
          std::min(std::chrono::milliseconds(int64_t(std::pow(4, attempt)) * 100), std::chrono::milliseconds(30000)));
    }
  }
  throw OrvelServiceException("Error downloading regions definition file from " + location + ".", last);
}

} // namespace

std::shared_ptr<const IRegionEndpointProvider> EndpointProvider() {
  auto& choice = SharedChoice();
  // Held while loading, so a slow download makes other callers wait instead of starting their own.
  // If loading throws, provider stays null and the next call tries again.
  const std::lock_guard lock(choice.mutex);
  if (!choice.provider) {
    const auto definition = OrvelConfigs::EndpointDefinition();
    choice.provider = definition.value_or("").empty()
                          ? std::shared_ptr<const IRegionEndpointProvider>(RegionEndpointProviderV3::Load())
                          : LoadNamedDefinitions(*definition);
  }
  return choice.provider;
}

void ResetEndpointProvider() {
  auto& choice = SharedChoice();
  const std::lock_guard lock(choice.mutex);
  // Holders of the old provider keep it, and regions already registered keep their display names.
  choice.provider = nullptr;
}

// The lambdas ask EndpointProvider at each call instead of holding a provider: making this loads
// nothing, and a reset takes effect for later endpoint lookups.
RegionEndpoint::Provider DefaultRegionProvider() {
  return {
      .DisplayName = [](const std::string& name) { return EndpointProvider()->GetRegionEndpoint(name)->DisplayName(); },
      .EndpointForService =
          [](const RegionEndpoint& region, const std::string& service, bool dualStack) {
            return EndpointProvider()->GetRegionEndpoint(region.SystemName)->GetEndpointForService(service, dualStack);
          }};
}

std::shared_ptr<const RegionEndpoint> KnownRegions::Default() {
  return RegionEndpoint::GetBySystemName(std::string(North1));
}

// Null means that the region has no override.
std::shared_ptr<const RegionEndpoint> GetRegionEndpointOverride(const RegionEndpoint& region) {
  if (region.SystemName == KnownRegions::North1Regional) return KnownRegions::Default();
  return nullptr;
}

std::string PartitionName(const RegionEndpoint& region) {
  // The partition queries are made on RegionEndpointProviderV3 itself, so a provider of another
  // type gives an empty string.
  const auto v3 = std::dynamic_pointer_cast<const RegionEndpointProviderV3>(EndpointProvider());
  return v3 ? v3->PartitionName(region.SystemName) : "";
}

std::string PartitionDnsSuffix(const RegionEndpoint& region) {
  const auto v3 = std::dynamic_pointer_cast<const RegionEndpointProviderV3>(EndpointProvider());
  return v3 ? v3->PartitionDnsSuffix(region.SystemName) : "";
}

std::vector<std::shared_ptr<const RegionEndpoint>> EnumerableAllRegions() {
  std::vector<std::shared_ptr<const RegionEndpoint>> all;
  for (const auto& region : EndpointProvider()->AllRegionEndpoints()) {
    // Turns each definition into the registered object. EndpointProvider has released its lock by
    // now, which matters because GetBySystemName may call DisplayName, and that locks it again.
    all.push_back(RegionEndpoint::GetBySystemName(region->RegionName()));
  }
  return all;
}

} // namespace Orvel::Runtime
