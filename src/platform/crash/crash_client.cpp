/*
 * Turns errors, log lines and hangs into report files in the cache, and sends those files, with
 * the ones fatal signals left, to the configured endpoint. Notify builds a report from the
 * client's state, File passes it through the hooks and writes it, and Flush has a sender on the
 * pool post the waiting files and delete those done with. A report that cannot be sent thus waits
 * for a later flush or start. Start makes the one current client, which Stop takes away. Frames
 * beat through LifecycleTracker, and a watchdog thread reports when the beats stop.
 */
#include "platform/crash/crash_client.h"

#include "engine/async/main_thread.h"
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/type_name.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/web/web.h"
#include "platform/crash/fatal_signals.h"
#include "platform/crash/lifecycle_tracker.h"
#include "platform/crash/stack.h"

#include <pthread.h>

#include <atomic>
#include <deque>
#include <set>
#include <sstream>
#include <thread>

namespace Platform::Crash {

namespace {

// Guards `current` alone and is not recursive: code that holds it must not call Current, nor
// Flush, which does.
std::mutex currentMutex;
std::shared_ptr<Client> current;

std::string UtcNow() {
  const auto now = Engine::Clock::Now();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return Engine::Clock::FormatUtc(now, "%Y-%m-%dT%H:%M:%S") + fmt::format(".{:03}Z", millis);
}

// A steady clock, so that setting the device's time can neither look like a hang nor hide one.
int64_t SteadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// The type and message of a thrown error.
ErrorEvent Describe(const std::exception_ptr& error) {
  // The class name stays "Exception" for a thrown value that is no std::exception, such as an int.
  ErrorEvent event{"Exception", "", {}};
  try {
    // Throwing it again is the way to reach the type inside an exception_ptr, which must not be
    // null here.
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    // typeid on the reference gives the type that was thrown, not std::exception.
    event.errorClass = Engine::FullTypeName(typeid(caught));
    event.message = caught.what();
  } catch (...) {
    event.message = "An exception of an unknown type.";
  }
  return event;
}

/// Removes what a run killed in mid-write left: the part of a report that never got its name. Nobody would send or
/// delete it, and it would stand for a waiting report at every later start.
void RemoveUnfinished(const std::filesystem::path& cache) {
  for (const char* folder : {UnsentNativeCrashesDirectory, UnsentErrorReportsDirectory}) {
    // With an error code, a folder that does not exist yet is simply an empty one instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cache / folder, error)) {
      std::error_code ignored;
      if (entry.is_regular_file() && entry.path().extension() == ".tmp") std::filesystem::remove(entry.path(), ignored);
    }
  }
}

/// The folder that holds the folders of reports, and the list of those of its reports that are done with but could
/// not be deleted: a list of paths under that folder, one a line.
constexpr const char* ReportsFolder = "crash-reports";
constexpr const char* SentListFile = "crash-reports/sent";

// Worked out from the text of the paths alone, with forward slashes: crash-reports/a/b.json under
// the cache becomes a/b.json. The file need not exist.
std::string KeyOf(const std::filesystem::path& cache, const std::filesystem::path& file) {
  return file.lexically_relative(cache / ReportsFolder).generic_string();
}

// A missing or unreadable list counts as empty; at worst a report that was already sent goes once
// more.
std::set<std::string> ReadSentList(const std::filesystem::path& cache) {
  std::set<std::string> keys;
  std::optional<std::string> text;
  try {
    text = Engine::Files::Read(cache / SentListFile);
  } catch (const Engine::IoError&) {
  }
  // A damaged line names no waiting report, so it holds nothing back.
  std::istringstream lines(text.value_or(""));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) keys.insert(line);
  }
  return keys;
}

/// Writes the list; false when it cannot be kept.
bool WriteSentList(const std::filesystem::path& cache, const std::set<std::string>& keys) {
  try {
    // An empty list is kept as no file at all. Removing a file that is not there is no error, so
    // this also succeeds when there was none.
    if (keys.empty()) {
      std::error_code error;
      std::filesystem::remove(cache / SentListFile, error);
      return !error;
    }
    std::string text;
    for (const auto& key : keys)
      text += key + "\n";
    Engine::Files::Replace(cache / SentListFile, text);
    return true;
  } catch (const std::exception& error) {
    Engine::Log::Warning("The list of crash reports already sent cannot be written: {0}", std::string(error.what()));
    return false;
  }
}

