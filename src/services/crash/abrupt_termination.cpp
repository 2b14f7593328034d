/*
 * Detects a session that ended in the foreground without a quit, by means of a small JSON marker
 * file. The marker is written by Initialize and on each resume, and deleted on pause and at quit,
 * so one that is still there at the next start points to an abrupt end.
 * PreviousTerminationSessionData has to run before Initialize, which overwrites the file; its
 * result is passed to Initialize, which then notifies the crash-report client.
 */
#include "services/crash/abrupt_termination.h"

#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/scene/codec.h"
#include "platform/crash/crash_client.h"
#include "services/crash/crash_report_launcher.h"

#include <utility>

namespace Quillbrook::Reporting {

std::optional<AbruptTerminationSessionData> AbruptTerminationObserver::PreviousTerminationSessionData() {
  const auto cache = NativeCachePath();
  if (!cache) return std::nullopt;
  // A report cut short by a kill is no report, nor one sent that could not be deleted.
  if (!Platform::Crash::WaitingReports(*cache).empty()) return std::nullopt;
  const auto path = SessionDataPath();
  std::optional<std::string> text;
  // A read that throws leaves the text unset, so it ends the same way as a read that yields
  // nothing.
  try {
    text = Engine::Files::Read(path);
  } catch (const Engine::IoError&) {
  }
  if (!text) return std::nullopt;
  // A marker cut short by a kill is no evidence of anything: it is deleted like any other and counts as none.
  std::optional<AbruptTerminationSessionData> previous;
  try {
    Engine::LoadContext context(path.filename().string());
    AbruptTerminationSessionData data;
    Engine::Codec<AbruptTerminationSessionData>::Read(Engine::ParseJson(*text), data, context);
    previous = std::move(data);
  } catch (const std::exception& error) {
    Engine::Log::Warning("The abrupt-termination marker cannot be read and is dropped: {0}", std::string(error.what()));
  }
  // Deleted before the versions are compared, so a marker that is unreadable or belongs to another
  // version is not examined again at the next start.
  DeleteAbruptTerminationData();
  // A marker written before an app or system update is discarded, so a session that the update
  // itself cut off is not reported.
  if (!previous || previous->AppVersion != Engine::Application::Version() ||
      previous->OSVersion != Engine::Application::OperatingSystem()) {
    return std::nullopt;
  }
  return previous;
}

std::optional<std::filesystem::path> AbruptTerminationObserver::NativeCachePath() {
  try {
    const auto cache = Engine::Application::DataPath() / "cache";
    // The folder has to exist before canonical is called, which throws for a missing path.
    std::filesystem::create_directories(cache);
    return std::filesystem::canonical(cache);
  } catch (const std::exception& error) {
    Engine::Log::Error("Unable to get Android native cache dir with error: {0}.", std::string(error.what()));
    return std::nullopt;
  }
}

std::filesystem::path AbruptTerminationObserver::SessionDataDirectory() {
  return Engine::Application::DataPath() / "com.quillbrook.reporting" / "abrupttermination";
}

std::filesystem::path AbruptTerminationObserver::SessionDataPath() {
  return SessionDataDirectory() / SessionDataFile;
}

void AbruptTerminationObserver::CreateAbruptTerminationSessionData() {
  const AbruptTerminationSessionData data{Engine::Clock::FormatLocal(Engine::Clock::Now(), "%Y-%m-%dT%H:%M:%S"),
                                          Engine::Application::Version(), Engine::Application::OperatingSystem()};
  Engine::Json json;
  Engine::Codec<AbruptTerminationSessionData>::Write(data, json);
  // Told when it begins to fail, not at every return to the foreground.
  static bool failing = false;
  try {
    Engine::Files::Replace(SessionDataPath(), Engine::WriteJson(json));
    failing = false;
  } catch (const Engine::IoError& error) {
    // The exchange returns the old flag: the first failure logs and sets it, and further ones stay
    // silent. A successful write clears it, so a later failure logs again.
    if (!std::exchange(failing, true)) {
      Engine::Log::Warning("The abrupt-termination marker cannot be written, so an abrupt end of this session goes "
                           "unreported: {0}",
                           std::string(error.what()));
    }
  }
}

void AbruptTerminationObserver::DeleteAbruptTerminationData() {
  std::error_code error;
  // The error_code overload reports failure through its argument instead of throwing, so a missing
  // marker is no problem on pause or at quit.
  std::filesystem::remove(SessionDataPath(), error);
}

void AbruptTerminationObserver::Initialize(std::optional<AbruptTerminationSessionData> previousSessionData) {
  CreateAbruptTerminationSessionData();
  // The check keeps a repeated call from adding a second quit handler; the stored id lets
  // OnDestroy remove the one that was added.
  if (!quitting) quitting = Engine::Application::Quitting.Add(&DeleteAbruptTerminationData);
  if (!previousSessionData) return;
  // Stored before Notify, because the callback passed there runs AddMetaData, which reads the
  // start time from this member.
  _previousSessionData = std::move(previousSessionData);
  if (const auto& client = CrashReportLauncher::s_CrashReportClient) {
    client->Notify(
        std::make_exception_ptr(AbruptTerminationException("Abrupt Termination occurred in the previous session.")),
        [this](Platform::Crash::Report& report) { return AddMetaData(report); });
  }
}

bool AbruptTerminationObserver::AddMetaData(Platform::Crash::Report& report) const {
  if (_previousSessionData)
    report.AddMetadata("Abrupt Termination", {{"Session start", _previousSessionData->SessionStartTime}});
  return true;
}

void AbruptTerminationObserver::OnPause(bool paused) {
  if (paused) {
    // A paused app has no marker, so being killed in the background does not count as an abrupt
    // end.
    DeleteAbruptTerminationData();
  } else {
    // The new marker takes the current time, so after a pause the recorded session start is the
    // latest return to the foreground, not the launch.
    CreateAbruptTerminationSessionData();
  }
}

void AbruptTerminationObserver::OnDestroy() {
  if (quitting) Engine::Application::Quitting.Remove(*quitting);
}

} // namespace Quillbrook::Reporting
