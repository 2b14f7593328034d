/*
 * Resolves the effective settings of a service client by layering sources: a value set on the
 * configuration itself wins, then process-wide settings or environment and profile values, then a
 * constant. The constructor snapshots part of `OrvelConfigs`, while other getters read it at each
 * call. The service URL found here also keys the clock-skew lookups, so those fail with the same
 * exceptions when no URL can be determined. The environment and profile layer is built on first
 * need, kept under a mutex and shared by all configurations until it is reset. The user agent text
 * is put together separately, from `uname` and one environment variable.
 */
#include "sdk/runtime/config/client_config.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/config/region_providers.h"
#include "sdk/runtime/errors/clock_skew.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/http_client_factory.h"
#include "sdk/runtime/util/logger.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <mutex>
#include <thread>

namespace Orvel::Runtime {

namespace {

// Treats an empty variable like an unset one, so callers only ever see a non-empty value. The text
// is copied because the pointer from `getenv` may not outlive later changes to the environment.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) {
    Logger::For<InternalConfiguration>()->InfoFormat("The environment variable {0} was not set with a value.", name);
    return std::nullopt;
  }
  return std::string(value);
}

// Compares the whole text with each name, ignoring case but not surrounding spaces. An unknown
// name gives nothing, which leaves the choice to the next source.
std::optional<RequestRetryMode> ParseRetryMode(std::string_view text) {
  for (const auto mode : {RequestRetryMode::Legacy, RequestRetryMode::Standard, RequestRetryMode::Adaptive}) {
    if (Engine::Text::EqualsIgnoreCase(text, Engine::EnumName(mode))) return mode;
  }
  return std::nullopt;
}

std::optional<bool> ParseBool(std::string_view text) {
  if (Engine::Text::EqualsIgnoreCase(Engine::Text::Trim(text), "true")) return true;
  if (Engine::Text::EqualsIgnoreCase(Engine::Text::Trim(text), "false")) return false;
  return std::nullopt;
}

// Each field stays empty when its variable is missing. For the retry mode and the discovery
// switch, text that does not parse has the same effect, so the profile can still supply them.
InternalConfiguration FromEnvironment() {
  InternalConfiguration config;
  if (const auto mode = Environment("Orvel_RETRY_MODE")) config.RetryMode = ParseRetryMode(*mode);
  if (const auto attempts = Environment("Orvel_MAX_ATTEMPTS")) {
    config.MaxAttempts = Engine::Text::ParseNumber<int>(*attempts);
  }
  if (const auto discovery = Environment("Orvel_ENABLE_ENDPOINT_DISCOVERY")) {
    config.EndpointDiscoveryEnabled = ParseBool(*discovery);
  }
  return config;
}

/// A profile that cannot be read leaves the defaults: no client should fail to be made over it.
InternalConfiguration FromProfile() {
  InternalConfiguration config;
  const auto source = GetProfileSettingsSource();
  // With no source installed, all fields stay empty and the environment and the constants decide
  // alone.
  if (!source) return config;
  const auto name = Environment("Orvel_PROFILE").value_or("default");
  try {
    if (const auto settings = source(name)) {
      config.RetryMode = settings->RetryMode;
      config.MaxAttempts = settings->MaxAttempts;
      config.EndpointDiscoveryEnabled = settings->EndpointDiscoveryEnabled;
    }
  } catch (...) {
    Engine::Log::Warning("The SDK's client settings of profile \"{0}\" could not be read, so the defaults apply: {1}",
                         name, Engine::DescribeError(std::current_exception()));
  }
  return config;
}

// `config` is empty before the first use and after a reset; the mutex guards both its building and
// its clearing.
struct Fallback {
  std::mutex mutex;
  std::optional<InternalConfiguration> config;
};

// The object is allocated once and never destroyed, so code that runs during static destruction
// can still use it.
Fallback& SharedFallback() {
  static auto& fallback = *new Fallback;
  return fallback;
}

// An empty text means that no override is set.
std::string& CustomUserAgent() {
  static auto& text = *new std::string;
  return text;
}

} // namespace

