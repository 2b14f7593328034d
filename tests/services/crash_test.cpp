/*
 * Runs the game's crash reporting against a Backend::Server on this machine and reads back, from
 * the file that server writes, which reports arrived. A restart is played within one process: the
 * launcher and the loop are reset and reporting is initialized again, so a start finds whatever
 * the run before it left in the cache folder. Endings that kill the process happen in a forked
 * child, which works on the same data folder as the test. The launcher, the loop, the application
 * settings and the service host are process-wide, so the order of reset and set-up matters
 * throughout.
 */
#include "backend/backend.h"
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/web/web.h"
#include "platform/crash/crash_client.h"
#include "platform/crash/crash_triggers.h"
#include "services/crash/abrupt_termination.h"
#include "services/crash/crash_report_launcher.h"
#include "services/crash/crash_util.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>

namespace {

using namespace Quillbrook::Reporting;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

const std::string apiKey = "00112233445566778899aabbccddeeff";
// Forty characters, the length of a full SHA-1 commit hash, and a valid hex digit in each place.
const std::string commit = std::string(40, 'c');

class CrashTest : public testing::Test {
protected:
  CrashTest() {
    // Members are built before this body runs, so the temporary folder already exists here.
    Engine::Application::Configure({"Larkhaven", "larkhaven", "1.4.0", data.Path()});
    Engine::Scenes::Create("Boot");
    // No backend answers here until a test starts one.
    CrashReportLauncher::ServiceHost = "https://127.0.0.1:1";
  }

  // Work still in the pool gets up to ten seconds to end before the loop is reset. Members are
  // destroyed only after this body, so the folders, the log capture and the backend are still
  // there for that work.
  ~CrashTest() override {
    CrashReportLauncher::Reset();
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(10));
    Engine::Loop::Reset();
  }

  void StartBackend() {
    backend = std::make_unique<Backend::Server>(Backend::Server::Options{.dataDir = backendData.Path()});
    // The server brings its own certificate authority, which the web client has to know before it
    // can verify the https address set below.
    Engine::Web::SetCaFile(backend->CertificateAuthority());
    CrashReportLauncher::ServiceHost = backend->Url();
  }

  /// A start of the game: reporting begins, and what is waiting is sent.
  void Start(const std::string& userId = "player-1", const std::string& hash = commit) {
    CrashReportLauncher::InitializeCrashReport(apiKey, userId, false, hash);
    // Waits for the sending to end, so that a test may read Received() straight after a start.
    Flush();
  }

  /// A later run of the game in this process.
  void Restart() {
    // A run with reporting on ends in a clean quit, which removes its foreground marker, so the
    // next start has no abrupt end to tell of. In the ending tests the run took place in the
    // child: reporting is still off here at the first restart, Quit is passed over, and what the
    // child left is found as it stood.
    if (CrashReportLauncher::CrashReportEnabled()) Engine::Loop::Quit();
    CrashReportLauncher::Reset();
    Engine::Loop::Reset();
    Engine::Scenes::Create("Boot");
    // Takes the default user and commit whatever the earlier run used. Reports filed earlier keep
    // the identity they were filed with.
    Start();
  }

  // Needs a client, so it may be called only after reporting was initialized. Get() blocks until
  // the flush is over.
  void Flush() { CrashReportLauncher::s_CrashReportClient->Flush().Get(); }

  /// What the backend has received, oldest first.
  std::vector<Engine::Json> Received() const {
    std::vector<Engine::Json> reports;
    std::ifstream file(backendData.Path() / "crash_reports.jsonl");
    // One line holds one JSON object, with the report itself under "report". If the file does not
    // exist, the first getline fails and the list stays empty.
    for (std::string line; std::getline(file, line);)
      reports.push_back(Engine::ParseJson(line)["report"]);
    return reports;
  }

  std::filesystem::path Cache() const { return data.Path() / "cache"; }

  Testing::TemporaryFolder data;
  Testing::TemporaryFolder backendData;
  Testing::LogCapture log;
  // Null until StartBackend(). As the last member it is destroyed first, before the folder it
  // writes into.
  std::unique_ptr<Backend::Server> backend;
};

