#pragma once

#include "engine/core/clock.h"
#include "services/analytics/logging_manager.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the analytics queue's public side shares with its worker and its sender; included by those two alone.

namespace Quillbrook::Reporting::Logging {

namespace Detail {

inline int64_t UnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch()).count();
}

inline int32_t UnixSeconds() {
  return int32_t(std::chrono::duration_cast<std::chrono::seconds>(Engine::Clock::Now().time_since_epoch()).count());
}

} // namespace Detail

/// What the worker, the sender and the timers share; `lock` guards every field above the signal.
struct LoggingManager::SharedState {
  mutable std::mutex lock;
  std::vector<PendingEvent> UnsavedEvents;
  bool RetryPersistedEvents = false;
  bool ForceBatching = false;
  std::string PermanentUserID; ///< empty while there is none
  std::string TemporaryUserID;
  std::deque<PendingEvent> EventsToSendToOrvel;
  std::optional<std::string> InFlight; ///< the id of the batch that the sender is sending
  bool MainThreadTaskIsRunning = false;
  std::vector<PendingEvent> EventsToDeleteFromBatchedDB;
  int64_t lastIdMilliseconds = 0;
  int32_t idSequence = 0;

  std::atomic<bool> sendingEnabled = false;
  LoggingCounters counters;
  std::atomic<int32_t> completedPasses = 0;

  /// Wakes the worker; signals before it waits again collapse into one pass.
  void Signal() {
    {
      const std::lock_guard guard(signalMutex);
      signalled = true;
    }
    signal.notify_one();
  }

  /// False once the worker is to end.
  bool Wait() {
    std::unique_lock guard(signalMutex);
    signal.wait(guard, [this] { return signalled || stopping; });
    signalled = false;
    return !stopping;
  }

  void Stop() {
    {
      const std::lock_guard guard(signalMutex);
      stopping = true;
    }
    signal.notify_one();
  }

  bool IsStopping() {
    const std::lock_guard guard(signalMutex);
    return stopping;
  }

  bool IsObsolete(const std::string& userID) const {
    const std::lock_guard guard(lock);
    return userID != PermanentUserID && userID != TemporaryUserID;
  }

  std::string GenerateEventID() {
    const std::lock_guard guard(lock);
    const int64_t now = Detail::UnixMilliseconds();
    idSequence = now == lastIdMilliseconds ? idSequence + 1 : 0;
    lastIdMilliseconds = now;
    return Engine::Format("{0}_{1}", now, idSequence);
  }

private:
  std::mutex signalMutex;
  std::condition_variable signal;
  bool signalled = false;
  bool stopping = false;
};

namespace Detail {

/// The worker thread's loop, for the life of the queue: keeps new events, batches them and hands batches to the
/// main thread's sender.
void DoBackgroundTasks(std::shared_ptr<LoggingManager::SharedState> shared, std::filesystem::path dbPath);

} // namespace Detail

} // namespace Quillbrook::Reporting::Logging
