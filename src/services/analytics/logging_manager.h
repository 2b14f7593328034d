#pragma once

#include "engine/core/event.h"
#include "engine/core/json.h"
#include "sdk/clients/logging/logging_model.h"
#include "services/analytics/pending_event.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace Quillbrook::Core::UserID {
class IUserIDService;
}

namespace Quillbrook::Reporting::Logging {

/// What the analytics queue has done, for the debug menu. Each is written by one thread; readers accept stale values.
struct LoggingCounters {
  std::atomic<int32_t> NumPersistedSingleEvents = 0;
  std::atomic<int32_t> NumPersistedBatchedEvents = 0;
  std::atomic<int32_t> NumSentSingleEvents = 0;
  std::atomic<int32_t> NumSentBatches = 0;
  std::atomic<int32_t> NumForcedBatchings = 0;
  std::atomic<int32_t> NumDroppedSingleEventsDueToServerError = 0;
  std::atomic<int32_t> NumDroppedObsoleteSingleEvents = 0;
  std::atomic<int32_t> NumNetworkRetries = 0;
  std::atomic<int32_t> NumWorkerThreadWakeUps = 0;
  std::atomic<int32_t> NumMainThreadTaskStarts = 0;
};

/// The analytics event queue. Events are taken on any thread and kept at once, by a worker thread of its own, in
/// "PendingDataLogs.db"; single events are merged into one batch once enough have gathered or the oldest has waited
/// long enough; each batch is kept until the logging backend has answered for it, and batches are sent one at a time
/// from the main thread. A batch that fails for want of a connection goes again every 10 seconds; one that the
/// backend refuses is dropped. Events of the temporary id wait until the account exists and then go under its id;
/// events of an account that is no longer the player's are dropped. Nothing is sent while sending is disabled.
class LoggingManager {
public:
  static constexpr int32_t DefaultMinEventsBeforeBatching = 20;
  static constexpr int32_t DefaultMaxEventsBeforeBatching = 50;
  static constexpr int32_t DefaultMinBatchTimeMs = 60000;
  static constexpr int32_t DefaultMaxBatchTimeMs = 300000;
  static constexpr std::string_view DataBaseFileName = "PendingDataLogs.db";
  static constexpr std::string_view ServerErrorMessagePrefix = "LoggingManager received a Orvel exception for ";
  static constexpr std::chrono::milliseconds RetryDelay{10000};

  static int32_t MinEventsBeforeBatching() { return DefaultMinEventsBeforeBatching; }
  static int32_t MaxEventsBeforeBatching() { return DefaultMaxEventsBeforeBatching; }
  static int32_t MinBatchTimeMs() { return DefaultMinBatchTimeMs; }
  static int32_t MaxBatchTimeMs() { return DefaultMaxBatchTimeMs; }

  /// Made on the main thread, after the account service, which it asks for the ids (making a temporary one) and
  /// follows. Starts the worker.
  LoggingManager(std::function<int()> sessionIDGetter, std::function<std::string()> languageCodeGetter,
                 std::function<std::string()> adidGetter, std::function<std::string()> dlcVersionGetter,
                 Core::UserID::IUserIDService& userIDService, bool sendingEnabled);
  LoggingManager(const LoggingManager&) = delete;
  /// Stops the worker, which first writes what was logged since its last pass.
  ~LoggingManager();

  bool SendingEnabled() const;
  /// A change also sends what was kept.
  void SetSendingEnabled(bool value);

  void LogSessionStart();
  void LogSessionEnd();
  /// `fields` is a JSON object, or null for none; "client_ver" is added to it.
  void LogCustomEvent(const std::string& name, Engine::Json fields = nullptr);
  void LogPlayerIdentifier();
  void LogNewUser();

  /// Re-reads the account's ids and sends every kept batch again, while sending is enabled.
  void RetryPersistedEvents();
  /// Batches whatever waits, at once.
  void SendAllNow();

  /// The permanent id, else the temporary one.
  std::string GetCurrentUserID() const;
  /// Whether the id is the temporary one; then `permanentUserID` is the permanent id, if there is one yet.
  bool IsTemporaryUserID(const std::string& userID, std::optional<std::string>& permanentUserID) const;
  std::string GetGameLanguageCode() const;

  /// The worker's passes that have ended, so that a caller can wait for it to catch up.
  int32_t CompletedPasses() const;

  const LoggingCounters& Counters() const;
  LoggingCounters& Counters();

  /// The preference "FirstRunTime" in Unix seconds, set to now when missing or not positive.
  static int32_t GetFirstRunTime();
  /// "1_2_3" gives 10203; any part longer than two digits, or no number at all, gives 0.
  static int32_t TryParseVersionString(std::string_view version);
  static Orvel::Logging::Os GetOsName();
  /// The device's name and model as a new user's event reports them.
  static std::pair<std::string, std::string> GetDeviceInfo();

  struct SharedState;

private:
  void LogEvent(const std::function<void(Orvel::Logging::Model::Event&)>& eventAttacher);
  /// Ends the worker thread once; also when the application quits, so that no write is cut off by the exit.
  void StopWorker();
  int32_t GetDLCVersion() const;

  std::function<int()> _sessionIDGetter;
  std::function<std::string()> _languageCodeGetter;
  std::function<std::string()> _adidGetter;
  std::function<std::string()> _dlcVersionGetter;
  Core::UserID::IUserIDService& _userIDService;
  std::shared_ptr<SharedState> _shared;
  std::thread _worker;
  Engine::HandlerId _quitting;
};

} // namespace Quillbrook::Reporting::Logging
