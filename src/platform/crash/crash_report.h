#pragma once

#include "engine/core/json.h"
#include "engine/core/log.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

/// The crash-report service's client: reports of errors, fatal signals and hangs, with the user, metadata and recent
/// breadcrumbs, kept in the cache folder until the service has them.
namespace Platform::Crash {

enum class BreadcrumbType { Error, Log, Manual, Navigation, Process, Request, State, User };

/// Something that happened shortly before a report.
struct Breadcrumb {
  std::string message;
  BreadcrumbType type = BreadcrumbType::Manual;
  std::map<std::string, std::string> metadata;
  std::string timestamp; ///< UTC, "2026-12-29T00:41:07.123Z"
};

/// One error of a report. `stacktrace` holds one line a frame, the innermost first.
struct ErrorEvent {
  std::string errorClass;
  std::string message;
  std::vector<std::string> stacktrace;
};

enum class Severity { Error, Warning, Info };

/// One report, as the hooks before sending see it and may change it.
struct Report {
  std::vector<ErrorEvent> errors;
  /// Where it happened: the innermost method, once a hook has found it.
  std::string context;
  Severity severity = Severity::Error;
  bool unhandled = false;
  std::string userId;
  std::string releaseStage;
  std::string appVersion;
  std::string osVersion;
  std::string deviceName;
  std::string sessionId;
  std::string time;
  /// Sections of key-value pairs, in the order they were added.
  Engine::Json metadata = Engine::Json::object();
  std::vector<Breadcrumb> breadcrumbs;
  /// The runtime's description: back end, version and compatibility level.
  std::map<std::string, std::string> runtime;

  /// Adds the pairs to a section, creating it when missing.
  void AddMetadata(const std::string& section, const std::map<std::string, std::string>& values);

  Engine::Json ToJson() const;
  static Report FromJson(const Engine::Json& json);
};

/// How the client is to behave; set once at start.
struct Configuration {
  std::string apiKey;
  /// Fatal signals, uncaught exceptions and exceptions that the engine logs.
  bool autoDetectErrors = true;
  /// A main thread that stops answering for `appNotRespondingThreshold` is reported once.
  bool autoDetectAnrs = false;
  std::chrono::milliseconds appNotRespondingThreshold = std::chrono::seconds(5);
  /// Each run is a session whose id goes with its reports.
  bool autoTrackSessions = false;
  /// The same log line again within this period is not reported again.
  std::chrono::seconds uniqueLogsTimePeriod = std::chrono::seconds(5);
  /// Log lines of this level and above become reports.
  Engine::Log::Level notifyLogLevel = Engine::Log::Level::Exception;
  std::string releaseStage = "production";
  size_t maximumBreadcrumbs = 25;
  std::set<BreadcrumbType> enabledBreadcrumbTypes = {
      BreadcrumbType::Error,   BreadcrumbType::Log,     BreadcrumbType::Manual, BreadcrumbType::Navigation,
      BreadcrumbType::Process, BreadcrumbType::Request, BreadcrumbType::State,  BreadcrumbType::User};
  std::string scriptingBackend;
  std::string runtimeVersion;
  std::string apiCompatibilityLevel;
  /// Where reports are posted.
  std::string endpoint = "https://crash.orvel.test/crash/reports";
  /// The app's cache folder, which holds the folders of reports not yet sent.
  std::filesystem::path cacheDirectory;
};

/// The folders of reports not yet sent, under the cache folder: handled and logged errors, and fatal signals.
inline constexpr const char* UnsentErrorReportsDirectory = "crash-reports/errors";
inline constexpr const char* UnsentNativeCrashesDirectory = "crash-reports/native";

/// The name of the object that the client follows the application's life on.
inline constexpr const char* LifecycleTrackerName = "CrashReportLifecycleTracker";

} // namespace Platform::Crash