/// The files in the report folders, oldest first, but for what is being written.
std::vector<std::filesystem::path> Filed(const std::filesystem::path& cache) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {UnsentNativeCrashesDirectory, UnsentErrorReportsDirectory}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cache / folder, error)) {
      if (entry.is_regular_file() && entry.path().extension() != ".tmp") files.push_back(entry.path());
    }
  }
  // Compares the names without their folders, so that reports of both folders mix in one order.
  std::ranges::sort(files, [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  return files;
}

/// The filed reports that are not among `sent`.
std::vector<std::filesystem::path> Unsent(const std::filesystem::path& cache, const std::set<std::string>& sent) {
  auto files = Filed(cache);
  std::erase_if(files, [&](const auto& file) { return sent.contains(KeyOf(cache, file)); });
  return files;
}

} // namespace

// Reads the list from disk and needs no running client, so it can be asked before Start.
std::vector<std::filesystem::path> WaitingReports(const std::filesystem::path& cacheDirectory) {
  return Unsent(cacheDirectory, ReadSentList(cacheDirectory));
}

// What the threads of a client share: callers of any thread, the sender on the pool and the
// watchdog. The first mutex covers the data that goes into reports, the hooks and the recent log
// lines; sendMutex covers the flushes.
struct Client::State {
  mutable std::mutex mutex;
  std::string userId;
  Engine::Json metadata = Engine::Json::object();
  std::deque<Breadcrumb> breadcrumbs;
  std::vector<OnErrorCallback> onError;
  // When each log line was last reported, by its text. A repeat that is held back does not renew
  // the time.
  std::map<std::string, std::chrono::steady_clock::time_point> recentLines;
  std::string sessionId;
  Engine::HandlerId logHandler{};

  // One sender at a time; a flush asked for while one runs waits for the next pass.
  std::mutex sendMutex;
  // True from the flush that starts a sender until that sender finds nobody waiting. Both changes
  // happen under sendMutex, so no flush can slip in between and be left without a sender.
  bool sending = false;
  std::vector<Engine::TaskSource<>> flushWaiters;
  // Reports done with that could not be deleted, also when their list could not be written; the sender's alone.
  std::set<std::string> sent;

  // Hang detection.
  std::atomic<int64_t> lastBeat = SteadyMillis();
  // A paused program draws no frames, so its silence must not count as a hang.
  std::atomic<bool> foreground = true;
  // Limits a hang to one report; the next beat clears it.
  std::atomic<bool> hangReported = false;
  // Empty when Start ran on another thread. A hang report then carries the stack that Notify
  // captures itself.
  std::optional<std::thread::native_handle_type> mainThread;
  // Declared last, so it is destroyed first: its thread is joined before the members that it reads
  // are gone.
  std::jthread watchdog;
};

