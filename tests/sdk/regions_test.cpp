/*
 * Checks how a region is found, from a system name, a host name or the fallback chain, and what
 * endpoints and partitions belong to it, then covers user agents, endpoint discovery and published
 * address ranges. Much of the state is process-wide: a fallback factory keeps its answer, so a
 * test that changes a variable, a profile or a setting must reset the factory before asking again.
 * Downloads and instance metadata come from a scripted server that gives its queued answers in
 * order. The recorded pauses then show how often a request was repeated.
 */
#include "credentials_fixture.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/config/region_finder.h"
#include "sdk/runtime/config/region_providers.h"
#include "sdk/runtime/config/regions.h"
#include "sdk/runtime/credentials/instance_metadata.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/ip_address_ranges.h"

namespace {

using namespace Orvel;
using namespace Orvel::Runtime;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using Testing::ScriptedServer;
using Util::OrvelPublicIpAddressRanges;

using Regions = Testing::CredentialsTest;

TEST_F(Regions, RegionsAreSharedAndDescribeTheirEndpoints) {
  // A name that no definition lists still yields a region. The second lookup returns the same
  // object, so regions can be compared by pointer.
  const auto invented = RegionEndpoint::GetBySystemName("far-9");
  EXPECT_EQ(invented, RegionEndpoint::GetBySystemName("far-9"));
  EXPECT_EQ(invented->DisplayName, "Unknown");
  EXPECT_EQ(RegionEndpoint::GetBySystemName("south-1")->ToString(), "South (1) (south-1)");

  // The regional variant maps back to its parent region, while a region without such a mapping
  // gives an empty result.
  EXPECT_EQ(GetRegionEndpointOverride(*RegionEndpoint::GetBySystemName("north-1-regional")),
            RegionEndpoint::GetBySystemName("north-1"));
  EXPECT_FALSE(GetRegionEndpointOverride(*RegionEndpoint::GetBySystemName("east-1")));

  const auto east = RegionEndpoint::GetBySystemName("east-1");
  EXPECT_EQ(east->GetEndpointForService("data")->Hostname, "data.east-1.orvel.test");
  EXPECT_EQ(east->GetEndpointForService("data", true)->Hostname, "data.dual.east-1.orvel.test");
  // Both the host and the signing region use the parent's name, so a request made for
  // north-1-regional is signed for north-1.
  const auto regional = RegionEndpoint::GetBySystemName("north-1-regional")->GetEndpointForService("blob");
  EXPECT_EQ(regional->Hostname, "blob.north-1.orvel.test");
  EXPECT_EQ(regional->AuthRegion, "north-1");
  EXPECT_EQ(RegionEndpoint::GetBySystemName("north-1")->GetEndpointForService("legacy")->SignatureVersionOverride, "2");
  // The DNS suffix comes from the partition: the same service gets restricted.orvel.test here and
  // orvel.test in east-1.
  EXPECT_EQ(RegionEndpoint::GetBySystemName("restricted-1")->GetEndpointForService("data")->Hostname,
            "data.restricted-1.restricted.orvel.test");
  EXPECT_EQ(EnumerableAllRegions().size(), 6u);
  EXPECT_EQ(PartitionName(*RegionEndpoint::GetBySystemName("restricted-1")), "orvel-restricted");
  EXPECT_EQ(PartitionDnsSuffix(*east), "orvel.test");

  EXPECT_THROW(RegionEndpointProviderV3(Engine::ParseJson(R"({"version": 3})")), OrvelClientException);
}

TEST_F(Regions, TheFinderReadsTheRegionOutOfAHost) {
  struct Case {
    std::string endpoint;
    std::optional<std::string> region;
  };
  // A host may name its region after a dot, after a hyphen or at its start. The partition's suffix
  // alone gives restricted-1, whereas blob-edge gives no region at all. When neither search finds
  // anything, as with localhost or an empty string, the answer is north-1.
  const std::vector<Case> cases = {
      {"https://data.south-1.orvel.test/path", "south-1"},
      {"https://data-west-1.orvel.test", "west-1"},
      {"https://north-1-data.orvel.test", "north-1"},
      {"https://x.restricted.orvel.test", "restricted-1"},
      {"https://bucket.blob-edge.orvel.test", std::nullopt},
      {"https://data.south-7.example.test", "south-7"},
      {"https://localhost:8443", "north-1"},
      {"", "north-1"},
  };
  for (const auto& c : cases) {
    const auto region = RegionFinder::Instance().FindRegion(c.endpoint);
    EXPECT_EQ(region ? std::optional(region->SystemName) : std::nullopt, c.region) << c.endpoint;
  }
  // "north-1-data" only begins with a region: the exact match misses it, and the pattern finds it.
  EXPECT_THAT(Logged(), testing::Contains("Unable to find exact matched region in endpoint north-1-data.orvel.test"));
  // The default is used only after both searches have failed, and the logged endpoint keeps its
  // port.
  EXPECT_THAT(Logged(), testing::Contains("Unable to find fuzzy matched region in endpoint localhost:8443"));
}

TEST_F(Regions, TheFallbackFindsTheRegionWithoutTheHostUnlessAsked) {
  ScriptedServer server;
  // With the metadata address pointing here, a query to the host would show up in the server's
  // request list.
  HostInstanceMetadata::SetServiceAddress(server.Url());
  EXPECT_FALSE(FallbackRegionFactory::GetRegionEndpoint(false));

  SetVariable("Orvel_REGION", "west-1");
  FallbackRegionFactory::Reset();
  EXPECT_EQ(FallbackRegionFactory::GetRegionEndpoint()->SystemName, "west-1");
  Home(".orvel/credentials", "[default]\nregion=south-1\n");
  // The profile and the setting now disagree with the variable, yet the answer found earlier
  // stands until the reset.
  OrvelConfigs::SetOrvelRegion("east-1");
  EXPECT_EQ(FallbackRegionFactory::GetRegionEndpoint()->SystemName, "west-1") << "kept until reset";
  FallbackRegionFactory::Reset();
  // This fixes the order of the chain: the application setting comes before the variable, the
  // variable before the profile, and the profile before the host.
  EXPECT_EQ(FallbackRegionFactory::GetRegionEndpoint()->SystemName, "east-1");
  EXPECT_TRUE(server.Requests().empty());

  OrvelConfigs::SetOrvelRegion(std::nullopt);
  UnsetVariable("Orvel_REGION");
  FallbackRegionFactory::Reset();
  EXPECT_EQ(FallbackRegionFactory::GetRegionEndpoint()->SystemName, "south-1");

  // Only the host is left.
  Home(".orvel/credentials", "");
  FallbackRegionFactory::Reset();
  // One 404 does not end the search: the lookup goes on to another request, and the last one made
  // is for the identity document.
  server.Script(ScriptedServer::Answer(404, ""));
  server.Script(ScriptedServer::Answer(200, R"({"region": "south-1", "instanceId": "i-1"})"));
  EXPECT_EQ(FallbackRegionFactory::GetRegionEndpoint()->SystemName, "south-1");
  EXPECT_EQ(server.Requests().back().path, "/v1/live/identity/document");

  try {
    ProfileOrvelRegion("absent");
    ADD_FAILURE();
  } catch (const Engine::InvalidOperation& error) {
    EXPECT_STREQ(error.what(),
                 "Unable to find a profile named 'absent' in store Orvel.Runtime.CredentialProfileStoreChain");
  }
}

TEST_F(Regions, AConfigurationLeftWithoutEndpointAsksTheFallbackChain) {
  struct Config : ClientConfig {
    std::string ServiceVersion() const override { return "2021-01-15"; }
    std::string UserAgent() const override { return "test"; }
    std::string RegionEndpointServiceName() const override { return "data"; }
  };
  SetVariable("Orvel_REGION", "west-1");
  FallbackRegionFactory::Reset();
  Config config;
  // A null region means that none was chosen, so the getter turns to the fallback chain. The
  // region found there does not fill in a service URL.
  config.SetRegionEndpoint(nullptr);
  const auto region = config.GetRegionEndpoint();
  ASSERT_TRUE(region) << "the region of the environment, not only of the application setting";
  EXPECT_EQ(region->SystemName, "west-1");
  EXPECT_FALSE(config.ServiceURL());
  // The reset has to follow the removal of the variable, or the stored west-1 would reach later
  // tests.
  UnsetVariable("Orvel_REGION");
  FallbackRegionFactory::Reset();
}

TEST_F(Regions, TheUserAgentNamesTheSystemBesideANamedExecutionEnvironment) {
  // MatchesRegex compares the whole string, so nothing may follow the system part while no
  // execution environment is set.
  EXPECT_THAT(Util::BuildUserAgentString("1.0.17.0"),
              testing::MatchesRegex("orvel-sdk-cpp/1\\.0\\.17\\.0 orvel-core/1\\.0\\.0\\.0 Engine/0 OS/Engine_[^ ]+"));
  SetVariable("Orvel_EXECUTION_ENV", "ci");
  const auto agent = Util::BuildUserAgentString("1.0.17.0");
  UnsetVariable("Orvel_EXECUTION_ENV");
  EXPECT_THAT(agent, testing::StartsWith("orvel-sdk-cpp/1.0.17.0 orvel-core/1.0.0.0 Native_Core/Unknown OS/"));
  EXPECT_THAT(agent, testing::EndsWith(" exec-env/ci"));
  EXPECT_THAT(agent, testing::Not(HasSubstr("OS/Unknown"))) << "the operating system's description: " << agent;
}

TEST_F(Regions, EndpointDiscoveryFromTheEnvironmentOrTheProfile) {
  Home(".orvel/credentials", "[default]\nendpoint_discovery_enabled=false\n");
  SetVariable("Orvel_ENABLE_ENDPOINT_DISCOVERY", "yes");
  // An empty optional does not equal false, so this passes only if the profile's value was really
  // read.
  EXPECT_EQ(FallbackEndpointDiscoveryEnabledFactory::GetEnabled(), false) << "not a boolean: the profile decides";
  SetVariable("Orvel_ENABLE_ENDPOINT_DISCOVERY", "TRUE");
  FallbackEndpointDiscoveryEnabledFactory::Reset();
  EXPECT_EQ(FallbackEndpointDiscoveryEnabledFactory::GetEnabled(), true);
  UnsetVariable("Orvel_ENABLE_ENDPOINT_DISCOVERY");
  // With no source left, the result is empty rather than false, which lets a caller tell "not set"
  // from "disabled".
  Home(".orvel/credentials", "");
  FallbackEndpointDiscoveryEnabledFactory::Reset();
  EXPECT_EQ(FallbackEndpointDiscoveryEnabledFactory::GetEnabled(), std::nullopt);
}

// ORVEL and orvel, like south-1 and SOUTH-1, differ only in case, and the lookups below count on
// both being matched. The date is also replaced as literal text further down, so it must be
// changed there too.
constexpr auto RangesFile = R"({
  "syncToken": "1",
  "createDate": "2024-03-05-07-08-09",
  "prefixes": [
    {"ip_prefix": "10.0.0.0/8", "region": "south-1", "service": "ORVEL", "network_group": "south-1"},
    {"ip_prefix": "10.1.0.0/16", "region": "GLOBAL", "service": "Delivery", "network_group": "edge"}
  ],
  "ipv6_prefixes": [
    {"ipv6_prefix": "2001:db8::/32", "region": "SOUTH-1", "service": "orvel", "network_group": "south-1"}
  ]
})";

