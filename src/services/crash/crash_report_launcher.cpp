/*
 * Starts the crash-report client and keeps it in a static pointer, whose being null tells other
 * reporting code that reporting is off. InitializeCrashReport reads the previous session's marker,
 * configures and starts the client, attaches user and build details, and gives the marker to an
 * observer added to the client's life-cycle object. FormatCrashReport is registered with the
 * client as its error callback.
 */
#include "services/crash/crash_report_launcher.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "platform/crash/crash_client.h"
#include "platform/crash/stack.h"
#include "services/crash/abrupt_termination.h"

namespace Quillbrook::Reporting {

std::shared_ptr<Platform::Crash::Client> CrashReportLauncher::s_CrashReportClient;
std::string CrashReportLauncher::ServiceHost = "https://crash.orvel.test";

void CrashReportLauncher::InitializeCrashReport(const std::string& apiKey, const std::string& userId, bool isProduction,
                                                const std::string& gitCommitHash) {
  // Read before the client starts, which sends and deletes the reports it has waiting.
  auto previous = AbruptTerminationObserver::PreviousTerminationSessionData();

  Platform::Crash::Configuration config;
  config.apiKey = apiKey;
  config.autoDetectErrors = true;
  config.autoDetectAnrs = true;
  config.autoTrackSessions = true;
  config.uniqueLogsTimePeriod = std::chrono::seconds(30);
  config.notifyLogLevel = Engine::Log::Level::Error;
  config.releaseStage = isProduction ? "production" : "development";
  config.maximumBreadcrumbs = 25;
  config.scriptingBackend = "Native C++ (ahead-of-time compiled)";
  config.runtimeVersion = "C++20";
  config.apiCompatibilityLevel = "C++20 standard library";
  // Built from ServiceHost at this moment, so a host set after this call does not change the
  // configuration of the running client.
  config.endpoint = ServiceHost + "/crash/reports";
  // The fallback names the same folder without resolving it, for when it could not be created or
  // made canonical.
  config.cacheDirectory =
      AbruptTerminationObserver::NativeCachePath().value_or(Engine::Application::DataPath() / "cache");
  // The pointer must be set before the metadata calls below, since AddCrashReportMetadata logs an
  // error and drops the data while it is null.
  s_CrashReportClient = Platform::Crash::Client::Start(std::move(config));
  s_CrashReportClient->SetUser(userId);
  AddCrashReportMetadata("user", "deviceName", Engine::Application::DeviceName());
  AddCrashReportMetadata("git", "commit", gitCommitHash);
  s_CrashReportClient->AddOnError(&FormatCrashReport);

  Engine::Object* tracker = Engine::FindObject(Platform::Crash::LifecycleTrackerName);
  // Without the tracker the client keeps running, but no observer exists to write a marker for
  // this session or report the previous one.
  if (!tracker) {
    Engine::Log::Error("Unable to find crash report app lifecycle tracker!");
    return;
  }
  tracker->AddComponent<AbruptTerminationObserver>().Initialize(std::move(previous));
}

void CrashReportLauncher::AddCrashReportMetadata(const std::string& section, const std::string& key,
                                                 const std::string& data) {
  if (!s_CrashReportClient) {
    Engine::Log::Error("InitializeCrashReport must be called before AddCrashReportMetadata.");
    return;
  }
  // Empty values are skipped, so a build whose git hash could not be loaded gets no commit entry
  // rather than a blank one.
  if (section.empty() || key.empty() || data.empty()) return;
  s_CrashReportClient->AddMetadata(section, {{key, data}});
}

bool CrashReportLauncher::FormatCrashReport(Platform::Crash::Report& report) {
  if (report.errors.empty()) return true;
  const auto& error = report.errors.front();
  if (!error.stacktrace.empty()) {
    // The front frame is the innermost one. When no method can be taken from it, the report keeps
    // the context it had.
    if (const auto method = Platform::Crash::FrameMethod(error.stacktrace.front())) report.context = *method;
  }
  if (!error.message.empty()) report.AddMetadata("error", {{"errorMessage", error.message}});
  return true;
}

void CrashReportLauncher::Reset() {
  // The client is stopped before the pointer is cleared; after that CrashReportEnabled gives false
  // until the next initialization.
  Platform::Crash::Client::Stop();
  s_CrashReportClient = nullptr;
}

} // namespace Quillbrook::Reporting
