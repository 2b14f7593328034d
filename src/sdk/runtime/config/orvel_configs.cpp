/*
 * Holds the process-wide settings in one shared state object and gives them out as copies. Getters
 * and setters pass through `Read`, `Write` and `Change`, which take the settings lock for just one
 * access, so two successive reads may see different states. Trace listeners have a lock of their
 * own, and changing them clears the logger cache afterwards so that loggers are set up anew. Event
 * handlers and the clock source run after the settings lock is released, which lets them read
 * settings themselves.
 */
#include "sdk/runtime/config/orvel_configs.h"

#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "sdk/runtime/util/logger.h"

#include <map>
#include <mutex>

namespace Orvel {

namespace {

/// Every setting, as a new process finds it.
struct RootConfig {
  MonitoringConfig monitoring;
  LoggingConfig logging;
  ProxyConfig proxy;
  OrvelConfigs::Text endpointDefinition, region, profileName, profilesLocation;
  bool useSdkCache = true;
  bool correctForClockSkew = true;
  bool useAlternateUserAgentHeader = false;
  OrvelConfigs::Text appId, clientVersion, configLabel, deviceName, serverVersion, userId, authToken, serviceURL;
  OrvelConfigs::Text certificateAuthorityFile;
  // Empty means that no manual correction applies, which differs from a manual correction of zero.
  std::optional<std::chrono::milliseconds> manualClockCorrection;
  std::chrono::milliseconds clockOffset{0};
  // Kept outside `logging`, so replacing the logging settings as a whole leaves the log targets as
  // they were.
  LoggingOptions logTo = LoggingOptions::None;
  std::shared_ptr<HttpClientFactory> httpClientFactory;
  // Must never be empty, because `UtcNow` calls it without a test; `SetUtcNowSource` keeps this
  // rule.
  std::function<Engine::Clock::TimePoint()> utcNow = [] { return Engine::Clock::Now(); };
};

// `lock` guards `root`, and `listenersLock` guards `listeners`. No method here holds both at once,
// so there is no lock order to keep.
struct State {
  std::mutex lock;
  RootConfig root;
  std::mutex listenersLock;
  // Source names are compared without case, so "Orvel" and "orvel" share one list.
  std::map<std::string, std::vector<std::shared_ptr<TraceListener>>, Engine::Text::LessIgnoreCase> listeners;
};

// Never destroyed, so settings can still be read while other static objects are being torn down.
State& Shared() {
  static auto& state = *new State;
  return state;
}

// Returns by value: the copy is finished before the guard is released, so the caller never holds a
// reference into the shared state.
template <class T>
T Read(T RootConfig::* field) {
  auto& state = Shared();
  const std::lock_guard guard(state.lock);
  return state.root.*field;
}

/// Changes the settings under their lock.
template <class Edit>
void Change(Edit edit) {
  // `edit` runs with the lock held and must not call any getter or setter of `OrvelConfigs`, since
  // the mutex is not recursive.
  auto& state = Shared();
  const std::lock_guard guard(state.lock);
  edit(state.root);
}

template <class T>
void Write(T RootConfig::* field, T value) {
  Change([&](RootConfig& root) { root.*field = std::move(value); });
}

} // namespace

// Makes a getter and setter pair for one field of `RootConfig`. `Type` must match the field's type
// exactly, or the template deduction in `Write` fails. It also must not contain a comma outside
// parentheses, which the preprocessor would take as the start of the next argument.
#define ORVEL_SETTING(Type, Name, field)                                                                               \
  Type OrvelConfigs::Name() {                                                                                          \
    return Read(&RootConfig::field);                                                                                   \
  }                                                                                                                    \
  void OrvelConfigs::Set##Name(Type value) {                                                                           \
    Write(&RootConfig::field, std::move(value));                                                                       \
  }

