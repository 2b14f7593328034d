/*
 * Builds analytics events on the caller's thread and leaves them in shared state for a worker
 * thread to pick up. The logging methods gather their values first, then `LogEvent` adds the event
 * id and the current user id, appends the event under the lock and wakes the worker. Account
 * changes, enabling sending and forced batching follow the same pattern: set a flag under the
 * lock, release it, signal. The worker is started last in the constructor and is stopped either
 * when the application quits or on destruction, whichever comes first.
 */
#include "services/analytics/logging_manager.h"

#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/core/text.h"
#include "services/accounts/user_id_service.h"
#include "services/accounts/user_id_util.h"
#include "services/accounts/version_util.h"
#include "services/analytics/logging_shared_state.h"

namespace Quillbrook::Reporting::Logging {

namespace {

namespace Model = Orvel::Logging::Model;
using Core::Util::VersionUtil::ClientVersion;
using Detail::UnixSeconds;

} // namespace

LoggingManager::LoggingManager(std::function<int()> sessionIDGetter, std::function<std::string()> languageCodeGetter,
                               std::function<std::string()> adidGetter, std::function<std::string()> dlcVersionGetter,
                               Core::UserID::IUserIDService& userIDService, bool sendingEnabled)
    : _sessionIDGetter(std::move(sessionIDGetter)), _languageCodeGetter(std::move(languageCodeGetter)),
      _adidGetter(std::move(adidGetter)), _dlcVersionGetter(std::move(dlcVersionGetter)), _userIDService(userIDService),
      _shared(std::make_shared<SharedState>()) {
  _shared->sendingEnabled = sendingEnabled;
  // No lock is needed for these writes, since the worker that shares the state has not been
  // started yet. Empty text stands for "no permanent id" throughout.
  _shared->PermanentUserID = userIDService.UserID(false).value_or("");
  _shared->TemporaryUserID = userIDService.TemporaryID();
  // Both handlers are registered under `this`, the key by which the destructor removes them.
  userIDService.UserIDCreatedForTemporaryID().Add(this,
                                                  [this](Core::UserID::IUserIDService&) { RetryPersistedEvents(); });
  userIDService.UserIDChanged().Add(this, [this](Core::UserID::IUserIDService&) { RetryPersistedEvents(); });
  // The worker gets its own share of the state, and starts once the sending flag and both ids are
  // in place.
  _worker = std::thread(Detail::DoBackgroundTasks, _shared, Engine::Application::DataPath() / DataBaseFileName);
  _quitting = Engine::Application::Quitting.Add([this] { StopWorker(); });
}

LoggingManager::~LoggingManager() {
  // All handlers are removed before the worker is stopped, so that no quit or account event can
  // call into an object that is being destroyed.
  Engine::Application::Quitting.Remove(_quitting);
  _userIDService.UserIDCreatedForTemporaryID().RemoveAll(this);
  _userIDService.UserIDChanged().RemoveAll(this);
  StopWorker();
}

void LoggingManager::StopWorker() {
  _shared->Stop();
  // The quit handler and the destructor may both come here; after the first join the thread is no
  // longer joinable, and a second join would throw.
  if (_worker.joinable()) _worker.join();
}

bool LoggingManager::SendingEnabled() const {
  return _shared->sendingEnabled;
}

void LoggingManager::SetSendingEnabled(bool value) {
  // `exchange` returns the previous value, so setting the same value again does nothing. Switching
  // off also passes this line, but `RetryPersistedEvents` then returns at its own check.
  if (_shared->sendingEnabled.exchange(value) == value) return;
  RetryPersistedEvents();
}

void LoggingManager::RetryPersistedEvents() {
  if (!_shared->sendingEnabled) return;
  // The ids are fetched before the lock is taken, so the account service's code does not run while
  // the lock is held.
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

// Only places the request and returns; the batching happens later, on the worker's thread.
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
  // On a mismatch `permanentUserID` is left as the caller passed it.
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
  // The attacher runs once, before this method returns, which is why callers can capture locals by
  // reference and move out of them.
  eventAttacher(event);
  PendingEvent pending;
  pending.Payload.emplace().Events.emplace_back(std::move(event));
  pending.Payload->Os = GetOsName();
  // Must stay outside the guarded block: `GenerateEventID` takes the same non-recursive lock. Two
  // events in the same millisecond get ids ending in "_0" and "_1".
  pending.EventID = _shared->GenerateEventID();
  {
    const std::lock_guard guard(_shared->lock);
    // Repeats the choice made in `GetCurrentUserID` because calling that here would lock the mutex
    // a second time and deadlock. The id is fixed now, at the time of logging.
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
  // 0 means no usable DLC version, and the field then stays unset.
  if (const int32_t version = GetDLCVersion(); version > 0) start.DcVersion = version;
  LogEvent([&](Model::Event& event) { event.SessionStart = std::move(start); });
}

void LoggingManager::LogSessionEnd() {
  // One reading of the clock serves both time fields, so they are equal.
  const int32_t now = UnixSeconds();
  const int32_t session = _sessionIDGetter();
  LogEvent([&](Model::Event& event) {
    event.SessionEnd = Model::SessionEndEvent{.ClientEpoch = now, .SessionEndEpoch = now, .SessionId = session};
  });
}

void LoggingManager::LogCustomEvent(const std::string& name, Engine::Json fields) {
  if (fields.is_null()) fields = Engine::Json::object();
  // Replaces a "client_ver" that the caller may have put in the fields.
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

// "iPhone12,1" gives the name "iPhone" and the whole text as the model. Any other model serves as
// both, and an empty one becomes "unknown" twice.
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
    // Each part is padded to two digits, so "1.12" becomes "0112" and then 112. The result depends
    // on the number of parts: "1.2" gives 102 but "1.2.0" gives 10200, so only versions with
    // equally many parts compare in order.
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