// While a client is running, a second call returns that one and ignores the new configuration.
std::shared_ptr<Client> Client::Start(Configuration configuration) {
  std::unique_lock lock(currentMutex);
  if (current) return current;
  auto client = std::shared_ptr<Client>(new Client(std::move(configuration)));
  current = client;
  const Configuration& config = client->configuration;
  State& state = *client->state;
  // Set before the fatal context is first written below, so that a crash early in the run already
  // names its session.
  if (config.autoTrackSessions) state.sessionId = Engine::Random::Uuid();
  // Has to come before this run files anything, or it could take away a report that is just being
  // written.
  RemoveUnfinished(config.cacheDirectory);
  if (config.autoDetectErrors) FatalSignals::Install(config.cacheDirectory / UnsentNativeCrashesDirectory);
  client->RefreshFatalContext();
  // The weak pointer keeps the log from owning the client, and a line that comes after its end is
  // ignored.
  state.logHandler = Engine::Log::MessageLogged().Add([weak = std::weak_ptr(client)](const Engine::Log::Entry& entry) {
    if (const auto self = weak.lock()) self->OnLogLine(entry);
  });
  if (Engine::Scenes::Active()) {
    const auto tracker = Engine::CreateObject(LifecycleTrackerName);
    tracker->AddComponent<LifecycleTracker>();
    // Without this the next scene load would destroy the tracker, the beats would stop, and a hang
    // would be reported.
    Engine::Scenes::KeepAcrossLoads(*tracker);
  }
  if (Engine::MainThread::IsCurrent()) state.mainThread = pthread_self();
  if (config.autoDetectAnrs) {
    state.watchdog = std::jthread([&state, weak = std::weak_ptr(client)](std::stop_token stop) {
      const auto threshold = weak.lock()->configuration.appNotRespondingThreshold;
      while (!stop.stop_requested()) {
        // A quarter of the threshold, but 250 ms at most: 5000 ms gives 250, 400 ms gives 100. A
        // hang is therefore noticed soon after the threshold has passed.
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(threshold / 4, std::chrono::milliseconds(250)));
        const auto silent = std::chrono::milliseconds(SteadyMillis() - state.lastBeat.load());
        // The exchange stands last so that the flag is raised only when the other tests have found
        // a hang.
        if (!state.foreground || silent < threshold || state.hangReported.exchange(true)) continue;
        if (const auto self = weak.lock()) {
          // The report shows where the main thread is stuck, not where the watchdog noticed.
          auto stack = state.mainThread ? CaptureThreadStack(*state.mainThread, std::chrono::milliseconds(500))
                                        : std::vector<std::string>();
          self->Notify(ErrorEvent{"AppNotResponding",
                                  Engine::Format("The main thread has not answered for {0} ms.", silent.count()),
                                  std::move(stack)},
                       {}, Severity::Error, true);
        }
      }
    });
  }
  // Flush calls Current, which takes the same mutex; still holding it here would block this thread
  // for good.
  lock.unlock();
  // What earlier runs left goes first.
  Engine::Task<> flush = client->Flush();
  (void)flush;
  return client;
}

std::shared_ptr<Client> Client::Current() {
  const std::lock_guard lock(currentMutex);
  return current;
}

void Client::Stop() {
  std::shared_ptr<Client> stopped;
  {
    const std::lock_guard lock(currentMutex);
    // Taken out under the lock, but ended outside it: the watchdog may be in a Notify that waits
    // for currentMutex, and joining it with the mutex held would never finish.
    stopped = std::exchange(current, nullptr);
  }
  if (!stopped) return;
  FatalSignals::Uninstall();
  Engine::Log::MessageLogged().Remove(stopped->state->logHandler);
  // Assigning an empty jthread asks the old one to stop and joins it, so this waits for its
  // current sleep or report to end.
  stopped->state->watchdog = {};
  if (auto* tracker = Engine::FindObject(LifecycleTrackerName)) Engine::Destroy(tracker);
}

Client::Client(Configuration configuration)
    : configuration(std::move(configuration)), state(std::make_unique<State>()) {}

// Stands here because State is complete only in this file, and unique_ptr needs the whole type to
// delete it.
Client::~Client() = default;

void Client::SetUser(const std::string& id) {
  {
    const std::lock_guard lock(state->mutex);
    state->userId = id;
  }
  // Called after the lock is released, since it builds a report and NewReport takes the same
  // mutex.
  RefreshFatalContext();
}

std::string Client::UserId() const {
  const std::lock_guard lock(state->mutex);
  return state->userId;
}

void Client::AddMetadata(const std::string& section, const std::map<std::string, std::string>& values) {
  {
    const std::lock_guard lock(state->mutex);
    auto& target = state->metadata[section];
    // A new section starts as null and becomes an object here. In an existing one the given keys
    // are overwritten and the others stay.
    if (!target.is_object()) target = Engine::Json::object();
    for (const auto& [key, value] : values)
      target[key] = value;
  }
  RefreshFatalContext();
}

void Client::LeaveBreadcrumb(const std::string& message, const std::map<std::string, std::string>& metadata,
                             BreadcrumbType type) {
  if (!configuration.enabledBreadcrumbTypes.contains(type) || configuration.maximumBreadcrumbs == 0) return;
  {
    const std::lock_guard lock(state->mutex);
    state->breadcrumbs.push_back({message, type, metadata, UtcNow()});
    // The oldest go first: with a maximum of 2, leaving a, b and c keeps b and c.
    while (state->breadcrumbs.size() > configuration.maximumBreadcrumbs)
      state->breadcrumbs.pop_front();
  }
  RefreshFatalContext();
}