// Merges field by field rather than choosing one source. If the environment gives 5 attempts and
// the profile gives Standard with 3 attempts, the result is Standard with 5. The lock is held
// while the profile is read, so a profile source must not call this method: the mutex is not
// recursive.
const InternalConfiguration& InternalConfiguration::Fallback() {
  auto& fallback = SharedFallback();
  const std::lock_guard lock(fallback.mutex);
  if (!fallback.config) {
    auto config = FromEnvironment();
    const auto profile = FromProfile();
    if (!config.RetryMode) config.RetryMode = profile.RetryMode;
    if (!config.MaxAttempts) config.MaxAttempts = profile.MaxAttempts;
    if (!config.EndpointDiscoveryEnabled) config.EndpointDiscoveryEnabled = profile.EndpointDiscoveryEnabled;
    fallback.config = config;
  }
  return *fallback.config;
}

// Only empties the store; the next call of `Fallback` reads the environment and profile again.
// References handed out earlier point into this store and must not be used after a reset.
void InternalConfiguration::Reset() {
  auto& fallback = SharedFallback();
  const std::lock_guard lock(fallback.mutex);
  fallback.config.reset();
}

// Later writes to these process-wide settings do not reach an existing configuration. No region is
// set and probing is off, so `GetRegionEndpoint` gives null until `SetRegionEndpoint` is called.
ClientConfig::ClientConfig()
    : AppId(OrvelConfigs::AppId()), ClientVersion(OrvelConfigs::ClientVersion()),
      ServerVersion(OrvelConfigs::ServerVersion()), UserId(OrvelConfigs::UserId()),
      UseAlternateUserAgentHeader(OrvelConfigs::UseAlternateUserAgentHeader()), LogMetrics(OrvelConfigs::LogMetrics()),
      HttpClients(OrvelConfigs::HttpClients()), serviceURL(OrvelConfigs::ServiceURL()) {}

ClientConfig::Text ClientConfig::AuthToken() const {
  return OrvelConfigs::AuthToken();
}

ClientConfig::Text ClientConfig::DeviceName() const {
  return OrvelConfigs::DeviceName();
}

ClientConfig::Text ClientConfig::ConfigLabel() const {
  return OrvelConfigs::ConfigLabel();
}

void ClientConfig::SetConfigLabel(Text value) {
  OrvelConfigs::SetConfigLabel(std::move(value));
}

// A service URL and a region exclude each other, so each setter clears the other. Probing is
// switched off too, or the next `GetRegionEndpoint` would bring a region back.
void ClientConfig::SetServiceURL(Text value) {
  serviceURL = std::move(value);
  regionEndpoint.reset();
  probeForRegionEndpoint = false;
}

std::shared_ptr<const RegionEndpoint> ClientConfig::GetRegionEndpoint() const {
  // Probing is on only after the endpoint was set to none, which also dropped the service URL.
  if (probeForRegionEndpoint) {
    // The result is kept even when it is null, since the flag is cleared next. If the lookup
    // throws, the flag stays on and the next call probes again.
    regionEndpoint = FallbackRegionFactory::GetRegionEndpoint();
    probeForRegionEndpoint = false;
  }
  return regionEndpoint;
}

void ClientConfig::SetRegionEndpoint(std::shared_ptr<const RegionEndpoint> value) {
  serviceURL.reset();
  // Null is a request to probe later, not a lasting absence of a region. The test has to come
  // before the move below, which empties `value`.
  probeForRegionEndpoint = !value;
  regionEndpoint = std::move(value);
}

std::string ClientConfig::DetermineServiceURL() const {
  if (serviceURL) return *serviceURL;
  if (ServerVersion) return "https://" + *ServerVersion + std::string(BackendDomainSuffix);
  const auto region = GetRegionEndpoint();
  if (!region) throw OrvelClientException("No ServerVersion or ServiceURL configured");
  const auto endpoint = region->GetEndpointForService(RegionEndpointServiceName(), UseDualstackEndpoint);
  if (!endpoint) {
    throw OrvelClientException(Engine::Format("The region {0} has no endpoint for the service {1}.", region->SystemName,
                                              RegionEndpointServiceName()));
  }
  return (UseHttp ? "http://" : "https://") + endpoint->Hostname + "/";
}

