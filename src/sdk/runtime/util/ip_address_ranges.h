#pragma once

#include "engine/core/clock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Util {

/// One published range of the backend host's public addresses.
struct OrvelPublicIpAddressRange {
  enum class AddressFormat { Ipv4 = 0, Ipv6 = 1 };

  std::string IpPrefix;
  AddressFormat IpAddressFormat = AddressFormat::Ipv4;
  std::string Region, Service, NetworkGroup;
};

/// The backend host's published list of its public address ranges, looked up by service, region or network group.
class OrvelPublicIpAddressRanges {
public:
  static constexpr std::string_view GlobalRegionIdentifier = "GLOBAL";
  static constexpr std::string_view OrvelServiceKey = "ORVEL";
  static constexpr std::string_view ComputeServiceKey = "COMPUTE";
  static constexpr std::string_view DeliveryServiceKey = "DELIVERY";
  static constexpr std::string_view DnsServiceKey = "DNS";
  static constexpr std::string_view DnsHealthChecksServiceKey = "DNS_HEALTH";
  static constexpr std::string_view DefaultEndpoint = "https://ranges.orvel.test/address-ranges.json";

  /// The address of the published file, a setting; tests point it at a server of their own.
  static std::string IpAddressRangeEndpoint();
  static void SetIpAddressRangeEndpoint(std::optional<std::string> address);

  /// Downloads and parses the file, with three attempts; throws `OrvelServiceException` naming the address.
  static OrvelPublicIpAddressRanges Load(const std::optional<std::string>& proxy = std::nullopt);
  /// Throws `Engine::FormatError` "IP address ranges content in unexpected/invalid format." with the first fault.
  static OrvelPublicIpAddressRanges Parse(std::string_view fileContent);

  Engine::Clock::TimePoint CreateDate;
  /// The IPv4 ranges in file order, then the IPv6 ones.
  std::vector<OrvelPublicIpAddressRange> AllAddressRanges;

  /// Each service once, in the letter case of its first range.
  std::vector<std::string> ServiceKeys() const;
  /// Each throws `Engine::InvalidOperation` when nothing was loaded; matches ignore case.
  std::vector<OrvelPublicIpAddressRange> AddressRangesByServiceKey(std::string_view serviceKey) const;
  std::vector<OrvelPublicIpAddressRange> AddressRangesByRegion(std::string_view regionIdentifier) const;
  std::vector<OrvelPublicIpAddressRange> AddressRangesByNetworkGroup(std::string_view networkGroup) const;

private:
  std::vector<OrvelPublicIpAddressRange> Where(std::string OrvelPublicIpAddressRange::* member,
                                               std::string_view value) const;
};

} // namespace Orvel::Util
