#pragma once

#include "engine/core/clock.h"
#include "sdk/runtime/config/profile_settings.h"
#include "sdk/runtime/config/region_endpoint.h"
#include "sdk/runtime/http/http_client_factory.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace Orvel::Runtime {

enum class SigningAlgorithm { HmacSHA1 = 0, HmacSHA256 = 1 };

/// The host name of a backend built from a server version: "https://" + version + this suffix.
inline constexpr std::string_view BackendDomainSuffix = ".orvel.test";

/// Credentials for a proxy.
struct NetworkCredentials {
  std::string UserName;
  std::string Password;
};

/// The configuration of one service client. It copies the backend identity from `OrvelConfigs` when it is made, reads
/// the token, the configuration label and the device name live on every request, decides the service URL and
/// resolves the retry settings. Each service has its own subclass.
///
/// A configuration is set up before its client is made, and only read afterwards.
class ClientConfig {
public:
  using Text = std::optional<std::string>;
  using Span = std::chrono::milliseconds;

  static constexpr Span InfiniteTimeout = Span(-1);
  static constexpr Span MaxTimeout = Span(2147483647);
  static constexpr int MaxRetriesDefault = 2;
  static constexpr int MaxRetriesLegacyDefault = 4;

  ClientConfig(const ClientConfig&) = default;
  virtual ~ClientConfig() = default;

  // What each service says of itself.
  virtual std::string ServiceVersion() const = 0;
  virtual std::string UserAgent() const = 0;
  virtual std::string RegionEndpointServiceName() const = 0;

  /// The explicit service URL; else "https://" + server version + the domain suffix; else the region's host.
  virtual std::string DetermineServiceURL() const;
  /// Throws `OrvelClientException` when the identity does not suffice for a client.
  virtual void Validate() const;

  // The identity, as copied when this configuration was made.
  Text AppId, ClientVersion, ServerVersion, UserId;
  // The identity that changes under a running client, read from `OrvelConfigs` at each request.
  Text AuthToken() const;
  Text DeviceName() const;
  Text ConfigLabel() const;
  /// Writes `OrvelConfigs`, so it changes every client.
  void SetConfigLabel(Text value);

  const Text& ServiceURL() const { return serviceURL; }
  /// Also drops the region endpoint.
  void SetServiceURL(Text value);
  /// Probes the fallback region chain when asked to.
  std::shared_ptr<const RegionEndpoint> GetRegionEndpoint() const;
  void SetRegionEndpoint(std::shared_ptr<const RegionEndpoint> value);

  int MaxErrorRetry() const;
  void SetMaxErrorRetry(int value) { maxRetries = value; }
  bool IsMaxErrorRetrySet() const { return maxRetries.has_value(); }
  RequestRetryMode RetryMode() const;
  void SetRetryMode(RequestRetryMode value) { retryMode = value; }
  bool EndpointDiscoveryEnabled() const;
  void SetEndpointDiscoveryEnabled(bool value) { endpointDiscoveryEnabled = value; }

  const std::optional<Span>& Timeout() const { return timeout; }
  /// Accepts `InfiniteTimeout` and 1 ms to `MaxTimeout`.
  void SetTimeout(std::optional<Span> value);
  const std::optional<Span>& ReadWriteTimeout() const { return readWriteTimeout; }
  void SetReadWriteTimeout(std::optional<Span> value);

  int HttpClientCacheSize() const;
  void SetHttpClientCacheSize(int value) { httpClientCacheSize = value; }

  std::string ProxyHost() const;
  void SetProxyHost(Text value) { proxyHost = std::move(value); }
  int ProxyPort() const;
  void SetProxyPort(int value) { proxyPort = value; }
  std::optional<NetworkCredentials> ProxyCredentials() const;
  void SetProxyCredentials(std::optional<NetworkCredentials> value) { proxyCredentials = std::move(value); }
  /// The proxy's address, or nothing for a direct connection.
  std::optional<std::string> GetWebProxy() const;

  /// The clock, corrected by what clock skew taught about this client's endpoint.
  Engine::Clock::TimePoint CorrectedUtcNow() const;
  std::chrono::milliseconds ClockOffset() const;

  // Plain settings.
  bool ThrottleRetries = true;
  bool UseHttp = false;
  bool UseAlternateUserAgentHeader;
  Text AuthenticationRegion;
  Text AuthenticationServiceName;
  std::string SignatureVersion = "4";
  SigningAlgorithm SignatureMethod = SigningAlgorithm::HmacSHA256;
  bool ReadEntireResponse = false;
  bool LogResponse = false;
  int BufferSize = 8192;
  int64_t ProgressUpdateInterval = 102400;
  bool ResignRetries = false;
  bool LogMetrics;
  bool DisableLogging = false;
  bool AllowAutoRedirect = true;
  bool UseDualstackEndpoint = false;
  bool DisableHostPrefixInjection = false;
  int EndpointDiscoveryCacheLimit = 1000;
  bool FastFailRequests = false;
  bool CacheHttpClient = true;
  std::optional<int> MaxConnectionsPerServer;
  std::shared_ptr<HttpClientFactory> HttpClients;

  // What the transport asks of a configuration.
  static bool CacheHttpClients(const ClientConfig& config);
  static bool DisposeHttpClients(const ClientConfig& config);
  static bool UseGlobalHttpClientCache(const ClientConfig& config);
  /// "AllowAutoRedirect:True" "CacheSize:8", then "Timeout:..." and "MaxConnectionsPerServer:..." when set.
  static std::string CreateConfigUniqueString(const ClientConfig& config);

protected:
  ClientConfig();

private:
  Text serviceURL;
  mutable std::shared_ptr<const RegionEndpoint> regionEndpoint;
  mutable bool probeForRegionEndpoint = false;
  std::optional<Span> timeout, readWriteTimeout;
  std::optional<RequestRetryMode> retryMode;
  std::optional<int> maxRetries;
  std::optional<bool> endpointDiscoveryEnabled;
  std::optional<int> httpClientCacheSize;
  Text proxyHost;
  int proxyPort = -1;
  std::optional<NetworkCredentials> proxyCredentials;
};

/// The settings that a configuration falls back to when it leaves them unset: from the environment variables
/// "Orvel_RETRY_MODE", "Orvel_MAX_ATTEMPTS" and "Orvel_ENABLE_ENDPOINT_DISCOVERY", then from the credential profile.
struct InternalConfiguration {
  std::optional<RequestRetryMode> RetryMode;
  std::optional<int> MaxAttempts;
  std::optional<bool> EndpointDiscoveryEnabled;

  /// Built once per process.
  static const InternalConfiguration& Fallback();
  /// Builds it again, as at start.
  static void Reset();
};

} // namespace Orvel::Runtime

namespace Orvel::Util {

/// "orvel-sdk-cpp/<service version> orvel-core/1.0.0.0 <framework> OS/<platform> <exec-env> <custom>", trimmed.
std::string BuildUserAgentString(const std::string& serviceSdkVersion);

/// Replaces every user agent built from now on; nothing in the game calls it.
void SetUserAgent(std::string userAgent);

} // namespace Orvel::Util