// Stricter than `DetermineServiceURL`: a region alone does not suffice here, and empty texts count
// as missing.
void ClientConfig::Validate() const {
  if (serviceURL.value_or("").empty() && ServerVersion.value_or("").empty()) {
    throw OrvelClientException("No ServerVersion or ServiceURL configured");
  }
  if (!AppId) throw OrvelClientException("No AppId configured");
}

RequestRetryMode ClientConfig::RetryMode() const {
  if (retryMode) return *retryMode;
  return InternalConfiguration::Fallback().RetryMode.value_or(RequestRetryMode::Legacy);
}

// Legacy mode is tested before the attempts, so it ignores them. Attempts include the first try,
// hence the subtraction: with 3 attempts configured, Standard gives 2 retries while Legacy still
// gives 4.
int ClientConfig::MaxErrorRetry() const {
  if (maxRetries) return *maxRetries;
  if (RetryMode() == RequestRetryMode::Legacy) return MaxRetriesLegacyDefault;
  if (const auto attempts = InternalConfiguration::Fallback().MaxAttempts) return *attempts - 1;
  return MaxRetriesDefault;
}

bool ClientConfig::EndpointDiscoveryEnabled() const {
  if (endpointDiscoveryEnabled) return *endpointDiscoveryEnabled;
  return InternalConfiguration::Fallback().EndpointDiscoveryEnabled.value_or(false);
}

namespace {

void ValidateTimeout(const std::optional<ClientConfig::Span>& value) {
  if (!value) throw Engine::ArgumentError("Value cannot be null. (Parameter 'timeout')");
  // The infinite value is -1 ms and would fail the lower bound, so it is let through first.
  // Otherwise 0 is rejected, and 1 and 2147483647 are the accepted ends.
  if (*value != ClientConfig::InfiniteTimeout &&
      (*value <= ClientConfig::Span(0) || *value > ClientConfig::MaxTimeout)) {
    throw Engine::ArgumentError("Specified argument was out of the range of valid values. (Parameter 'timeout')");
  }
}

} // namespace

void ClientConfig::SetTimeout(std::optional<Span> value) {
  // Checking first means that a rejected value leaves the earlier timeout in place. Null is
  // rejected as well, so a timeout can be replaced but not cleared.
  ValidateTimeout(value);
  timeout = value;
}

void ClientConfig::SetReadWriteTimeout(std::optional<Span> value) {
  ValidateTimeout(value);
  readWriteTimeout = value;
}

