#include "services/analytics/logging_manager.h"

#include "engine/async/delay.h"
#include "engine/async/main_thread.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/text.h"
#include "framework/core/persistent_dictionary.h"
#include "sdk/clients/logging/logging_client.h"
#include "services/accounts/orvel_util.h"
#include "services/accounts/user_id_service.h"
#include "services/accounts/user_id_util.h"
#include "services/accounts/version_util.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>

namespace Quillbrook::Reporting::Logging {

namespace {

namespace Model = Orvel::Logging::Model;
namespace OrvelUtil = Core::Util::OrvelUtil;
using Core::DB::PersistentDictionary;
using Core::Util::VersionUtil::ClientVersion;
using Table = PersistentDictionary<std::string>;

int64_t UnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch()).count();
}

int32_t UnixSeconds() {
  return int32_t(std::chrono::duration_cast<std::chrono::seconds>(Engine::Clock::Now().time_since_epoch()).count());
}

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

} // namespace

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
    const int64_t now = UnixMilliseconds();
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

namespace {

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

/// Writes new single events into "Logs". An id that a kept row has already, as the clock can give again after it was
/// set back, moves on to the next free sequence number instead of overwriting that row.
void Keep(std::vector<PendingEvent>& events, Table& logs, Table& batched) {
  for (PendingEvent& event : events) {
    while (logs.ContainsKey(event.EventID) || batched.ContainsKey(event.EventID)) {
      const size_t separator = event.EventID.rfind('_');
      const auto sequence = separator == std::string::npos
                                ? std::nullopt
                                : Engine::Text::ParseNumber<int64_t>(event.EventID.substr(separator + 1));
      event.EventID = sequence ? Engine::Format("{0}_{1}", event.EventID.substr(0, separator), *sequence + 1)
                               : event.EventID + "_1";
    }
    logs.Set(event.EventID, event.Serialize());
  }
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
  Keep(unsaved, logs, batched);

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
    do {
      ++shared->counters.NumWorkerThreadWakeUps;
      try {
        RunPass(shared, logs, batched, maxAge, minAge, firstPass);
      } catch (...) {
        Engine::Log::Exception(std::current_exception());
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

LoggingManager::LoggingManager(std::function<int()> sessionIDGetter, std::function<std::string()> languageCodeGetter,
                               std::function<std::string()> adidGetter, std::function<std::string()> dlcVersionGetter,
                               Core::UserID::IUserIDService& userIDService, bool sendingEnabled)
    : _sessionIDGetter(std::move(sessionIDGetter)), _languageCodeGetter(std::move(languageCodeGetter)),
      _adidGetter(std::move(adidGetter)), _dlcVersionGetter(std::move(dlcVersionGetter)), _userIDService(userIDService),
      _shared(std::make_shared<SharedState>()) {
  _shared->sendingEnabled = sendingEnabled;
  _shared->PermanentUserID = userIDService.UserID(false).value_or("");
  _shared->TemporaryUserID = userIDService.TemporaryID();
  userIDService.UserIDCreatedForTemporaryID().Add(this,
                                                  [this](Core::UserID::IUserIDService&) { RetryPersistedEvents(); });
  userIDService.UserIDChanged().Add(this, [this](Core::UserID::IUserIDService&) { RetryPersistedEvents(); });
  _worker = std::thread(DoBackgroundTasks, _shared, Engine::Application::DataPath() / DataBaseFileName);
  _quitting = Engine::Application::Quitting.Add([this] { StopWorker(); });
}

LoggingManager::~LoggingManager() {
  Engine::Application::Quitting.Remove(_quitting);
  _userIDService.UserIDCreatedForTemporaryID().RemoveAll(this);
  _userIDService.UserIDChanged().RemoveAll(this);
  StopWorker();
}

void LoggingManager::StopWorker() {
  _shared->Stop();
  if (_worker.joinable()) _worker.join();
}

bool LoggingManager::SendingEnabled() const {
  return _shared->sendingEnabled;
}

void LoggingManager::SetSendingEnabled(bool value) {
  if (_shared->sendingEnabled.exchange(value) == value) return;
  RetryPersistedEvents();
}

void LoggingManager::RetryPersistedEvents() {
  if (!_shared->sendingEnabled) return;
  const std::string permanent = _userIDService.UserID(false).value_or("");
  const std::string temporary = _userIDService.TemporaryID();
  {
    const std::lock_guard guard(_shared->lock);
    _shared->RetryPersistedEvents = true;
    _shared->PermanentUserID = permanent;
    _shared->TemporaryUserID = temporary;
  }
  _shared->Signal();
}

void LoggingManager::SendAllNow() {
  {
    const std::lock_guard guard(_shared->lock);
    _shared->ForceBatching = true;
  }
  _shared->Signal();
}

std::string LoggingManager::GetCurrentUserID() const {
  const std::lock_guard guard(_shared->lock);
  return _shared->PermanentUserID.empty() ? _shared->TemporaryUserID : _shared->PermanentUserID;
}

bool LoggingManager::IsTemporaryUserID(const std::string& userID, std::optional<std::string>& permanentUserID) const {
  const std::lock_guard guard(_shared->lock);
  if (userID != _shared->TemporaryUserID) return false;
  permanentUserID = _shared->PermanentUserID.empty() ? std::nullopt : std::optional(_shared->PermanentUserID);
  return true;
}

std::string LoggingManager::GetGameLanguageCode() const {
  return _languageCodeGetter ? _languageCodeGetter() : std::string();
}

int32_t LoggingManager::CompletedPasses() const {
  return _shared->completedPasses;
}

const LoggingCounters& LoggingManager::Counters() const {
  return _shared->counters;
}

LoggingCounters& LoggingManager::Counters() {
  return _shared->counters;
}

void LoggingManager::LogEvent(const std::function<void(Model::Event&)>& eventAttacher) {
  Model::Event event;
  eventAttacher(event);
  PendingEvent pending;
  pending.Payload.emplace().Events.emplace_back(std::move(event));
  pending.Payload->Os = GetOsName();
  pending.EventID = _shared->GenerateEventID();
  {
    const std::lock_guard guard(_shared->lock);
    pending.UserID = _shared->PermanentUserID.empty() ? _shared->TemporaryUserID : _shared->PermanentUserID;
    _shared->UnsavedEvents.push_back(std::move(pending));
  }
  _shared->Signal();
}

void LoggingManager::LogSessionStart() {
  Model::SessionStartEvent start{
      .BundleId = Engine::Application::Identifier(),
      .ClientEpoch = UnixSeconds(),
      .ClientVer = ClientVersion(),
      .GameLang = GetGameLanguageCode(),
      .HwVer = Engine::Application::DeviceModel(),
      .OsVer = Engine::Application::OperatingSystem(),
      .SessionId = _sessionIDGetter(),
  };
  if (const int32_t version = GetDLCVersion(); version > 0) start.DcVersion = version;
  LogEvent([&](Model::Event& event) { event.SessionStart = std::move(start); });
}

void LoggingManager::LogSessionEnd() {
  const int32_t now = UnixSeconds();
  const int32_t session = _sessionIDGetter();
  LogEvent([&](Model::Event& event) {
    event.SessionEnd = Model::SessionEndEvent{.ClientEpoch = now, .SessionEndEpoch = now, .SessionId = session};
  });
}

void LoggingManager::LogCustomEvent(const std::string& name, Engine::Json fields) {
  if (fields.is_null()) fields = Engine::Json::object();
  fields["client_ver"] = ClientVersion();
  Model::CustomEvent custom{
      .ClientEpoch = UnixSeconds(),
      .Metadata = Engine::WriteJson(fields),
      .Name = name,
      .SessionId = _sessionIDGetter(),
  };
  LogEvent([&](Model::Event& event) { event.CustomEvent = std::move(custom); });
}

void LoggingManager::LogPlayerIdentifier() {
  Model::PlayerIdentifierEvent identifier{
      .Adid = _adidGetter ? _adidGetter() : std::string(),
      .AndroidId = Core::UserID::UserIDUtil::VendorIdentifier(),
      .Asid = Core::UserID::UserIDUtil::AdvertiserIdentifier(),
      .ClientEpoch = UnixSeconds(),
      .SessionId = _sessionIDGetter(),
  };
  LogEvent([&](Model::Event& event) { event.PlayerIdentifier = std::move(identifier); });
}

void LoggingManager::LogNewUser() {
  const auto [deviceName, model] = GetDeviceInfo();
  Model::UserEvent user{
      .BundleId = Engine::Application::Identifier(),
      .ClientEpoch = UnixSeconds(),
      .ClientVer = ClientVersion(),
      .DevName = deviceName,
      .DevVer = model,
      .GameLang = GetGameLanguageCode(),
      .InstallEpoch = GetFirstRunTime(),
      .OsVer = Engine::Application::OperatingSystem(),
  };
  LogEvent([&](Model::Event& event) { event.User = std::move(user); });
}

std::pair<std::string, std::string> LoggingManager::GetDeviceInfo() {
  std::string model = Engine::Application::DeviceModel();
  if (model.empty()) model = "unknown";
  if (model.find("iPhone") != std::string::npos) return {"iPhone", model};
  if (model.find("iPad") != std::string::npos) return {"iPad", model};
  return {model, model};
}

int32_t LoggingManager::GetDLCVersion() const {
  return TryParseVersionString(Engine::Text::Replace(_dlcVersionGetter ? _dlcVersionGetter() : "", "_", "."));
}

int32_t LoggingManager::TryParseVersionString(std::string_view version) {
  std::string digits;
  for (const std::string& part : Engine::Text::Split(version, '.')) {
    if (part.size() > 2) return 0;
    digits += std::string(2 - part.size(), '0') + part;
  }
  return Engine::Text::ParseNumber<int32_t>(digits).value_or(0);
}

int32_t LoggingManager::GetFirstRunTime() {
  const std::string key = "FirstRunTime";
  int32_t time = Engine::Preferences::GetInt(key, 0);
  if (time <= 0) {
    time = UnixSeconds();
    Engine::Preferences::SetInt(key, time);
  }
  return time;
}

Orvel::Logging::Os LoggingManager::GetOsName() {
  // The game runs on a desktop that is none of the named systems.
  return Orvel::Logging::Os::Other;
}

} // namespace Quillbrook::Reporting::Logging
