#pragma once

#include <optional>
#include <string>

/// The ad-attribution service's client: started once with the app's token and secret. This platform has no
/// attribution network, so a start only records the configuration; nothing is sent.
namespace Platform::Attribution {

enum class Environment { Sandbox, Production };

struct Configuration {
  std::string appToken;
  /// Never logged or stored.
  std::string appSecret;
  Environment environment = Environment::Sandbox;
};

/// Starts the client; a second start changes nothing. Throws `ArgumentError` for a configuration without a token.
void Start(const Configuration& configuration);

bool IsStarted();

/// The token and environment of the running client.
std::optional<std::pair<std::string, Environment>> Started();

/// Forgets the client, for a new run.
void Reset();

} // namespace Platform::Attribution
