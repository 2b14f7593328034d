#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/// The ad-attribution service's client: started once with the app's token and secret. This platform has no
/// attribution network, so a start only records the configuration; nothing is sent.
namespace Platform::Attribution {

enum class Environment { Sandbox, Production };

/// How much the client tells; `Suppress` silences it, where that is allowed.
enum class LogLevel { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };

struct Configuration {
  std::string appToken;
  /// Never logged or stored.
  std::string appSecret;
  /// The app secret as its id and four parts, which the client puts together; never logged or stored.
  int64_t secretId = 0;
  std::array<uint32_t, 4> secretInfo{};
  Environment environment = Environment::Sandbox;
  LogLevel logLevel = LogLevel::Info;
  bool allowSuppressLogLevel = false;
  bool sendInBackground = false;
  bool eventBufferingEnabled = false;
  bool launchDeferredDeeplink = true;
  /// Where the client's own lines go.
  std::function<void(const std::string&)> logDelegate;
};

/// Starts the client; a second start changes nothing. Throws `ArgumentError` for a configuration without a token.
void Start(const Configuration& configuration);

bool IsStarted();

/// The token and environment of the running client.
std::optional<std::pair<std::string, Environment>> Started();

/// The whole configuration the running client was started with.
std::optional<Configuration> StartedConfiguration();

/// Forgets the client, for a new run.
void Reset();

} // namespace Platform::Attribution