std::vector<Breadcrumb> Client::Breadcrumbs() const {
  const std::lock_guard lock(state->mutex);
  return {state->breadcrumbs.begin(), state->breadcrumbs.end()};
}

void Client::AddOnError(OnErrorCallback callback) {
  const std::lock_guard lock(state->mutex);
  state->onError.push_back(std::move(callback));
}

void Client::Notify(const std::exception_ptr& error, OnErrorCallback callback) {
  ErrorEvent event = Describe(error);
  // The stack of this call, not of the place that threw.
  event.stacktrace = CaptureStack(1);
  Notify(std::move(event), std::move(callback));
}

// Exceptions, log lines and hangs all end here. A stack that the caller supplies is kept, which
// lets the watchdog hand over that of the main thread.
void Client::Notify(ErrorEvent error, OnErrorCallback callback, Severity severity, bool unhandled) {
  Report report = NewReport();
  if (error.stacktrace.empty()) error.stacktrace = CaptureStack(1);
  report.errors.push_back(std::move(error));
  report.severity = severity;
  report.unhandled = unhandled;
  File(std::move(report), callback);
}

Report Client::NewReport() const {
  Report report;
  report.releaseStage = configuration.releaseStage;
  report.appVersion = Engine::Application::Version();
  report.osVersion = Engine::Application::OperatingSystem();
  report.deviceName = Engine::Application::DeviceName();
  report.runtime = {{"scriptingBackend", configuration.scriptingBackend},
                    {"runtimeVersion", configuration.runtimeVersion},
                    {"apiCompatibilityLevel", configuration.apiCompatibilityLevel}};
  report.time = UtcNow();
  // Locked only for the part that copies shared state. The caller must not hold the mutex already.
  const std::lock_guard lock(state->mutex);
  report.userId = state->userId;
  report.sessionId = state->sessionId;
  report.metadata = state->metadata;
  report.breadcrumbs.assign(state->breadcrumbs.begin(), state->breadcrumbs.end());
  return report;
}

void Client::File(Report report, const OnErrorCallback& callback) {
  std::vector<OnErrorCallback> hooks;
  {
    const std::lock_guard lock(state->mutex);
    // Copied so that the hooks run without the lock; a hook may then call SetUser or AddMetadata
    // on this client.
    hooks = state->onError;
  }
  try {
    // The caller's own callback is asked first, then the hooks in the order they were added. The
    // first false drops the report, and one that throws drops it too, with a warning.
    if (callback && !callback(report)) return;
    for (const auto& hook : hooks) {
      if (!hook(report)) return;
    }
    // Reports are sent in the order of their names: the count keeps that order within one instant of the clock.
    static std::atomic<uint32_t> filed = 0;
    // The padding makes the order of the text that of the numbers: counts 9 and 10 become
    // 0000000009 and 0000000010, where a bare "10" would sort before "9".
    const auto name = fmt::format("{:020}-{:010}-{}.json", Engine::Clock::Now().time_since_epoch().count(),
                                  filed.fetch_add(1), Engine::Random::Uuid());
    Engine::Files::Replace(configuration.cacheDirectory / UnsentErrorReportsDirectory / name,
                           Engine::WriteJson(report.ToJson()));
  } catch (const std::exception& error) {
    Engine::Log::Warning("A crash report could not be filed: {0}", std::string(error.what()));
    return;
  }
  Engine::Task<> flush = Flush();
  (void)flush;
}

