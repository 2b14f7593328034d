/*
 * Turns what happens in the game into named JSON events and hands them to the logging manager that
 * this class owns, which queues them. The session counter lives in the preferences, so it carries
 * on from one run to the next, and the logging manager reads it through a callback instead of
 * keeping a copy. A session therefore has to be started before the events that should carry its
 * number. Acceptance of the terms reaches the queue through an event handler that lives as long as
 * this object.
 */
#include "services/analytics/data_logging_manager.h"

#include "engine/core/preferences.h"
#include "framework/localization/localization_manager.h"
#include "platform/device/device.h"

namespace {

using Engine::Json;

// A missing value becomes JSON null, so the key is still present in the event.
Json Number(std::optional<float> value) {
  return value ? Json(*value) : Json();
}

} // namespace

// Reads 0 until a session has been counted, so the first one started is number 1.
int32_t DataLoggingManager::SessionID() {
  return Engine::Preferences::GetInt(std::string(SessionIDKey), 0);
}

void DataLoggingManager::SetSessionID(int32_t value) {
  Engine::Preferences::SetInt(std::string(SessionIDKey), value);
  // Saved at once, so that a crash later in the session does not lead to the same number being
  // given out again.
  Engine::Preferences::Save();
}

// `termsAcceptedEvent` is kept by reference and used again in the destructor, so it must outlive
// this object. The account service is passed on by reference to the logging manager, which also
// needs it until its own destruction.
DataLoggingManager::DataLoggingManager(Quillbrook::Core::UserID::IUserIDService& userIDService,
                                       std::function<Quillbrook::Localization::ILocalizationManager*()> localization,
                                       bool termsAccepted, Engine::Event<>& termsAcceptedEvent)
    : _termsAcceptedEvent(termsAcceptedEvent) {
  auto languageCode = [localization = std::move(localization)]() -> std::string {
    // Events made before the locales are loaded carry no language rather than failing.
    const auto* manager = localization ? localization() : nullptr;
    // The order matters: each test makes the next one possible, and the last one protects the
    // dereference below.
    if (!manager || !manager->Initialized() || !manager->ActiveLocale()) return {};
    return manager->ActiveLocale()->Code();
  };
  // The two getters that return empty text are those for the adid and the DLC version. An empty
  // DLC version parses to 0, so session starts logged through this class leave `DcVersion` unset.
  _loggingManager = std::make_unique<Quillbrook::Reporting::Logging::LoggingManager>(
      [] { return SessionID(); }, std::move(languageCode), [] { return std::string(); }, [] { return std::string(); },
      userIDService, termsAccepted);
  // Subscribed only after `_loggingManager` exists, because the handler dereferences it. If the
  // terms were accepted already, raising the event again changes nothing.
  _termsAcceptedHandler = _termsAcceptedEvent.Add([this] { _loggingManager->SetSendingEnabled(true); });
}

DataLoggingManager::~DataLoggingManager() {
  // The handler captures `this`, so it has to go before the members do; a later raise would
  // otherwise call into a destroyed object.
  _termsAcceptedEvent.Remove(_termsAcceptedHandler);
}

void DataLoggingManager::LogSessionStart() {
  // The counter goes up first because the logging manager reads it while building the event: with
  // 4 stored, the start event carries 5.
  SetSessionID(SessionID() + 1);
  _loggingManager->LogSessionStart();
}

void DataLoggingManager::LogSessionEnd() {
  _loggingManager->LogSessionEnd();
}

void DataLoggingManager::LogNewUser() {
  _loggingManager->LogNewUser();
  _loggingManager->LogPlayerIdentifier();
}

// Built anew for each event, so the session number is the one current at that moment.
// `LogCustomEvent` also stores that number in the event itself, beside these fields.
Json DataLoggingManager::Identified() {
  return Json{{"udid", Platform::Device::UniqueIdentifier()}, {"sessionId", SessionID()}};
}

void DataLoggingManager::RecordCurrencyChangeEvent(std::string_view currency, int amount, std::string_view context,
                                                   std::string_view spendType, std::string_view category) {
  Json fields = Identified();
  fields["currency"] = currency;
  fields["amount"] = amount;
  fields["context"] = context;
  fields["spendType"] = spendType;
  fields["category"] = category;
  _loggingManager->LogCustomEvent("currencychanges", std::move(fields));
}