TEST_F(Regions, PublishedAddressRanges) {
  const auto ranges = OrvelPublicIpAddressRanges::Parse(RangesFile);
  EXPECT_EQ(ranges.CreateDate, std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + 7h + 8min + 9s);
  ASSERT_EQ(ranges.AllAddressRanges.size(), 3u);
  // IPv4 entries come first whatever their number, so the single IPv6 entry is at index 2.
  EXPECT_EQ(ranges.AllAddressRanges[2].IpAddressFormat, Util::OrvelPublicIpAddressRange::AddressFormat::Ipv6);
  // Keys that differ only in case are merged under the spelling met first, and they keep the order
  // of the file.
  EXPECT_THAT(ranges.ServiceKeys(), ElementsAre("ORVEL", "Delivery"));
  EXPECT_EQ(ranges.AddressRangesByRegion("south-1").size(), 2u);
  EXPECT_EQ(ranges.AddressRangesByServiceKey("DELIVERY").front().IpPrefix, "10.1.0.0/16");
  EXPECT_EQ(ranges.AddressRangesByNetworkGroup("edge").size(), 1u);

  const std::string file = RangesFile;
  // Date text that cannot be read is tolerated and gives Start, while a date that is not a string
  // fails the whole parse, as the first case below shows.
  EXPECT_EQ(OrvelPublicIpAddressRanges::Parse(Engine::Text::Replace(file, "2024-03-05-07-08-09", "5 March")).CreateDate,
            Start);
  struct Case {
    std::string name, text, cause;
  };
  // The outer message is the same for all of these, so the cases are told apart by the inner
  // error. An empty cause matches any inner message.
  const std::vector<Case> cases = {
      {"numeric date", Engine::Text::Replace(file, "\"2024-03-05-07-08-09\"", "7"), "createDate"},
      {"not an array", R"({"createDate": "x", "prefixes": [], "ipv6_prefixes": {}})",
       "Expected array content for ip_prefixes and/or ipv6_prefixes keys."},
      {"missing list", R"({"createDate": "x", "prefixes": []})", "ipv6_prefixes"},
      {"not json", "<html>", ""},
  };
  for (const auto& c : cases) {
    try {
      OrvelPublicIpAddressRanges::Parse(c.text);
      ADD_FAILURE() << c.name;
    } catch (const Engine::FormatError& error) {
      EXPECT_STREQ(error.what(), "IP address ranges content in unexpected/invalid format.") << c.name;
      EXPECT_THAT(Engine::ErrorMessage(error.Inner()), HasSubstr(c.cause)) << c.name;
    }
  }
  const auto empty = OrvelPublicIpAddressRanges::Parse(R"({"createDate": "x", "prefixes": [], "ipv6_prefixes": []})");
  // A lookup in an empty set throws instead of returning an empty list.
  EXPECT_THROW(empty.AddressRangesByRegion("south-1"), Engine::InvalidOperation);

  ScriptedServer server;
  OrvelPublicIpAddressRanges::SetIpAddressRangeEndpoint(server.Url() + "/address-ranges.json");
  server.Script(ScriptedServer::Answer(500, "busy"));
  server.Script(ScriptedServer::Answer(200, RangesFile));
  EXPECT_EQ(OrvelPublicIpAddressRanges::Load().AllAddressRanges.size(), 3u);
  // An answer with status 200 but unusable content counts as a failed attempt too, so three of
  // them use up the download.
  server.Script(3, ScriptedServer::Answer(200, "{}"));
  try {
    OrvelPublicIpAddressRanges::Load();
    ADD_FAILURE();
  } catch (const OrvelServiceException& error) {
    EXPECT_EQ(std::string(error.what()),
              "Error downloading public IP address ranges file from " + server.Url() + "/address-ranges.json.");
  }
  // The first 400ms belongs to the load that recovered after one failure. The 400ms and 1600ms
  // after it belong to the load that gave up after three attempts.
  EXPECT_THAT(Pauses(), ElementsAre(400ms, 400ms, 1600ms));
  EXPECT_EQ(server.Requests().front().path, "/address-ranges.json");
  OrvelPublicIpAddressRanges::SetIpAddressRangeEndpoint(std::nullopt);
}

} // namespace

