#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Orvel::Runtime {

enum class RequestRetryMode { Legacy = 0, Standard = 1, Adaptive = 2 };

/// The client settings that a named credential profile may carry.
struct ProfileClientSettings {
  std::optional<RequestRetryMode> RetryMode;
  std::optional<int> MaxAttempts;
  std::optional<bool> EndpointDiscoveryEnabled;
};

/// Where the SDK's fallback configuration finds a profile's client settings: the credential profile stores, once
/// they are installed. The source returns nothing for a profile it does not know and throws for one it cannot read.
/// Without a source no profile is found.
using ProfileSettingsSource = std::function<std::optional<ProfileClientSettings>(const std::string& profileName)>;

void SetProfileSettingsSource(ProfileSettingsSource source);
ProfileSettingsSource GetProfileSettingsSource();

} // namespace Orvel::Runtime
