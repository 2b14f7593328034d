#pragma once

#include "engine/core/clock.h"
#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/text.h"
#include "engine/core/type_name.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel {

namespace Runtime {
class OrvelServiceClient;
struct WebServiceExceptionEventArgs;
} // namespace Runtime

/// Where the SDK's own log goes; a set of flags.
enum class LoggingOptions { None = 0, OutsideLibrary = 1, SystemDiagnostics = 2, Console = 16 };

constexpr LoggingOptions operator|(LoggingOptions a, LoggingOptions b) {
  return LoggingOptions(int(a) | int(b));
}

constexpr bool HasFlag(LoggingOptions set, LoggingOptions flag) {
  return (int(set) & int(flag)) != 0;
}

/// When answers are logged.
enum class ResponseLoggingOption { Never = 0, OnError = 1, Always = 2 };

enum class LogMetricsFormatOption { Standard = 0, JSON = 1 };

/// One event of the SDK's trace log, handed to the trace listeners of a source.
enum class TraceEventType { Error = 2, Information = 8, Verbose = 16 };

/// Receives the SDK's trace events of one source.
class TraceListener {
public:
  virtual ~TraceListener() = default;
  virtual std::string Name() const = 0;
  virtual void Trace(TraceEventType type, int id, const std::string& message) = 0;
  virtual void Flush() {}
};

/// Formats request metrics for the log instead of the built-in forms.
class IRequestMetrics;
class IMetricsFormatter {
public:
  virtual ~IMetricsFormatter() = default;
  virtual std::string FormatMetrics(const IRequestMetrics& metrics) = 0;
};

struct LoggingConfig {
  static constexpr int DefaultLogResponsesSizeLimit = 1024;

  LoggingOptions LogTo() const;
  /// Raises `OrvelConfigs::PropertyChanged` with "LogTo", also when the value stays.
  void SetLogTo(LoggingOptions value);

  ResponseLoggingOption LogResponses = ResponseLoggingOption::Never;
  int LogResponsesSizeLimit = DefaultLogResponsesSizeLimit;
  bool LogMetrics = false;
  LogMetricsFormatOption LogMetricsFormat = LogMetricsFormatOption::Standard;
  std::shared_ptr<IMetricsFormatter> LogMetricsCustomFormatter;
};

struct ProxyConfig {
  std::optional<std::string> Host;
  std::optional<int> Port;
  std::optional<std::string> Username;
  std::optional<std::string> Password;
  std::vector<std::string> BypassList;
  bool BypassOnLocal = false;
};

struct MonitoringConfig {
  std::string MonitoringHost = "127.0.0.1";
  int MonitoringPort = 31000;
  std::optional<std::string> MonitoringClientId;
  std::optional<bool> MonitoringEnabled;
};

class HttpClientFactory;

/// The SDK's process-wide settings: the backend identity that every client sends, logging, clock-skew switches,
/// proxy, the trust store, trace listeners and a hook for every client's exception events.
///
/// The identity values are written on the main thread and read by request pipelines on the pool: each is replaced
/// whole, under one lock. The other settings are set before any client exists.
class OrvelConfigs {
public:
  using Text = std::optional<std::string>;

  // The identity that every client sends.
  static Text AppId();
  static void SetAppId(Text value);
  static Text ClientVersion();
  static void SetClientVersion(Text value);
  static Text ServerVersion();
  static void SetServerVersion(Text value);
  static Text ServiceURL();
  static void SetServiceURL(Text value);
  static Text UserId();
  static void SetUserId(Text value);
  static Text AuthToken();
  static void SetAuthToken(Text value);
  static Text ConfigLabel();
  static void SetConfigLabel(Text value);
  static Text DeviceName();
  static void SetDeviceName(Text value);

  // Region, profile and endpoint settings of the credential and region providers.
  static Text OrvelRegion();
  static void SetOrvelRegion(Text value);
  static Text OrvelProfileName();
  static void SetOrvelProfileName(Text value);
  static Text OrvelProfilesLocation();
  static void SetOrvelProfilesLocation(Text value);
  static Text EndpointDefinition();
  static void SetEndpointDefinition(Text value);

  static bool UseSdkCache();
  static void SetUseSdkCache(bool value);
  static bool CorrectForClockSkew();
  static void SetCorrectForClockSkew(bool value);
  static bool UseAlternateUserAgentHeader();
  static void SetUseAlternateUserAgentHeader(bool value);