ORVEL_SETTING(OrvelConfigs::Text, AppId, appId)
ORVEL_SETTING(OrvelConfigs::Text, ClientVersion, clientVersion)
ORVEL_SETTING(OrvelConfigs::Text, ServerVersion, serverVersion)
ORVEL_SETTING(OrvelConfigs::Text, ServiceURL, serviceURL)
ORVEL_SETTING(OrvelConfigs::Text, UserId, userId)
ORVEL_SETTING(OrvelConfigs::Text, AuthToken, authToken)
ORVEL_SETTING(OrvelConfigs::Text, ConfigLabel, configLabel)
ORVEL_SETTING(OrvelConfigs::Text, DeviceName, deviceName)
ORVEL_SETTING(OrvelConfigs::Text, OrvelRegion, region)
ORVEL_SETTING(OrvelConfigs::Text, OrvelProfileName, profileName)
ORVEL_SETTING(OrvelConfigs::Text, OrvelProfilesLocation, profilesLocation)
ORVEL_SETTING(OrvelConfigs::Text, EndpointDefinition, endpointDefinition)
ORVEL_SETTING(OrvelConfigs::Text, CertificateAuthorityFile, certificateAuthorityFile)
ORVEL_SETTING(bool, UseSdkCache, useSdkCache)
ORVEL_SETTING(bool, CorrectForClockSkew, correctForClockSkew)
ORVEL_SETTING(bool, UseAlternateUserAgentHeader, useAlternateUserAgentHeader)
ORVEL_SETTING(std::optional<std::chrono::milliseconds>, ManualClockCorrection, manualClockCorrection)
ORVEL_SETTING(std::chrono::milliseconds, ClockOffset, clockOffset)
ORVEL_SETTING(std::shared_ptr<HttpClientFactory>, HttpClients, httpClientFactory)
ORVEL_SETTING(LoggingConfig, LoggingSettings, logging)
ORVEL_SETTING(ProxyConfig, Proxy, proxy)
ORVEL_SETTING(MonitoringConfig, Monitoring, monitoring)

#undef ORVEL_SETTING

LoggingOptions OrvelConfigs::Logging() {
  return LoggingSettings().LogTo();
}

void OrvelConfigs::SetLogging(LoggingOptions value) {
  // Works although `LoggingSettings` returns a temporary copy: `SetLogTo` writes the shared
  // `logTo` field, not a member of the copy.
  LoggingSettings().SetLogTo(value);
}

ResponseLoggingOption OrvelConfigs::ResponseLogging() {
  return LoggingSettings().LogResponses;
}

void OrvelConfigs::SetResponseLogging(ResponseLoggingOption value) {
  // Edits the one member in place under the lock. Reading the whole logging struct, changing it
  // and writing it back would take two locks and could undo another thread's change in between.
  Change([&](RootConfig& root) { root.logging.LogResponses = value; });
}

bool OrvelConfigs::LogMetrics() {
  return LoggingSettings().LogMetrics;
}

void OrvelConfigs::SetLogMetrics(bool value) {
  Change([&](RootConfig& root) { root.logging.LogMetrics = value; });
}

LoggingOptions LoggingConfig::LogTo() const {
  return Read(&RootConfig::logTo);
}

void LoggingConfig::SetLogTo(LoggingOptions value) {
  Write(&RootConfig::logTo, value);
  // Raised after `Write` has released the lock, so a handler that reads the settings sees the new
  // value and does not deadlock.
  OrvelConfigs::PropertyChanged()("LogTo");
}

Engine::Clock::TimePoint OrvelConfigs::UtcNow() {
  // `Read` copies the function and releases the lock before the final parentheses call it, so a
  // slow source does not hold up other settings.
  return Read(&RootConfig::utcNow)();
}

void OrvelConfigs::SetUtcNowSource(std::function<Engine::Clock::TimePoint()> source) {
  // An empty function restores the real clock instead of being stored, because calling it would
  // throw `std::bad_function_call`.
  if (!source) source = [] { return Engine::Clock::Now(); };
  Write(&RootConfig::utcNow, std::move(source));
}

Engine::Event<const Runtime::OrvelServiceClient&, Runtime::WebServiceExceptionEventArgs&>&
OrvelConfigs::ExceptionEventHandler() {
  // Created at the first call and never destroyed, so callers may keep the reference for the life
  // of the process.
  static auto& event = *new Engine::Event<const Runtime::OrvelServiceClient&, Runtime::WebServiceExceptionEventArgs&>;
  return event;
}

