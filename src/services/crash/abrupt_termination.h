#pragma once

#include "engine/core/errors.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/type.h"
#include "platform/crash/crash_report.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Quillbrook::Reporting {

/// The marker of a session in the foreground: when it was written, and by which app and system.
struct AbruptTerminationSessionData {
  static void Describe(Engine::Fields<AbruptTerminationSessionData>& fields) {
    fields.Field("SessionStartTime", &AbruptTerminationSessionData::SessionStartTime)
        .Field("AppVersion", &AbruptTerminationSessionData::AppVersion)
        .Field("OSVersion", &AbruptTerminationSessionData::OSVersion);
  }

  std::string SessionStartTime;
  std::string AppVersion;
  std::string OSVersion;
};

/// The error of the report that tells of a previous session that ended without a report or a quit.
struct AbruptTerminationException : Engine::Error {
  using Error::Error;
};

/// Keeps a marker file while the app is in the foreground, so that a session that ends without an orderly quit and
/// without a crash report of its own is reported at the next start. It lives on the crash-report client's life-cycle
/// object.
class AbruptTerminationObserver : public Engine::Component {
public:
  static void Describe(Engine::Type<AbruptTerminationObserver>&) {}

  static constexpr const char* SessionDataFile = "sessiondata.json";
  /// The crash-report client's folders of reports not yet sent, under the cache folder.
  static constexpr const char* CrashReportUnsentErrorReportsDirectory = Platform::Crash::UnsentErrorReportsDirectory;
  static constexpr const char* CrashReportUnsentNativeCrashesDirectory = Platform::Crash::UnsentNativeCrashesDirectory;

  /// The marker of the previous session, when it tells of an abrupt end; reading it deletes it. None when the
  /// crash-report client has a report of its own waiting, which then leaves the marker alone.
  static std::optional<AbruptTerminationSessionData> PreviousTerminationSessionData();

  /// The app's cache folder, or none.
  static std::optional<std::filesystem::path> NativeCachePath();

  static std::filesystem::path SessionDataDirectory();
  static std::filesystem::path SessionDataPath();
  static void CreateAbruptTerminationSessionData();
  static void DeleteAbruptTerminationData();

  /// Writes this session's marker, deletes it at quit, and reports the previous session when it ended abruptly.
  void Initialize(std::optional<AbruptTerminationSessionData> previousSessionData);

  /// The report's own metadata: when the previous session started.
  bool AddMetaData(Platform::Crash::Report& report) const;

private:
  void OnPause(bool paused) override;
  void OnDestroy() override;

  std::optional<AbruptTerminationSessionData> _previousSessionData;
  std::optional<Engine::HandlerId> quitting;
};

} // namespace Quillbrook::Reporting
