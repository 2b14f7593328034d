/*
 * Exercises the crash client against a temporary cache folder and reads back the report files it
 * leaves there. The endpoint is a local port where normally nothing listens, so reports cannot be
 * delivered and stay on disk to be examined. Tests of the client prepare any files first, start
 * it, and then wait on Flush before looking at the folder. The last two tests need no client: they
 * check how a fatal signal file and a report of wrong types are read.
 */
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/scene/loop.h"
#include "platform/crash/crash_client.h"
#include "platform/crash/fatal_signals.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using namespace Platform::Crash;
using testing::SizeIs;

class CrashClientTest : public testing::Test {
protected:
  // The order matters: the client stops first, then work already handed to the pool gets up to ten
  // seconds to finish. The cache folder is a member and is removed only after this body, so late
  // work still finds it.
  ~CrashClientTest() override {
    Client::Stop();
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(10));
    Engine::Loop::Reset();
  }

  Configuration Settings() const {
    Configuration config;
    config.apiKey = "00112233445566778899aabbccddeeff";
    config.endpoint = "https://127.0.0.1:1/crash/reports";
    config.cacheDirectory = cache.Path();
    return config;
  }

  // Parses every file in the folder, whatever its name. The directory is listed in no fixed order,
  // so callers check that there is exactly one report before they use the first.
  std::vector<Report> Waiting() const {
    std::vector<Report> reports;
    for (const auto& entry : std::filesystem::directory_iterator(cache.Path() / UnsentErrorReportsDirectory))
      reports.push_back(Report::FromJson(Engine::ParseJson(*Engine::Files::Read(entry.path()))));
    return reports;
  }

  Testing::TemporaryFolder cache;
  Testing::LogCapture log;
};