void OrvelConfigs::HandleExceptionEvent(const Runtime::OrvelServiceClient& sender,
                                        Runtime::WebServiceExceptionEventArgs& e) {
  auto& handlers = ExceptionEventHandler();
  if (handlers.HasHandlers()) handlers(sender, e);
}

Engine::Event<const std::string&>& OrvelConfigs::PropertyChanged() {
  static auto& event = *new Engine::Event<const std::string&>;
  return event;
}

void OrvelConfigs::AddTraceListener(const std::string& source, std::shared_ptr<TraceListener> listener) {
  if (source.empty()) throw Engine::ArgumentError("Source cannot be null or empty (Parameter 'source')");
  if (!listener) throw Engine::ArgumentError("Listener cannot be null (Parameter 'listener')");
  {
    auto& state = Shared();
    const std::lock_guard guard(state.listenersLock);
    // Duplicates are not filtered: adding the same listener twice stores it twice.
    state.listeners[source].push_back(std::move(listener));
  }
  // Called once the guard's scope has ended, so that rebuilding loggers can ask for
  // `TraceListeners` without waiting on a lock held here.
  Runtime::Logger::ClearLoggerCache();
}

void OrvelConfigs::RemoveTraceListener(const std::string& source, const std::string& name) {
  if (source.empty()) throw Engine::ArgumentError("Source cannot be null or empty (Parameter 'source')");
  if (name.empty()) throw Engine::ArgumentError("Name cannot be null or empty (Parameter 'name')");
  {
    auto& state = Shared();
    const std::lock_guard guard(state.listenersLock);
    if (const auto found = state.listeners.find(source); found != state.listeners.end()) {
      auto& list = found->second;
      // Listener names are matched with case, unlike source names. Only the first match goes, so a
      // listener added twice needs two removals. An unknown source or name changes nothing, yet
      // the logger cache is still cleared.
      const auto match = std::ranges::find_if(list, [&](const auto& listener) { return listener->Name() == name; });
      if (match != list.end()) list.erase(match);
    }
  }
  Runtime::Logger::ClearLoggerCache();
}

std::vector<std::shared_ptr<TraceListener>> OrvelConfigs::TraceListeners(const std::string& source) {
  auto& state = Shared();
  const std::lock_guard guard(state.listenersLock);
  const auto found = state.listeners.find(source);
  // The copied list shares ownership of its listeners, so one that is removed meanwhile stays
  // alive until the caller drops the copy.
  return found != state.listeners.end() ? found->second : std::vector<std::shared_ptr<TraceListener>>{};
}

std::optional<std::string> OrvelConfigs::GetConfig(const std::string&) {
  return std::nullopt;
}

// Only "true" and "false" count, ignoring case and surrounding spaces; any other text gives the
// default, as a missing value does. As `GetConfig` finds nothing, the result is currently
// `defaultValue`.
bool OrvelConfigs::GetConfigBool(const std::string& name, bool defaultValue) {
  const auto value = GetConfig(name);
  if (value && Engine::Text::EqualsIgnoreCase(Engine::Text::Trim(*value), "true")) return true;
  if (value && Engine::Text::EqualsIgnoreCase(Engine::Text::Trim(*value), "false")) return false;
  return defaultValue;
}

bool OrvelConfigs::XmlSectionExists(const std::string&) {
  return false;
}

// Settings and listeners are reset under separate locks, one after the other, so another thread
// can see new settings with old listeners. Handlers subscribed to the two events stay, and
// `PropertyChanged` is not raised although the log targets return to `None`.
void OrvelConfigs::Reset() {
  auto& state = Shared();
  {
    const std::lock_guard guard(state.lock);
    state.root = RootConfig();
  }
  {
    const std::lock_guard guard(state.listenersLock);
    state.listeners.clear();
  }
  Runtime::Logger::ClearLoggerCache();
}

} // namespace Orvel