void DataLoggingManager::RecordFunnelStepEvent(std::string_view eventName) {
  // The fields are listed by hand here, with "event" placed between the two identifiers;
  // `Identified()` would put both of them first.
  _loggingManager->LogCustomEvent(
      "funnelsteps",
      Json{{"udid", Platform::Device::UniqueIdentifier()}, {"event", eventName}, {"sessionId", SessionID()}});
}

void DataLoggingManager::RecordStoryScriptErrorEvent(std::string_view scriptName, std::string_view exception) {
  _loggingManager->LogCustomEvent("storyscripterror", Json{{"udid", Platform::Device::UniqueIdentifier()},
                                                           {"scriptName", scriptName},
                                                           {"exception", exception},
                                                           {"sessionId", SessionID()}});
}

void DataLoggingManager::RecordPuzzleEvents(const std::string& tableName, Json objects) {
  // With null, the event carries just the identifiers here and the client version that
  // `LogCustomEvent` adds.
  if (objects.is_null()) objects = Json::object();
  for (const char* key : {"udid", "sessionId"}) {
    // Both keys are checked before either is written, so a clash throws with nothing logged and no
    // level field overwritten.
    if (objects.contains(key)) {
      throw Engine::ArgumentError(Engine::Format("The level event \"{0}\" already has \"{1}\".", tableName, key));
    }
  }
  objects["udid"] = Platform::Device::UniqueIdentifier();
  objects["sessionId"] = SessionID();
  _loggingManager->LogCustomEvent(tableName, std::move(objects));
}

void DataLoggingManager::RecordLowMemoryEvent() {
  _loggingManager->LogCustomEvent("low_mem_warning", Identified());
}

void DataLoggingManager::RecordDiagnostics(std::string_view scene, std::string_view menuName,
                                           float batteryPercentageUsage, float secondsOnScreen,
                                           std::optional<float> minFPS, std::optional<float> avgFPS,
                                           std::optional<float> maxFPS, std::string_view location) {
  Json fields = Identified();
  fields["scene"] = scene;
  fields["menu"] = menuName;
  fields["battery_percentage_usage"] = batteryPercentageUsage;
  fields["seconds_on_screen"] = secondsOnScreen;
  // Each frame rate may be missing on its own; `Number` then writes null. An omitted `location` is
  // written as empty text instead.
  fields["min_fps"] = Number(minFPS);
  fields["avg_fps"] = Number(avgFPS);
  fields["max_fps"] = Number(maxFPS);
  fields["locationId"] = location;
  _loggingManager->LogCustomEvent("diagnostics", std::move(fields));
}

void DataLoggingManager::RecordBatteryUsage(std::string_view deviceModel, float batteryUsage, float sessionDuration) {
  Json fields = Identified();
  fields["hw_ver"] = deviceModel;
  fields["battery_percentage_usage"] = batteryUsage;
  fields["session_duration_seconds"] = sessionDuration;
  _loggingManager->LogCustomEvent("session_battery_usage", std::move(fields));
}

// Shares the keys "duration" and "startup_type" with the event for the whole startup; the table
// name and "step_name" tell the two apart.
void DataLoggingManager::RecordStartupStepCompletionTime(std::string_view startupStepName, float duration,
                                                         std::string_view startupType) {
  Json fields = Identified();
  fields["step_name"] = startupStepName;
  fields["duration"] = duration;
  fields["startup_type"] = startupType;
  _loggingManager->LogCustomEvent("startup_step_duration", std::move(fields));
}

void DataLoggingManager::RecordStartupCompletionTime(float duration, std::string_view startupType) {
  Json fields = Identified();
  fields["duration"] = duration;
  fields["startup_type"] = startupType;
  _loggingManager->LogCustomEvent("startup_duration", std::move(fields));
}

// Carries neither "udid" nor "sessionId" among its fields; the session number still reaches the
// event through the logging manager's getter.
void DataLoggingManager::LogExampleCustomEvent(std::string_view sampleString) {
  _loggingManager->LogCustomEvent("example", Json{{"test_string", sampleString}});
}