TEST_F(CrashClientTest, AMainThreadThatStopsAnsweringIsReportedOnceUntilItAnswersAgain) {
  auto config = Settings();
  config.autoDetectAnrs = true;
  config.appNotRespondingThreshold = std::chrono::milliseconds(100);
  const auto client = Client::Start(config);
  // The sleep blocks the main thread for four times the threshold of 100 ms, yet only one report
  // may result.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  client->Flush().Get();
  const auto reports = Waiting();
  ASSERT_THAT(reports, SizeIs(1));
  EXPECT_EQ(reports[0].errors[0].errorClass, "AppNotResponding");
  EXPECT_TRUE(reports[0].unhandled);
  // The stack is the main thread's, caught in its sleep and going down to the program's start, not the watchdog's.
  const auto& stack = reports[0].errors[0].stacktrace;
  // These are parts of glibc symbol names. The sleep ends in a nanosleep call, the main thread
  // begins in __libc_start, and start_thread would be the base of any other thread's stack.
  EXPECT_THAT(stack, testing::Contains(testing::HasSubstr("nanosleep")));
  EXPECT_THAT(stack, testing::Contains(testing::HasSubstr("__libc_start")));
  EXPECT_THAT(stack, testing::Not(testing::Contains(testing::HasSubstr("start_thread"))));
  // In the background nothing is expected of the main thread.
  client->SetInForeground(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_THAT(Waiting(), SizeIs(1));
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(CrashClientTest, BreadcrumbsOfDisabledTypesAreNotKeptAndHooksMayDropReports) {
  auto config = Settings();
  config.enabledBreadcrumbTypes = {BreadcrumbType::Process};
  const auto client = Client::Start(config);
  // No type is given here, and the default is not among the enabled types, so this breadcrumb is
  // dropped.
  client->LeaveBreadcrumb("ignored");
  client->LeaveBreadcrumb("kept", {{"state", "Running"}}, BreadcrumbType::Process);
  ASSERT_THAT(client->Breadcrumbs(), SizeIs(1));
  EXPECT_EQ(client->Breadcrumbs()[0].metadata.at("state"), "Running");
  // A hook that returns false discards the report. It has to be added before the two Notify calls:
  // "drop me" makes the comparison false, "keep me" makes it true.
  client->AddOnError([](Report& report) { return report.errors[0].message != "drop me"; });
  client->Notify(ErrorEvent{"Test", "drop me", {}});
  client->Notify(ErrorEvent{"Test", "keep me", {}});
  client->Flush().Get();
  const auto reports = Waiting();
  ASSERT_THAT(reports, SizeIs(1));
  EXPECT_EQ(reports[0].errors[0].message, "keep me");
  EXPECT_EQ(reports[0].breadcrumbs[0].message, "kept");
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(CrashClientTest, WhatARunKilledInMidWriteLeftIsGoneAtTheNextStart) {
  // A half-written report is no waiting report: left there, it would stand for one at every later start.
  const auto folder = std::filesystem::path(UnsentErrorReportsDirectory);
  // Both files must exist before the client starts, since the clearing under test belongs to its
  // start. This one ends inside the JSON list, under the .tmp name of an unfinished write.
  const auto cut = cache.Write(folder / "00000000000000000002-b.json.tmp", "{\"errors\": [");
  const auto waiting = cache.Write(folder / "00000000000000000001-a.json", Engine::WriteJson(Report{}.ToJson()));
  const auto client = Client::Start(Settings());
  client->Flush().Get();
  EXPECT_FALSE(std::filesystem::exists(cut));
  EXPECT_TRUE(std::filesystem::exists(waiting)) << "a whole report waits for the service";
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(CrashClientTest, ADamagedListOfReportsSentHoldsNoReportBackAndDeletesNothingElse) {
  const auto waiting = cache.Write(std::filesystem::path(UnsentErrorReportsDirectory) / "00000000000000000001-a.json",
                                   Engine::WriteJson(Report{}.ToJson()));
  const auto precious = cache.Write("precious", "kept");
  // The length of 30 is given because the text begins with a zero byte, at which a plain C string
  // would end. Seen from the folder of the list, the line "../precious" leads to the file written
  // above, which must survive.
  cache.Write("crash-reports/sent", std::string("\x00\xff{garbled\n../precious\nerrors\n", 30));
  // Called before the client starts, so the damaged list is first read on its own, without any
  // sending.
  EXPECT_THAT(WaitingReports(cache.Path()), testing::ElementsAre(waiting));
  const auto client = Client::Start(Settings());
  client->Flush().Get();
  EXPECT_TRUE(std::filesystem::exists(precious));
  EXPECT_TRUE(std::filesystem::exists(waiting)) << "the service did not answer";
  log.Take(Engine::Log::Level::Warning);
}

TEST(FatalSignals, AFileCutShortOrOfAnotherKindIsNoReport) {
  const Testing::TemporaryFolder folder;
  // Signal 11 is SIGSEGV on Linux. The reason is left empty, so the message is built from the
  // signal alone, and the user id comes out of the context line.
  const std::string whole = "fatal-signal 1\nsignal 11\nreason \ncontext {\"user\":{\"id\":\"p\"}}\nframes\nend\n";
  const auto good = folder.Write("1.fatal", whole);
  const auto report = FatalSignals::ReadFile(good);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->errors[0].errorClass, "SIGSEGV");
  EXPECT_EQ(report->errors[0].message, "Fatal signal 11 (SIGSEGV)");
  EXPECT_EQ(report->userId, "p");
  // Cutting five characters removes "end" and the line breaks on both sides of it, so the text
  // stops at "frames" without its closing mark.
  for (const auto& text : {whole.substr(0, whole.size() - 5), std::string("{}"), std::string()}) {
    EXPECT_FALSE(FatalSignals::ReadFile(folder.Write("2.fatal", text))) << text;
  }
}

// Each member of the wrong type falls back by itself and its neighbours are still read: the error
// with a numeric class keeps its message, and the breadcrumb with a list as its type becomes
// Manual. A user that is a plain text gives no id.
TEST(CrashReports, AReportOfTheWrongTypesReadsWhatItCanAndNeverThrows) {
  const Report report = Report::FromJson(Engine::ParseJson(R"({"severity": 3, "unhandled": "yes", "context": 7,
    "errors": [{"errorClass": 5, "message": "kept"}], "breadcrumbs": [{"type": [], "message": "crumb"}],
    "user": "p", "runtime": [1]})"));
  EXPECT_EQ(report.severity, Severity::Error);
  EXPECT_FALSE(report.unhandled);
  EXPECT_EQ(report.context, "");
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_EQ(report.errors[0].message, "kept");
  ASSERT_EQ(report.breadcrumbs.size(), 1u);
  EXPECT_EQ(report.breadcrumbs[0].type, BreadcrumbType::Manual);
  EXPECT_EQ(report.userId, "");
}

} // namespace
