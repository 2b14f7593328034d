#pragma once

#include "engine/core/event.h"
#include "engine/core/json.h"
#include "services/analytics/logging_manager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quillbrook::Localization {
class ILocalizationManager;
}

/// The game's telemetry: turns what happens in the game (currency changes, funnel steps, story-script errors, level
/// events, sessions, a new account) into analytics events, keeps the session counter, and owns the analytics queue.
/// Used on the main thread; no call reports an error to the caller.
class DataLoggingManager {
public:
  static constexpr std::string_view SessionIDKey = "SessionID";

  /// The session counter, kept in a preference; written at once.
  static int32_t SessionID();
  static void SetSessionID(int32_t value);

  /// `localization` gives the localization manager, or null while there is none; it is asked at each event that
  /// carries the game's language. Sending starts once the terms of service are accepted: now, when `termsAccepted`,
  /// or when `termsAcceptedEvent` is raised.
  DataLoggingManager(Quillbrook::Core::UserID::IUserIDService& userIDService,
                     std::function<Quillbrook::Localization::ILocalizationManager*()> localization, bool termsAccepted,
                     Engine::Event<>& termsAcceptedEvent);
  DataLoggingManager(const DataLoggingManager&) = delete;
  ~DataLoggingManager();

  Quillbrook::Reporting::Logging::LoggingManager& LoggingManager() { return *_loggingManager; }

  /// Counts a new session and logs its start.
  void LogSessionStart();
  void LogSessionEnd();
  /// The new account's user and identifier events.
  void LogNewUser();

  void RecordCurrencyChangeEvent(std::string_view currency, int amount, std::string_view context,
                                 std::string_view spendType, std::string_view category);
  void RecordFunnelStepEvent(std::string_view eventName);
  void RecordStoryScriptErrorEvent(std::string_view scriptName, std::string_view exception);
  /// Adds "udid" and "sessionId" at the end of the level's own fields, which must not hold them already
  /// (`Engine::ArgumentError`).
  void RecordPuzzleEvents(const std::string& tableName, Engine::Json objects);
  void RecordLowMemoryEvent();
  void RecordDiagnostics(std::string_view scene, std::string_view menuName, float batteryPercentageUsage,
                         float secondsOnScreen, std::optional<float> minFPS, std::optional<float> avgFPS,
                         std::optional<float> maxFPS, std::string_view location = {});
  void RecordBatteryUsage(std::string_view deviceModel, float batteryUsage, float sessionDuration);
  void RecordStartupStepCompletionTime(std::string_view startupStepName, float duration, std::string_view startupType);
  void RecordStartupCompletionTime(float duration, std::string_view startupType);
  void LogExampleCustomEvent(std::string_view sampleString);

private:
  /// A fields object that begins with "udid" and "sessionId".
  static Engine::Json Identified();

  std::unique_ptr<Quillbrook::Reporting::Logging::LoggingManager> _loggingManager;
  Engine::Event<>& _termsAcceptedEvent;
  Engine::HandlerId _termsAcceptedHandler;
};
