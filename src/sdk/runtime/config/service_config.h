#pragma once

#include "sdk/runtime/client/contexts.h"
#include "sdk/runtime/config/client_config.h"

#include <string>
#include <string_view>

namespace Orvel::Runtime {

/// What one backend service says of itself: `Name` ("quaywright"), `ApiVersion` ("2021-01-15") and the version of its
/// client (`SdkVersion`, "1.0.17.0").
template <class Service>
concept ServiceTraits = requires {
  { Service::Name } -> std::convertible_to<std::string_view>;
  { Service::ApiVersion } -> std::convertible_to<std::string_view>;
  { Service::SdkVersion } -> std::convertible_to<std::string_view>;
};

/// The configuration of one service's clients.
template <ServiceTraits Service>
class ServiceConfig : public ClientConfig {
public:
  ServiceConfig() : userAgent(UserAgentString()) { AuthenticationServiceName = std::string(Service::Name); }

  std::string ServiceVersion() const override { return std::string(Service::ApiVersion); }
  std::string UserAgent() const override { return userAgent; }
  std::string RegionEndpointServiceName() const override { return std::string(Service::Name); }

  /// Built once per service.
  static const std::string& UserAgentString() {
    static const std::string text = Util::BuildUserAgentString(std::string(Service::SdkVersion));
    return text;
  }

private:
  std::string userAgent;
};

/// The metadata of one service.
template <ServiceTraits Service>
struct ServiceMetadataOf : IServiceMetadata {
  std::optional<std::string> ServiceId() const override { return std::string(Service::Name); }
};

} // namespace Orvel::Runtime
