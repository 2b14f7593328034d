#include "engine/async/delay.h"
#include "engine/async/main_thread.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "framework/core/persistent_dictionary.h"
#include "sdk/clients/logging/logging_client.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/accounts/orvel_util.h"
#include "services/analytics/logging_shared_state.h"

#include <iterator>
#include <stop_token>

namespace Quillbrook::Reporting::Logging::Detail {

namespace {

namespace OrvelUtil = Core::Util::OrvelUtil;
using Table = Core::DB::PersistentDictionary<std::string>;
using Shared = LoggingManager::SharedState;

/// A timer that calls back once, on whatever thread the clock fires it, unless it is stopped or started anew first.
class OneShotTimer {
public:
  explicit OneShotTimer(std::function<void()> action) : action(std::move(action)) {}
  OneShotTimer(const OneShotTimer&) = delete;
  ~OneShotTimer() { Stop(); }

  void Start(std::chrono::milliseconds after) {
    Stop();
    stop = std::stop_source();
    Fire(after, stop.get_token(), action);
  }

  void Stop() { stop.request_stop(); }

private:
  static Engine::Task<> Fire(std::chrono::milliseconds after, std::stop_token token, std::function<void()> action) {
    co_await Engine::Delay(after, token).Anywhere();
    if (!token.stop_requested()) action();
  }