int ClientConfig::HttpClientCacheSize() const {
  if (httpClientCacheSize) return *httpClientCacheSize;
  // `hardware_concurrency` may return 0 when the count is unknown; the lower bound of 1 covers
  // that.
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

// An empty host of its own counts as unset. Host, port and credentials are each resolved
// separately, so a client's own host can be paired with the process-wide port.
std::string ClientConfig::ProxyHost() const {
  if (proxyHost && !proxyHost->empty()) return *proxyHost;
  return OrvelConfigs::Proxy().Host.value_or("");
}

int ClientConfig::ProxyPort() const {
  if (proxyPort > 0) return proxyPort;
  return OrvelConfigs::Proxy().Port.value_or(0);
}

std::optional<NetworkCredentials> ClientConfig::ProxyCredentials() const {
  if (proxyCredentials) return proxyCredentials;
  // `Proxy` returns a copy; binding it to a const reference keeps that copy alive to the end of
  // the method.
  const auto& proxy = OrvelConfigs::Proxy();
  // One non-empty part is enough to form credentials, and the missing part becomes an empty text.
  if (!proxy.Username.value_or("").empty() || !proxy.Password.value_or("").empty()) {
    return NetworkCredentials{proxy.Username.value_or(""), proxy.Password.value_or("")};
  }
  return std::nullopt;
}

std::optional<std::string> ClientConfig::GetWebProxy() const {
  const auto host = ProxyHost();
  // Both parts are needed: a host without a positive port means a direct connection.
  if (host.empty() || ProxyPort() < 1) return std::nullopt;
  return Engine::Format("{0}:{1}", host, ProxyPort());
}

Engine::Clock::TimePoint ClientConfig::CorrectedUtcNow() const {
  return CorrectClockSkew::GetCorrectedUtcNowForEndpoint(DetermineServiceURL());
}

std::chrono::milliseconds ClientConfig::ClockOffset() const {
  // The manual correction is tested first, so it works even when no service URL can be determined.
  if (const auto manual = OrvelConfigs::ManualClockCorrection()) return *manual;
  return CorrectClockSkew::GetClockCorrectionForEndpoint(DetermineServiceURL());
}

bool ClientConfig::CacheHttpClients(const ClientConfig& config) {
  return config.HttpClients ? config.HttpClients->UseSDKHttpClientCaching(config) : config.CacheHttpClient;
}

// Without a factory this is the exact opposite of `CacheHttpClients`: a cached client must outlive
// the request, and an uncached one has no other use.
bool ClientConfig::DisposeHttpClients(const ClientConfig& config) {
  return config.HttpClients ? config.HttpClients->DisposeHttpClientsAfterUse(config) : !config.CacheHttpClient;
}

// The key from `CreateConfigUniqueString` says nothing about proxies, so configurations that
// differ only in their proxy would get the same key. Those with a proxy or credentials are
// therefore kept out of the global cache. A custom factory opts in by returning a unique string.
bool ClientConfig::UseGlobalHttpClientCache(const ClientConfig& config) {
  if (config.HttpClients) return config.HttpClients->GetConfigUniqueString(config).has_value();
  if (config.ProxyCredentials()) return false;
  return !config.GetWebProxy();
}

// Parts are joined without separators, such as "AllowAutoRedirect:TrueCacheSize:8Timeout:5000".
// Configurations with equal keys are indistinguishable to a cache that uses them, so a new setting
// that shapes the HTTP client belongs in the key.
std::string ClientConfig::CreateConfigUniqueString(const ClientConfig& config) {
  if (config.HttpClients) return config.HttpClients->GetConfigUniqueString(config).value_or("");
  std::string key =
      Engine::Format("AllowAutoRedirect:{0}CacheSize:{1}", config.AllowAutoRedirect, config.HttpClientCacheSize());
  if (config.timeout) key += Engine::Format("Timeout:{0}", config.timeout->count());
  if (config.MaxConnectionsPerServer)
    key += Engine::Format("MaxConnectionsPerServer:{0}", *config.MaxConnectionsPerServer);
  return key;
}

} // namespace Orvel::Runtime

namespace Orvel::Util {

namespace {

// Both results start with "Engine", which `BuildUserAgentString` tests to choose the framework
// text; changing the prefix changes that choice.
std::string PlatformToken() {
  utsname name{};
  if (uname(&name) != 0 || !*name.sysname) return "Engine_unknown_platform";
  return Engine::Text::Replace(std::string("Engine_") + name.sysname, " ", "_");
}

/// The operating system's own description, such as "Linux_6.1.0", for a process that names its execution environment.
std::string OperatingSystemToken() {
  utsname name{};
  if (uname(&name) != 0 || !*name.sysname) return "Unknown";
  return Engine::Text::Replace(std::string(name.sysname) + " " + name.release, " ", "_");
}

} // namespace

std::string BuildUserAgentString(const std::string& serviceSdkVersion) {
  if (!Runtime::CustomUserAgent().empty()) return Runtime::CustomUserAgent();
  const char* executionEnvironment = std::getenv("Orvel_EXECUTION_ENV");
  const bool hasEnvironment = executionEnvironment && *executionEnvironment;
  const std::string platform = hasEnvironment ? OperatingSystemToken() : PlatformToken();
  const std::string framework = platform.starts_with("Engine") ? "Engine/0" : "Native_Core/Unknown";
  const std::string environment = hasEnvironment ? std::string("exec-env/") + executionEnvironment : "";
  // Trimming removes the spaces left at the end when the environment part is empty.
  return std::string(Engine::Text::Trim(Engine::Format("orvel-sdk-cpp/{0} orvel-core/1.0.0.0 {1} OS/{2} {3} ",
                                                       serviceSdkVersion, framework, platform, environment)));
}

// Passing an empty text removes the override, and the built text is used again.
void SetUserAgent(std::string userAgent) {
  Runtime::CustomUserAgent() = std::move(userAgent);
}

} // namespace Orvel::Util
