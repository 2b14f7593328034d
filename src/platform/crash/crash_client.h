#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "platform/crash/crash_report.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>

/// The crash-report client. `Start` makes the one client of the process; every report it files is written to the
/// cache folder first and deleted once the service has it, so nothing is lost to a crash or a closed network. Its own
/// failures are logged as warnings, never as errors, which would become reports themselves.
namespace Platform::Crash {

/// The reports in the cache folder that wait to be sent, oldest first: not those being written, nor those sent that
/// could not be deleted.
std::vector<std::filesystem::path> WaitingReports(const std::filesystem::path& cacheDirectory);

/// Runs before a report is filed; false drops the report.
using OnErrorCallback = std::function<bool(Report&)>;

class Client {
public:
  /// Starts reporting: installs the detectors that the configuration asks for, makes the life-cycle tracker object
  /// in the active scene, and sends the reports that earlier runs left. A second start gives the first client.
  static std::shared_ptr<Client> Start(Configuration configuration);

  /// The running client, or null.
  static std::shared_ptr<Client> Current();

  /// Removes the detectors and forgets the client, for a new run in the same process.
  static void Stop();

  const Configuration& Config() const { return configuration; }

  void SetUser(const std::string& id);
  std::string UserId() const;

  /// Adds the pairs to a section of the metadata that every report carries.
  void AddMetadata(const std::string& section, const std::map<std::string, std::string>& values);

  void LeaveBreadcrumb(const std::string& message, const std::map<std::string, std::string>& metadata = {},
                       BreadcrumbType type = BreadcrumbType::Manual);
  std::vector<Breadcrumb> Breadcrumbs() const;

  /// Runs before every report, after the report's own callback.
  void AddOnError(OnErrorCallback callback);

  /// Files a handled report of an error, with a callback of its own that may change or drop it.
  void Notify(const std::exception_ptr& error, OnErrorCallback callback = {});
  void Notify(ErrorEvent error, OnErrorCallback callback = {}, Severity severity = Severity::Warning,
              bool unhandled = false);

  /// Sends every report waiting in the cache folder; done when the service has answered for each.
  Engine::Task<> Flush();

  /// The main thread is alive: the tracker calls this every frame.
  void Heartbeat();
  /// The application went to the background, or came back.
  void SetInForeground(bool foreground);

  ~Client();

  struct State;

private:
  explicit Client(Configuration configuration);

  void File(Report report, const OnErrorCallback& callback);
  Report NewReport() const;
  void OnLogLine(const Engine::Log::Entry& entry);
  void RefreshFatalContext();

  Configuration configuration;
  std::unique_ptr<State> state;
};

} // namespace Platform::Crash