TEST_F(CrashTest, AHandledReportCarriesTheIdentityTheMetadataAndTheLast25Breadcrumbs) {
  StartBackend();
  Start();
  // Thirty breadcrumbs, 0 to 29, meet a limit of 25, so 0 to 4 drop out: index 0 then holds number
  // 5 and index 24 holds number 29. Only the last call passes true, which makes number 29 a
  // navigation breadcrumb with metadata, while number 28 at index 23 is a manual one.
  for (int i = 0; i < 30; ++i)
    CrashUtil::LeaveCrashReportBreadcrumb(std::to_string(i), i == 29);
  CrashUtil::InvokeCrashReportNotify();
  Flush();

  const auto reports = Received();
  // ASSERT and not EXPECT, since reports[0] below must not be read from an empty list.
  ASSERT_THAT(reports, SizeIs(1));
  const auto& report = reports[0];
  EXPECT_EQ(report["errors"][0]["errorClass"], "Engine.InvalidOperation");
  EXPECT_EQ(report["errors"][0]["message"], "Test error");
  EXPECT_EQ(report["user"]["id"], "player-1");
  EXPECT_EQ(report["app"]["releaseStage"], "development");
  EXPECT_EQ(report["app"]["version"], "1.4.0");
  EXPECT_EQ(report["metadata"]["git"]["commit"], commit);
  EXPECT_EQ(report["metadata"]["user"]["deviceName"], Engine::Application::DeviceName());
  EXPECT_EQ(report["metadata"]["error"]["errorMessage"], "Test error");
  ASSERT_THAT(report["breadcrumbs"], SizeIs(25));
  EXPECT_EQ(report["breadcrumbs"][0]["message"], "Test Breadcrumb 5");
  EXPECT_EQ(report["breadcrumbs"][24]["message"], "Test Breadcrumb 29");
  EXPECT_EQ(report["breadcrumbs"][24]["type"], "navigation");
  EXPECT_EQ(report["breadcrumbs"][24]["metadata"]["test_data"], "blah");
  EXPECT_EQ(report["breadcrumbs"][23]["type"], "manual");
  // Sent reports leave nothing behind.
  EXPECT_TRUE(std::filesystem::is_empty(Cache() / Platform::Crash::UnsentErrorReportsDirectory));
}

TEST_F(CrashTest, ErrorLinesBecomeReportsOnceInThirtySecondsAndWaitForTheBackend) {
  Engine::Clock::UseManual(Engine::Clock::Now()); // both reports are filed in one instant, and keep their order
  Start("", "");
  // The same line twice and a different one after it: with the clock standing still, the second
  // falls within the thirty seconds of the first, so three lines make two reports.
  CrashUtil::InvokeLogError();
  CrashUtil::InvokeLogError();
  Engine::Log::Error("Another error.");
  Flush();
  // The limit holds for reports only. The log still gets all three lines.
  EXPECT_THAT(log.TakeErrors(), SizeIs(3));
  // The backend was away: the reports wait in the cache, and its own failures were only warnings.
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), Not(IsEmpty()));

  StartBackend();
  Restart();
  const auto reports = Received();
  ASSERT_THAT(reports, SizeIs(2));
  EXPECT_EQ(reports[0]["errors"][0]["message"], "CrashUtil Call to the error log for testing.");
  EXPECT_EQ(reports[0]["severity"], "error");
  EXPECT_EQ(reports[1]["errors"][0]["message"], "Another error.");
  // An empty user id or commit hash adds nothing.
  EXPECT_EQ(reports[0]["user"]["id"], "");
  EXPECT_FALSE(reports[0]["metadata"].contains("git"));
  log.Take(Engine::Log::Level::Warning);
}

// Nothing is initialized in this test: both calls must come back with an error in the log, and
// neither may switch reporting on.
TEST_F(CrashTest, BeforeStartingTheTriggersOnlyLogWhatIsMissing) {
  CrashReportLauncher::AddCrashReportMetadata("git", "commit", commit);
  CrashUtil::InvokeCrashReportBreadcrumbCrumbA();
  EXPECT_THAT(log.TakeErrors(), ElementsAre("InitializeCrashReport must be called before AddCrashReportMetadata.",
                                            HasSubstr("Crash reporting is not initialized")));
  EXPECT_FALSE(CrashReportLauncher::CrashReportEnabled());
}