void Client::OnLogLine(const Engine::Log::Entry& entry) {
  // Lines below the level are not reported; of these, warnings are still kept as breadcrumbs for a
  // later report.
  if (entry.level < configuration.notifyLogLevel) {
    if (entry.level == Engine::Log::Level::Warning) LeaveBreadcrumb(entry.message, {}, BreadcrumbType::Log);
    return;
  }
  {
    const std::lock_guard lock(state->mutex);
    const auto now = std::chrono::steady_clock::now();
    // Old lines go first, so that emplace fails just for a text still within its period. With 5 s,
    // a line at 0 s is reported, its repeat at 3 s is dropped, and one at 5 s is reported again.
    std::erase_if(state->recentLines,
                  [&](const auto& line) { return now - line.second >= configuration.uniqueLogsTimePeriod; });
    if (!state->recentLines.emplace(entry.message, now).second) return;
  }
  ErrorEvent error;
  bool unhandled = false;
  if (entry.level == Engine::Log::Level::Exception && entry.error) {
    error = Describe(entry.error);
    unhandled = configuration.autoDetectErrors;
  } else {
    error = {"Error", entry.message, {}};
  }
  error.stacktrace = CaptureStack(2);
  Notify(std::move(error), {}, Severity::Error, unhandled);
  // Comes after Notify, so the report does not list its own line among the breadcrumbs, while the
  // next report does.
  LeaveBreadcrumb(entry.message, {}, BreadcrumbType::Log);
}

void Client::RefreshFatalContext() {
  if (!configuration.autoDetectErrors) return;
  // Written out in advance, because a signal handler may neither allocate memory nor take a lock.
  // Whatever changes the state has to call this again, or a fatal report would show old values.
  FatalSignals::SetContext(Engine::WriteJson(NewReport().ToJson()));
}

void Client::Heartbeat() {
  // The beat comes before the flag: in the other order the watchdog could still see the old beat
  // and report the same hang twice.
  state->lastBeat = SteadyMillis();
  state->hangReported = false;
}

void Client::SetInForeground(bool foreground) {
  // Renewed before the foreground flag is set, or the first look after a pause of a minute would
  // take that minute for a hang.
  state->lastBeat = SteadyMillis();
  state->foreground = foreground;
}

namespace {

/// Sends one waiting file; true when it may be deleted, because the service took it or refused it for good.
Engine::Task<bool> SendFile(Configuration config, std::filesystem::path file) {
  std::optional<std::string> body;
  if (FatalSignals::IsFatalFile(file)) {
    auto report = FatalSignals::ReadFile(file);
    if (!report) {
      Engine::Log::Warning("A fatal-signal file was cut short and is dropped: {0}", file.filename().string());
      co_return true;
    }
    std::error_code error;
    // The report was prepared before the signal, so its own time is that of the last refresh. The
    // time the file was written is nearer to the crash, and the older one stays if it cannot be
    // read.
    const auto written = std::filesystem::last_write_time(file, error);
    if (!error) {
      const auto when =
          std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::file_clock::to_sys(written));
      report->time = Engine::Clock::FormatUtc(when, "%Y-%m-%dT%H:%M:%S") +
                     fmt::format(".{:03}Z", when.time_since_epoch().count() % 1000);
    }
    body = Engine::WriteJson(report->ToJson());
  } else {
    body = Engine::Files::Read(file);
    // Could not be read now, so it stays for a later pass.
    if (!body) co_return false;
  }
  Engine::Json report;
  try {
    // Parsed so that it goes out as an object inside the request rather than as a quoted text. A
    // damaged file would fail in the same way each time, hence it counts as done with.
    report = Engine::ParseJson(*body);
  } catch (const Engine::FormatError&) {
    Engine::Log::Warning("A damaged crash report is dropped: {0}", file.filename().string());
    co_return true;
  }
  const Engine::Web::Response response =
      co_await Engine::Web::Post(config.endpoint, Engine::WriteJson({{"apiKey", config.apiKey}, {"report", report}}),
                                 {{"Content-Type", "application/json"}}, std::chrono::seconds(20))
          .Anywhere();
  if (response.Succeeded()) co_return true;
  // A 4xx answer would come again for the same report, so 400 lets it be deleted. Timeout (408),
  // too many requests (429) and 5xx may pass, and the file stays.
  const bool refused =
      response.status >= 400 && response.status < 500 && response.status != 408 && response.status != 429;
  Engine::Log::Warning("A crash report was not sent: {0}", response.error);
  co_return refused;
}