  std::function<void()> action;
  std::stop_source stop;
};

using Shared = LoggingManager::SharedState;

/// The batches of one pass, and the single events that they replace or that were dropped.
struct Batching {
  std::vector<PendingEvent> batches;
  std::vector<std::string> deleted;
};

Batching CreateBatches(Shared& shared, std::vector<PendingEvent>& unbatched, bool forceBatching, int64_t now) {
  Batching result;
  std::string permanent, temporary;
  {
    const std::lock_guard guard(shared.lock);
    permanent = shared.PermanentUserID;
    temporary = shared.TemporaryUserID;
  }
  for (size_t i = unbatched.size(); i-- > 0;) {
    PendingEvent& event = unbatched[i];
    if (event.UserID != permanent && event.UserID != temporary) {
      result.deleted.push_back(event.EventID);
      unbatched.erase(unbatched.begin() + ptrdiff_t(i));
    } else if (event.UserID == temporary && !permanent.empty()) {
      event.UserID = permanent;
    }
  }
  if (unbatched.empty()) return result;

  std::ranges::stable_sort(unbatched, {}, &PendingEvent::Timestamp);
  const int64_t count = int64_t(unbatched.size());
  const int64_t age = (now - unbatched.front().Timestamp()) * 1000;
  if (!forceBatching && age < LoggingManager::MaxBatchTimeMs() && count < LoggingManager::MaxEventsBeforeBatching() &&
      (age < LoggingManager::MinBatchTimeMs() || count < LoggingManager::MinEventsBeforeBatching())) {
    return result;
  }

  PendingEvent batch = unbatched.front();
  if (!batch.Payload) batch.Payload.emplace();
  for (const PendingEvent& event : unbatched) {
    result.deleted.push_back(event.EventID);
    if (&event == &unbatched.front() || !event.Payload) continue;
    for (const auto& entry : event.Payload->Events)
      batch.Payload->Events.push_back(entry);
  }
  result.batches.push_back(std::move(batch));
  unbatched.clear();
  return result;
}

/// Every row of a table that reads as a pending event; those that do not are deleted, so that they stop nothing.
std::vector<PendingEvent> ReadRows(Table& table) {
  std::vector<PendingEvent> events;
  for (const auto& [key, value] : table.Items()) {
    try {
      if (!value) throw Engine::FormatError("The row is empty.");
      events.push_back(PendingEvent::Deserialize(*value));
    } catch (const std::exception& error) {
      Engine::Log::Warning("An analytics row that cannot be read is deleted: {0}", std::string(error.what()));
      table.Remove(key);
    }
  }
  return events;
}

Engine::Task<> SendEventsToOrvelAsync(std::shared_ptr<Shared> shared);

void SendEvent(const std::shared_ptr<Shared>& shared, const PendingEvent& pendingEvent) {
  if (!shared->sendingEnabled) return;
  bool post = false;
  {
    const std::lock_guard guard(shared->lock);
    const auto same = [&](const PendingEvent& other) { return other.EventID == pendingEvent.EventID; };
    // A batch in flight, or answered and not yet deleted, is not sent twice.
    if (std::ranges::any_of(shared->EventsToSendToOrvel, same) || shared->InFlight == pendingEvent.EventID ||
        std::ranges::any_of(shared->EventsToDeleteFromBatchedDB, same)) {
      return;
    }
    shared->EventsToSendToOrvel.push_back(pendingEvent);
    post = !std::exchange(shared->MainThreadTaskIsRunning, true);
  }
  if (post) Engine::MainThread::Post([shared] { SendEventsToOrvelAsync(shared); });
}

/// Writes a new single event into "Logs". An id that a kept row has already, as the clock can give again after it was
/// set back, moves on to the next free sequence number instead of overwriting that row.
void KeepOne(PendingEvent& event, Table& logs, Table& batched) {
  while (logs.ContainsKey(event.EventID) || batched.ContainsKey(event.EventID)) {
    const size_t separator = event.EventID.rfind('_');
    const auto sequence = separator == std::string::npos
                              ? std::nullopt
                              : Engine::Text::ParseNumber<int64_t>(event.EventID.substr(separator + 1));
    event.EventID =
        sequence ? Engine::Format("{0}_{1}", event.EventID.substr(0, separator), *sequence + 1) : event.EventID + "_1";
  }
  logs.Set(event.EventID, event.Serialize());
}

/// Keeps the events in the queue's file. When that fails, `events` holds those that it did not keep.
void Keep(std::vector<PendingEvent>& events, Table& logs, Table& batched) {
  size_t kept = 0;
  try {
    for (; kept < events.size(); ++kept)
      KeepOne(events[kept], logs, batched);
  } catch (...) {
    events.erase(events.begin(), events.begin() + std::ptrdiff_t(kept));
    throw;
  }
  events.clear();
}

/// One pass of the worker: keep the new events, batch, and send what is ready.
void RunPass(const std::shared_ptr<Shared>& shared, Table& logs, Table& batched, OneShotTimer& maxAge,
             OneShotTimer& minAge, bool firstPass) {
  Shared& state = *shared;
  std::vector<PendingEvent> unsaved;
  bool forced = false;
  {
    const std::lock_guard guard(state.lock);
    unsaved = std::exchange(state.UnsavedEvents, {});
    forced = std::exchange(state.ForceBatching, false);
  }
  try {
    Keep(unsaved, logs, batched);
  } catch (...) {
    // What could not be kept waits for the next pass, before what came since, rather than being lost.
    const std::lock_guard guard(state.lock);
    state.UnsavedEvents.insert(state.UnsavedEvents.begin(), std::make_move_iterator(unsaved.begin()),
                               std::make_move_iterator(unsaved.end()));
    throw;
  }

  std::vector<PendingEvent> newBatches;
  if (logs.Count() > 0) {
    std::vector<PendingEvent> events = ReadRows(logs);
    const int64_t now = UnixSeconds();
    Batching batching = CreateBatches(state, events, forced, now);
    if (!events.empty()) {
      const int64_t age = (now - events.front().Timestamp()) * 1000;
      maxAge.Start(std::chrono::milliseconds(LoggingManager::MaxBatchTimeMs() - age));
      if (const int64_t wait = LoggingManager::MinBatchTimeMs() - age; wait >= 0) {
        minAge.Start(std::chrono::milliseconds(wait));
      } else {
        minAge.Stop();
      }
    } else {
      maxAge.Stop();
      minAge.Stop();
    }
    if (forced) ++state.counters.NumForcedBatchings;
    for (const PendingEvent& batch : batching.batches)
      batched.Set(batch.EventID, batch.Serialize());
    for (const std::string& id : batching.deleted)
      logs.Remove(id);
    newBatches = std::move(batching.batches);
  }

  bool retry = false;
  {
    const std::lock_guard guard(state.lock);
    retry = std::exchange(state.RetryPersistedEvents, false);
  }
  std::vector<PendingEvent> toSend = std::move(newBatches);
  if (firstPass || retry) {
    for (PendingEvent& row : ReadRows(batched))
      toSend.push_back(std::move(row));
  }

  for (PendingEvent& event : toSend) {
    std::string permanent, temporary;
    {
      const std::lock_guard guard(state.lock);
      permanent = state.PermanentUserID;
      temporary = state.TemporaryUserID;
    }
    if (event.UserID != permanent && event.UserID != temporary) {
      batched.Remove(event.EventID);
      state.counters.NumDroppedObsoleteSingleEvents += event.NumEvents();
    } else if (event.UserID == temporary) {
      if (permanent.empty()) continue;
      event.UserID = permanent;
      batched.Set(event.EventID, event.Serialize());
      SendEvent(shared, event);
    } else {
      SendEvent(shared, event);
    }
  }

  std::vector<PendingEvent> answered;
  {
    const std::lock_guard guard(state.lock);
    answered = std::exchange(state.EventsToDeleteFromBatchedDB, {});
  }
  for (const PendingEvent& event : answered)
    batched.Remove(event.EventID);

  state.counters.NumPersistedSingleEvents = logs.Count();
  state.counters.NumPersistedBatchedEvents = batched.Count();
}

/// The main thread's sender: one batch at a time, until the queue is empty.
Engine::Task<> SendEventsToOrvelAsync(std::shared_ptr<Shared> shared) {
  while (true) {
    ++shared->counters.NumMainThreadTaskStarts;
    PendingEvent batch;
    {
      const std::lock_guard guard(shared->lock);
      if (shared->EventsToSendToOrvel.empty()) {
        shared->MainThreadTaskIsRunning = false;
        shared->InFlight.reset();
        co_return;
      }
      batch = std::move(shared->EventsToSendToOrvel.front());
      shared->EventsToSendToOrvel.pop_front();
      shared->InFlight = batch.EventID;
    }

    while (true) {
      // Without a session token the backend refuses the batch and it would be dropped: while the account service
      // opens a session again (after the stored token was lost), the batch waits for it.
      while (Orvel::OrvelConfigs::AuthToken().value_or("").empty()) {
        co_await Engine::Delay(LoggingManager::RetryDelay);
        if (shared->IsStopping()) co_return;
      }
      const auto result = co_await OrvelUtil::OrvelRequest([&batch] {
        const auto client = std::make_shared<Orvel::Logging::OrvelLoggingClient>(Orvel::Logging::OrvelLoggingConfig());
        return client->LogEventsAsync(batch);
      });
      if (shared->IsStopping()) co_return;
      if (OrvelUtil::IsHttpStatusCode2xx(result.response.get())) {
        shared->counters.NumSentSingleEvents += batch.NumEvents();
        ++shared->counters.NumSentBatches;
        break;
      }
      if (OrvelUtil::IsExceptionRelatedToInternetConnectivity(result.exception) ||
          OrvelUtil::IsTaskCanceledException(result.exception)) {
        OrvelUtil::LogResponseWarning("SendEvent", result.response.get(), result.exception);
        ++shared->counters.NumNetworkRetries;
        co_await Engine::Delay(LoggingManager::RetryDelay);
        if (shared->IsStopping()) co_return;
        continue;
      }
      OrvelUtil::LogResponseError(Engine::Format("{0}{1}:", LoggingManager::ServerErrorMessagePrefix, batch),
                                  result.response.get(), result.exception);
      shared->counters.NumDroppedSingleEventsDueToServerError += batch.NumEvents();
      break;
    }

    {
      const std::lock_guard guard(shared->lock);
      shared->InFlight.reset();
      shared->EventsToDeleteFromBatchedDB.push_back(std::move(batch));
    }
    shared->Signal();
  }
}

} // namespace

void DoBackgroundTasks(std::shared_ptr<Shared> shared, std::filesystem::path dbPath) {
  Engine::NameThread("LoggingManager worker");
  try {
    Table logs(dbPath, "Logs");
    Table batched(dbPath, "BatchedLogs");
    const std::weak_ptr<Shared> weak = shared;
    OneShotTimer maxAge([weak] {
      if (const auto alive = weak.lock()) {
        {
          const std::lock_guard guard(alive->lock);
          alive->ForceBatching = true;
        }
        alive->Signal();
      }
    });
    OneShotTimer minAge([weak] {
      if (const auto alive = weak.lock()) alive->Signal();
    });
    bool firstPass = true;
    // A failure is reported when it begins, not at every pass that meets it again.
    std::string failure;
    do {
      ++shared->counters.NumWorkerThreadWakeUps;
      try {
        RunPass(shared, logs, batched, maxAge, minAge, firstPass);
        failure.clear();
      } catch (...) {
        const std::string error = Engine::DescribeError(std::current_exception());
        if (error != std::exchange(failure, error)) {
          Engine::Log::Error("The analytics queue cannot use {0}; its new events wait in memory: {1}", dbPath, error);
        }
      }
      ++shared->completedPasses;
      firstPass = false;
    } while (shared->Wait());
    // What was logged since the last pass, such as the end of the session before quitting, outlasts the run.
    std::vector<PendingEvent> unsaved;
    {
      const std::lock_guard guard(shared->lock);
      unsaved = std::exchange(shared->UnsavedEvents, {});
    }
    Keep(unsaved, logs, batched);
  } catch (...) {
    Engine::Log::Error("The analytics queue stopped: {0}", Engine::DescribeError(std::current_exception()));
  }
}

} // namespace Quillbrook::Reporting::Logging::Detail