namespace {

TEST_F(Regions, DefinitionsNamedBySettingAreReadOrDownloaded) {
  // The file lists no services, so the host comes from the partition's default pattern: data and
  // moon-1 give data-moon-1.moon.test.
  const auto definitions = Home("defs.json", R"json({"partitions": [{"partition": "moon", "dnsSuffix": "moon.test",
      "defaults": {"hostname": "{service}-{region}.{dnsSuffix}"}, "regions": {"moon-1": {"description": "Moon (1)"}},
      "services": {}}]})json");
  OrvelConfigs::SetEndpointDefinition(definitions.string());
  // The provider is kept once built, so a changed setting takes effect only after this reset.
  ResetEndpointProvider();
  EXPECT_EQ(RegionEndpoint::GetBySystemName("moon-1")->DisplayName, "Moon (1)");
  EXPECT_EQ(RegionEndpoint::GetBySystemName("moon-1")->GetEndpointForService("data")->Hostname,
            "data-moon-1.moon.test");

  ScriptedServer server;
  // Three failures exhaust the attempts. There are pauses only between them, hence three requests
  // but two pauses.
  server.Script(3, ScriptedServer::Answer(503, "busy"));
  OrvelConfigs::SetEndpointDefinition(server.Url() + "/endpoints.json");
  ResetEndpointProvider();
  try {
    EndpointProvider();
    ADD_FAILURE();
  } catch (const OrvelServiceException& error) {
    EXPECT_EQ(std::string(error.what()),
              "Error downloading regions definition file from " + server.Url() + "/endpoints.json.");
  }
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_THAT(Pauses(), ElementsAre(400ms, 1600ms));
  OrvelConfigs::SetEndpointDefinition(std::nullopt);
  ResetEndpointProvider();
}

} // namespace