/// Deletes the listed reports that can be deleted by now, and forgets those that are gone. Only a filed report is
/// ever deleted here, whatever the list says.
void ForgetDeleted(const std::filesystem::path& cache, Client::State& state) {
  const auto listed = ReadSentList(cache);
  // Joins the list on disk with the one in memory, which may hold names that could not be written.
  state.sent.insert(listed.begin(), listed.end());
  // What is still there and still cannot be deleted. With a, b and c listed, a already gone, b
  // deleted now and c failing, only c remains.
  std::set<std::string> kept;
  for (const auto& file : Filed(cache)) {
    const auto key = KeyOf(cache, file);
    if (!state.sent.contains(key)) continue;
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error) kept.insert(key);
  }
  // A list that could not be written is not tried again until there is something new to say.
  const bool changed = kept != state.sent;
  state.sent = std::move(kept);
  if (changed) WriteSentList(cache, state.sent);
}

// Runs one pass for each batch of waiting flushes. The shared pointer keeps the client alive, and
// with it the state that the raw pointer names.
Engine::Task<> SendAll(std::shared_ptr<Client> client, Client::State* state) {
  while (true) {
    std::vector<Engine::TaskSource<>> waiters;
    {
      const std::lock_guard lock(state->sendMutex);
      waiters = std::exchange(state->flushWaiters, {});
      if (waiters.empty()) {
        // Under the same lock as the look at the waiters, so a flush that comes later sees false
        // and starts a new sender.
        state->sending = false;
        co_return;
      }
    }
    const auto& cache = client->Config().cacheDirectory;
    ForgetDeleted(cache, *state);
    // A list made once for this pass. A report filed meanwhile asks for its own flush, and the
    // next pass finds it.
    for (const auto& file : Unsent(cache, state->sent)) {
      bool done = false;
      try {
        done = co_await SendFile(client->Config(), file).Anywhere();
      } catch (const Engine::Cancelled&) {
        // The program is ending; the file waits for the next start.
      } catch (const std::exception& error) {
        Engine::Log::Warning("A crash report could not be sent: {0}", std::string(error.what()));
      }
      // The first file that cannot go ends the pass: the others keep their order behind it, and a
      // service that is down is not asked for each of them.
      if (!done) break;
      std::error_code error;
      std::filesystem::remove(file, error);
      if (!error) continue;
      // Left as it is, the report would go again at every pass and every start, and would stand for a run that
      // ended abruptly.
      state->sent.insert(KeyOf(cache, file));
      if (WriteSentList(cache, state->sent)) {
        Engine::Log::Warning("A crash report that is done with cannot be deleted, and is listed as sent: {0}: {1}",
                             file.string(), error.message());
      } else {
        Engine::Log::Warning(
            "A crash report that is done with cannot be deleted, and will be sent again at the next start: {0}: {1}",
            file.string(), error.message());
      }
    }
    // Released whether or not everything was sent: a finished flush means that its pass is over,
    // not that no report waits.
    for (const auto& waiter : waiters)
      waiter.SetResult();
  }
}

} // namespace

// The task ends after a pass that began after this call, so a report filed before it has been
// looked at.
Engine::Task<> Client::Flush() {
  Engine::TaskSource<> waiter;
  bool start = false;
  {
    const std::lock_guard lock(state->sendMutex);
    state->flushWaiters.push_back(waiter);
    // The exchange returns the old value, so of several callers at once just one gets to start the
    // sender.
    start = !std::exchange(state->sending, true);
  }
  if (start) {
    std::shared_ptr<Client> self = Current();
    if (self.get() != this) {
      // A client that was stopped sends nothing more.
      const std::lock_guard lock(state->sendMutex);
      // Puts back what was claimed above and releases everyone who joined meanwhile; otherwise
      // their tasks would never end.
      state->sending = false;
      for (const auto& each : std::exchange(state->flushWaiters, {}))
        each.SetResult();
    } else {
      // Puts the reading and deleting of files on the pool instead of the caller's thread, which
      // may be the main one.
      Engine::Pool::Post([self, raw = state.get()] {
        Engine::Task<> sending = SendAll(self, raw);
        (void)sending;
      });
    }
  }
  return waiter.GetTask();
}

// Beats once a frame, so a main thread that is stuck stops beating. After Stop there is no client,
// and the frame does nothing.
void LifecycleTracker::OnFrame() {
  if (const auto client = Client::Current()) client->Heartbeat();
}

void LifecycleTracker::OnPause(bool paused) {
  if (const auto client = Client::Current()) client->SetInForeground(!paused);
}

} // namespace Platform::Crash