TEST_F(CrashTest, TheFormatHookNamesTheInnermostMethodWhenAFrameNamesOne) {
  struct Case {
    std::vector<std::string> stack;
    std::string context;
  };
  // The context is the text before " at " in the first frame. "Harbour::Open(int) at bin+0x1f"
  // gives "Harbour::Open(int)", while "at bin+0x1f" names no method and gives an empty context,
  // even though the next frame names main.
  for (const auto& [stack, context] :
       std::vector<Case>{{{"Harbour::Open(int) at bin+0x1f", "main at bin+0x2"}, "Harbour::Open(int)"},
                         {{"at bin+0x1f", "main at bin+0x2"}, ""},
                         {{}, ""}}) {
    Platform::Crash::Report report;
    report.errors.push_back({"Engine::Error", "Gulls", stack});
    CrashReportLauncher::FormatCrashReport(report);
    EXPECT_EQ(report.context, context);
    EXPECT_EQ(report.metadata["error"]["errorMessage"], "Gulls");
  }
  // Without errors there is no message to copy and no first error to read, so the hook must leave
  // the metadata empty.
  Platform::Crash::Report empty;
  CrashReportLauncher::FormatCrashReport(empty);
  EXPECT_TRUE(empty.metadata.empty());
}

/// How a run of the game ends, in a child process, and what the next start then reports.
struct Ending {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  std::string name;
  // Runs in the child. If it returns, the child leaves with exit code 0.
  std::function<void()> end;
  // Judges the exit status of the child, as EXPECT_EXIT hands it over.
  std::function<bool(int)> exits;
  std::optional<std::string> reported; ///< the error class of the one report, or none

  // Found by GoogleTest when it prints the parameter, which would otherwise show as raw bytes.
  friend void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }
};

class CrashEndingTest : public CrashTest, public testing::WithParamInterface<Ending> {};

TEST_P(CrashEndingTest, ReachesTheBackendAtTheNextStartOnce) {
  // The fast style forks and goes straight on to the statement, so the child uses the data folder
  // this process made. The threadsafe style would run the test anew in the child, with a fixture
  // and a folder of its own, and the restart below would find nothing.
  GTEST_FLAG_SET(death_test_style, "fast");
  const Ending& ending = GetParam();
  // Only files pass from the child to this process: its memory is a copy, so reporting stays off
  // here. _Exit runs no destructors, so a child that survives its ending does not tear down the
  // fixture. The empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        CrashReportLauncher::InitializeCrashReport(apiKey, "player-1", false, commit);
        CrashUtil::InvokeCrashReportBreadcrumbB();
        ending.end();
        std::_Exit(0);
      },
      ending.exits, "");

  // Started only after the child is gone, so whatever arrives was sent by the restart.
  StartBackend();
  Restart();
  const auto reports = Received();
  if (!ending.reported) {
    EXPECT_THAT(reports, IsEmpty());
  } else {
    ASSERT_THAT(reports, SizeIs(1));
    const auto& report = reports[0];
    EXPECT_EQ(report["errors"][0]["errorClass"], *ending.reported);
    EXPECT_EQ(report["user"]["id"], "player-1");
    // SIGKILL cannot be caught, so the dying run writes no report. The next start files one from
    // the marker it finds, and that report counts as handled, unlike those of the other signals.
    if (*ending.reported == "Quillbrook.Reporting.AbruptTerminationException") {
      EXPECT_EQ(report["errors"][0]["message"], "Abrupt Termination occurred in the previous session.");
      EXPECT_TRUE(report["metadata"]["Abrupt Termination"].contains("Session start"));
      EXPECT_FALSE(report["unhandled"].get<bool>());
    } else {
      EXPECT_TRUE(report["unhandled"].get<bool>());
      // The fatal file carries the breadcrumbs as they stood.
      ASSERT_FALSE(report["breadcrumbs"].empty());
      EXPECT_EQ(report["breadcrumbs"].back()["message"], "Test Breadcrumb B");
    }
  }
  // Once: a further start sends nothing new.
  Restart();
  // Reporting was on by now, so that last restart quit cleanly first. Received() reads the whole
  // file again, so the count stays at 0 or 1 unless something was sent twice.
  EXPECT_THAT(Received(), SizeIs(reports.size()));
}