  /// A correction of the clock that the caller sets by hand; it wins over the corrections found per endpoint.
  static std::optional<std::chrono::milliseconds> ManualClockCorrection();
  static void SetManualClockCorrection(std::optional<std::chrono::milliseconds> value);
  /// The latest correction recorded for any endpoint.
  static std::chrono::milliseconds ClockOffset();
  static void SetClockOffset(std::chrono::milliseconds value);

  static LoggingOptions Logging();
  static void SetLogging(LoggingOptions value);
  static ResponseLoggingOption ResponseLogging();
  static void SetResponseLogging(ResponseLoggingOption value);
  static bool LogMetrics();
  static void SetLogMetrics(bool value);
  /// Each of these is read and replaced whole, under the lock.
  static LoggingConfig LoggingSettings();
  static void SetLoggingSettings(LoggingConfig value);
  static ProxyConfig Proxy();
  static void SetProxy(ProxyConfig value);
  static MonitoringConfig Monitoring();
  static void SetMonitoring(MonitoringConfig value);

  static std::shared_ptr<HttpClientFactory> HttpClients();
  static void SetHttpClients(std::shared_ptr<HttpClientFactory> value);

  /// A file of certificates to trust in place of the system's, for a backend with a certificate of its own.
  static Text CertificateAuthorityFile();
  static void SetCertificateAuthorityFile(Text value);

  /// The wall clock that clock-skew correction compares with the server's; replaceable for tests.
  static Engine::Clock::TimePoint UtcNow();
  static void SetUtcNowSource(std::function<Engine::Clock::TimePoint()> source);

  /// Hears the exception events of every client.
  using ExceptionHandler =
      std::function<void(const Runtime::OrvelServiceClient&, Runtime::WebServiceExceptionEventArgs&)>;
  static Engine::Event<const Runtime::OrvelServiceClient&, Runtime::WebServiceExceptionEventArgs&>&
  ExceptionEventHandler();
  /// Forwards to `ExceptionEventHandler` when it has handlers. Every client subscribes this to its own event.
  static void HandleExceptionEvent(const Runtime::OrvelServiceClient& sender, Runtime::WebServiceExceptionEventArgs& e);

  /// Raised with the name of a changed property ("LogTo").
  static Engine::Event<const std::string&>& PropertyChanged();

  /// Named trace listeners for the SDK's system-diagnostics log sink. Each change clears the SDK logger cache.
  static void AddTraceListener(const std::string& source, std::shared_ptr<TraceListener> listener);
  static void RemoveTraceListener(const std::string& source, const std::string& name);
  static std::vector<std::shared_ptr<TraceListener>> TraceListeners(const std::string& source);

  // The application configuration file. This platform has none, so every lookup finds nothing and each setting
  // starts at its default; the parsers serve values that do exist.
  static std::optional<std::string> GetConfig(const std::string& name);
  static bool GetConfigBool(const std::string& name, bool defaultValue = false);
  static bool XmlSectionExists(const std::string& name);

  /// Member names ignoring case, several joined by commas for a set of flags; false for a text that names none.
  template <class E>
    requires std::is_enum_v<E>
  static bool TryParseEnum(std::string_view value, E& result);
  /// Throws `Engine::ArgumentError` naming the valid values.
  template <class E>
    requires std::is_enum_v<E>
  static E ParseEnum(std::string_view value);
  /// The zero value when the setting is absent.
  template <class E>
    requires std::is_enum_v<E>
  static E GetConfigEnum(const std::string& name) {
    const auto value = GetConfig(name);
    return value && !value->empty() ? ParseEnum<E>(*value) : E{};
  }

  /// Puts every setting back as a new process finds it.
  static void Reset();
};

template <class E>
  requires std::is_enum_v<E>
bool OrvelConfigs::TryParseEnum(std::string_view value, E& result) {
  if (value.empty()) return false;
  int combined = 0;
  for (const auto& part : Engine::Text::Split(value, ',')) {
    const auto name = Engine::Text::Trim(part);
    bool found = false;
    for (const E member : Engine::EnumValues<E>()) {
      if (Engine::Text::EqualsIgnoreCase(Engine::EnumName(member), name)) {
        combined |= int(member);
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  result = E(combined);
  return true;
}

template <class E>
  requires std::is_enum_v<E>
E OrvelConfigs::ParseEnum(std::string_view value) {
  E result{};
  if (TryParseEnum(value, result)) return result;
  std::vector<std::string> names;
  for (const E member : Engine::EnumValues<E>())
    names.emplace_back(Engine::EnumName(member));
  throw Engine::ArgumentError(Engine::Format("Unable to parse value {0} as enum of type {1}. Valid values are: {2}",
                                             value, Engine::FullTypeName(typeid(E)), Engine::Text::Join(names, ", ")));
}

} // namespace Orvel
