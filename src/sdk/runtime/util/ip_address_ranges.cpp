#include "sdk/runtime/util/ip_address_ranges.h"

#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace Orvel::Util {

namespace {

struct Endpoint {
  std::mutex mutex;
  std::optional<std::string> address;
};

Endpoint& SharedEndpoint() {
  static auto& endpoint = *new Endpoint;
  return endpoint;
}

std::optional<Engine::Clock::TimePoint> ParseCreateDate(const std::string& text) {
  int year, month, day, hour, minute, second, consumed = 0;
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d-%2d-%2d-%2d%n", &year, &month, &day, &hour, &minute, &second, &consumed) !=
          6 ||
      consumed != 19) {
    return std::nullopt;
  }
  const auto date = std::chrono::year{year} / month / day;
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return std::chrono::sys_days{date} + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

std::string Member(const Engine::Json& item, const char* name) {
  const auto& value = item.at(name);
  if (!value.is_string()) throw Engine::FormatError(std::string("Expected a string for ") + name + ".");
  return value.get<std::string>();
}

} // namespace

std::string OrvelPublicIpAddressRanges::IpAddressRangeEndpoint() {
  auto& endpoint = SharedEndpoint();
  const std::lock_guard lock(endpoint.mutex);
  return endpoint.address.value_or(std::string(DefaultEndpoint));
}

void OrvelPublicIpAddressRanges::SetIpAddressRangeEndpoint(std::optional<std::string> address) {
  auto& endpoint = SharedEndpoint();
  const std::lock_guard lock(endpoint.mutex);
  endpoint.address = std::move(address);
}

OrvelPublicIpAddressRanges OrvelPublicIpAddressRanges::Load(const std::optional<std::string>& proxy) {
  const auto address = IpAddressRangeEndpoint();
  std::exception_ptr last;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    try {
      return Parse(OrvelSDKUtils::DownloadStringContent(address, {}, proxy));
    } catch (...) {
      last = std::current_exception();
    }
    if (attempt < 3) {
      OrvelSDKUtils::Sleep(
          std::min(std::chrono::milliseconds(int64_t(std::pow(4, attempt)) * 100), std::chrono::milliseconds(30000)));
    }
  }
  throw Runtime::OrvelServiceException("Error downloading public IP address ranges file from " + address + ".", last);
}

OrvelPublicIpAddressRanges OrvelPublicIpAddressRanges::Parse(std::string_view fileContent) {
  try {
    const auto json = Engine::ParseJson(fileContent);
    OrvelPublicIpAddressRanges ranges;
    const auto& created = json.at("createDate");
    if (!created.is_string()) throw Engine::FormatError("Expected a string for createDate.");
    ranges.CreateDate = ParseCreateDate(created.get<std::string>()).value_or(OrvelSDKUtils::CorrectedUtcNow());

    const auto& v4 = json.at("prefixes");
    const auto& v6 = json.at("ipv6_prefixes");
    if (!v4.is_array() || !v6.is_array()) {
      throw Engine::FormatError("Expected array content for ip_prefixes and/or ipv6_prefixes keys.");
    }
    using Format = OrvelPublicIpAddressRange::AddressFormat;
    for (const auto& [list, format, prefix] :
         {std::tuple(&v4, Format::Ipv4, "ip_prefix"), std::tuple(&v6, Format::Ipv6, "ipv6_prefix")}) {
      for (const auto& item : *list) {
        ranges.AllAddressRanges.push_back({.IpPrefix = Member(item, prefix),
                                           .IpAddressFormat = format,
                                           .Region = Member(item, "region"),
                                           .Service = Member(item, "service"),
                                           .NetworkGroup = Member(item, "network_group")});
      }
    }
    return ranges;
  } catch (...) {
    throw Engine::FormatError("IP address ranges content in unexpected/invalid format.", std::current_exception());
  }
}

std::vector<std::string> OrvelPublicIpAddressRanges::ServiceKeys() const {
  std::vector<std::string> keys;
  for (const auto& range : AllAddressRanges) {
    if (std::ranges::none_of(keys,
                             [&](const auto& key) { return Engine::Text::EqualsIgnoreCase(key, range.Service); })) {
      keys.push_back(range.Service);
    }
  }
  return keys;
}

std::vector<OrvelPublicIpAddressRange>
OrvelPublicIpAddressRanges::Where(std::string OrvelPublicIpAddressRange::* member, std::string_view value) const {
  if (AllAddressRanges.empty()) throw Engine::InvalidOperation("No address range data has been loaded and parsed.");
  std::vector<OrvelPublicIpAddressRange> found;
  for (const auto& range : AllAddressRanges) {
    if (Engine::Text::EqualsIgnoreCase(range.*member, value)) found.push_back(range);
  }
  return found;
}

std::vector<OrvelPublicIpAddressRange>
OrvelPublicIpAddressRanges::AddressRangesByServiceKey(std::string_view key) const {
  return Where(&OrvelPublicIpAddressRange::Service, key);
}

std::vector<OrvelPublicIpAddressRange>
OrvelPublicIpAddressRanges::AddressRangesByRegion(std::string_view region) const {
  return Where(&OrvelPublicIpAddressRange::Region, region);
}

std::vector<OrvelPublicIpAddressRange>
OrvelPublicIpAddressRanges::AddressRangesByNetworkGroup(std::string_view group) const {
  return Where(&OrvelPublicIpAddressRange::NetworkGroup, group);
}

} // namespace Orvel::Util