// Each case pairs the way the child must end with what the next start must report, so an ending
// that did not happen as planned already shows at the exit check.
INSTANTIATE_TEST_SUITE_P(
    Endings, CrashEndingTest,
    testing::Values(Ending{"SegmentationFault", [] { CrashUtilAndroid::InvokeCPlusPlusNullDereference(); },
                           testing::KilledBySignal(SIGSEGV), "SIGSEGV"},
                    Ending{"UncaughtException", [] { CrashUtilAndroid::InvokeCPlusPlusException(); },
                           testing::KilledBySignal(SIGABRT), "SIGABRT"},
                    Ending{"ErrorOnAnotherThread", [] { CrashUtilAndroid::InvokeJavaOutOfBounds(); },
                           testing::KilledBySignal(SIGABRT), "SIGABRT"},
                    Ending{"KillInTheForeground", [] { raise(SIGKILL); }, testing::KilledBySignal(SIGKILL),
                           "Quillbrook.Reporting.AbruptTerminationException"},
                    Ending{"KillWhilePaused",
                           [] {
                             // Pausing removes the marker. The same kill that is reported in the
                             // foreground thus leaves nothing for the next start to tell.
                             Engine::Loop::Pause(true);
                             raise(SIGKILL);
                           },
                           testing::KilledBySignal(SIGKILL), std::nullopt},
                    Ending{"CleanQuit", [] { Engine::Loop::Quit(); }, testing::ExitedWithCode(0), std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_F(CrashTest, TheMarkerIsConsumedAndOnlyASessionOfTheSameAppAndSystemIsReported) {
  struct Case {
    std::string marker;
    /// A report of the client's own waiting, whole or cut short by a kill.
    std::optional<std::string> waitingNativeCrash;
    // Whether the observer hands back the earlier session as one that ended abruptly.
    bool reported;
  };
  const auto marker = [](const std::string& version) {
    // The system is the one the test runs on, so only the version can differ.
    return Engine::WriteJson({{"SessionStartTime", "2026-12-28T21:04:05"},
                              {"AppVersion", version},
                              {"OSVersion", Engine::Application::OperatingSystem()}});
  };
  // The fixture runs as version 1.4.0, so the first marker matches and the second belongs to
  // another version.
  const auto same = marker("1.4.0"), older = marker("1.3.9");
  // The third case cuts the marker to 20 characters, which is no longer valid JSON. In the fourth
  // a whole native report already tells of the end, so no abrupt one is added. In the fifth the
  // name ends in .tmp, a report cut short, which does not count, so the session is reported.
  for (const auto& [text, waiting, reported] : std::vector<Case>{{same, std::nullopt, true},
                                                                 {older, std::nullopt, false},
                                                                 {same.substr(0, 20), std::nullopt, false},
                                                                 {same, "waiting.json", false},
                                                                 {same, "waiting.json.tmp", true}}) {
    Engine::Files::Replace(AbruptTerminationObserver::SessionDataPath(), text);
    // Without a waiting report the path ends in "none", a file that is not made. Removing it below
    // then does nothing.
    const auto native = Cache() / Platform::Crash::UnsentNativeCrashesDirectory / waiting.value_or("none");
    if (waiting) Engine::Files::Replace(native, "{}");
    const auto previous = AbruptTerminationObserver::PreviousTerminationSessionData();
    EXPECT_EQ(previous.has_value(), reported) << text;
    if (previous) EXPECT_EQ(previous->SessionStartTime, "2026-12-28T21:04:05");
    // The marker goes whatever it said, unless the client has a whole report of its own waiting.
    EXPECT_EQ(std::filesystem::exists(AbruptTerminationObserver::SessionDataPath()), waiting && !reported) << text;
    // Cleared in each round, or a waiting report would silence the next case. A marker left in
    // place is written over by the next Replace.
    std::filesystem::remove(native);
  }
  log.Take(Engine::Log::Level::Warning);
}

/// Makes a file that cannot be deleted, not even by root, until it goes out of scope: for a user its folder is made
/// read-only, for root the file immutable, where the file system keeps that flag.
class Undeletable {
public:
  explicit Undeletable(std::filesystem::path file) : file(std::move(file)) {
    // Deleting a file takes write permission on its folder, not on the file. Root is not bound by
    // that permission, hence the flag on the file itself.
    if (geteuid() != 0) {
      std::filesystem::permissions(this->file.parent_path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
      // The call above throws when it fails, so this is reached only once the folder is read-only.
      held = true;
    } else {
      // False where the file system refuses the flag, so a test must ask Held() before it relies
      // on the file staying.
      held = SetImmutable(true);
    }
  }
  ~Undeletable() {
    // Undoes only what the constructor managed to do. The temporary folder can be emptied again
    // afterwards.
    if (!held) return;
    if (geteuid() != 0) {
      std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    } else {
      SetImmutable(false);
    }
  }
  bool Held() const { return held; }

private:
  bool SetImmutable(bool on) const {
    // Opened for reading only: that is enough to change the flags, and an immutable file could not
    // be opened for writing when the flag is to be cleared.
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    int flags = 0;
    // Reads the flags, changes the one bit and writes the rest back as they were. If reading
    // fails, nothing is written.
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    close(descriptor);
    return done;
  }

  std::filesystem::path file;
  bool held = false;
};

TEST_F(CrashTest, AReportSentThatCannotBeDeletedIsToldAndNeitherSentAgainNorTakenForAnAbruptEnd) {
  // In the folder of fatal reports, which the reports filed below do not use, so that a read-only folder holds back
  // only this one.
  const auto name =
      std::filesystem::path(Platform::Crash::UnsentNativeCrashesDirectory) / "00000000000000000001-a.json";
  // Put into the cache by hand before the first start, as if an earlier run had left it there.
  Platform::Crash::Report waiting;
  waiting.errors.push_back({"Test", "stuck", {}});
  const auto file = data.Write("cache" / name, Engine::WriteJson(waiting.ToJson()));
  // An optional, so that the test can let go of the file with reset() before its end.
  std::optional<Undeletable> stuck(file);
  if (!stuck->Held()) GTEST_SKIP() << "this file system cannot keep a file from root";
  StartBackend();
  Start();
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              testing::Contains(testing::AllOf(HasSubstr("cannot be deleted, and is listed as sent"),
                                               HasSubstr("00000000000000000001-a.json"))));
  // A new report sends only itself, and a start after a kill in the foreground still tells of the abrupt end.
  CrashReportLauncher::s_CrashReportClient->Notify(Platform::Crash::ErrorEvent{"Test", "new", {}});
  Flush();
  // Reset without the Quit that Restart() would call: the marker stays in place, as it does after
  // a kill.
  CrashReportLauncher::Reset();
  Engine::Loop::Reset();
  Engine::Scenes::Create("Boot");
  Start();
  std::vector<std::string> messages;
  for (const auto& report : Received())
    messages.push_back(report["errors"][0]["message"]);
  // "stuck" comes once although its file still lies in the cache. A waiting native report would
  // normally hide an abrupt end, but one listed as sent must not, so the third message appears as
  // well.
  EXPECT_THAT(messages, ElementsAre("stuck", "new", "Abrupt Termination occurred in the previous session."));
  // Once it can be deleted it goes, unsent.
  stuck.reset();
  Restart();
  EXPECT_THAT(Received(), SizeIs(3));
  EXPECT_FALSE(std::filesystem::exists(file));
  // With the file gone there is nothing left to remember, so the list of sent reports must go too.
  EXPECT_FALSE(std::filesystem::exists(Cache() / "crash-reports" / "sent"));
  log.Take(Engine::Log::Level::Warning);
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(CrashTest, TheMarkerExistsExactlyWhileTheAppIsInTheForeground) {
  Start();
  const auto marker = AbruptTerminationObserver::SessionDataPath();
  EXPECT_TRUE(std::filesystem::exists(marker));
  const auto written = Engine::ParseJson(*Engine::Files::Read(marker));
  EXPECT_EQ(written["AppVersion"], "1.4.0");
  // The form of "2026-12-28T21:04:05". regex_match takes the whole string, so a fraction or a time
  // zone at the end would fail.
  EXPECT_TRUE(std::regex_match(written["SessionStartTime"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  Engine::Loop::Pause(true);
  EXPECT_FALSE(std::filesystem::exists(marker));
  Engine::Loop::Pause(false);
  EXPECT_TRUE(std::filesystem::exists(marker));
  Engine::Loop::Quit();
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(CrashTest, AMarkerThatCannotBeWrittenIsToldOnceAndTheAppGoesOn) {
  // A folder with something in it stands where the marker goes: it can be neither replaced nor removed.
  const auto marker = AbruptTerminationObserver::SessionDataPath();
  data.Write(marker / "in the way", "");
  Start();
  // The start and the return from the pause each try to write the marker, so there are two
  // failures but only one warning.
  Engine::Loop::Pause(true);
  Engine::Loop::Pause(false);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              testing::Contains(testing::AllOf(HasSubstr("The abrupt-termination marker cannot be written"),
                                               HasSubstr("sessiondata.json")))
                  .Times(1));
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(marker / "in the way"));
}

} // namespace
