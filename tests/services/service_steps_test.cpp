/*
 * Runs the game's start-up and foreground steps through a real step queue and checks what they
 * leave behind. A test adds steps with Step(), and RunStartup() starts the queue and turns frames
 * until it is finished; then the managers on AppInterface, the breadcrumbs, the preferences and
 * the log are examined. Built-in content comes from a temporary folder, which the tests mount
 * again after writing more into it. The content host, the catalog, the assets and the loop are
 * process-wide, so the fixture's destructor puts them back for the next test.
 */
#include "backend/backend.h"
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/web/web.h"
#include "framework/steps/execution_step_queue.h"
#include "framework/steps/step_runners.h"
#include "platform/catalog/catalog.h"
#include "platform/crash/crash_client.h"
#include "services/attribution/attribution_managers.h"
#include "services/content/dlc_config.h"
#include "services/content/dlc_manager.h"
#include "services/crash/crash_report_launcher.h"
#include "shell/app_interface.h"
#include "shell/startup/attribution_steps.h"
#include "shell/startup/crash_reporter_step.h"
#include "shell/startup/dlc_setup_step.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>
#include <openssl/sha.h>

#include <thread>

namespace {

using namespace Quillbrook::Util;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A step that throws.
class BrokenStep : public ExecutionStep, public IStartupStep {
public:
  static void Describe(Engine::Type<BrokenStep>& type) { type.Extends<ExecutionStep>(); }
  // On the main thread and not asynchronous, so the exception comes out of StartExecution itself,
  // where RunStartup() catches it.
  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return false; }
  bool StartupIsAsyncExecutionCompleted() override { return true; }
  void StartupExecution(ExecutionStepQueue&, const Metadata&) override { throw Engine::Error("The quay is flooded."); }
};

// The digest as 64 lower-case hex digits, the form used here both for a file in a catalog and for
// the catalog's own hash file.
std::string StepsSha256(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  // Two digits for each byte: 0x0a must give "0a", not "a", or the text would come out too short.
  for (const unsigned char byte : digest)
    hex += fmt::format("{:02x}", byte);
  return hex;
}

class ServiceStepsTest : public testing::Test {
protected:
  ServiceStepsTest() {
    Engine::Application::Configure({"Larkhaven", "larkhaven", "1.4.0", data.Path()});
    // The rule makes the file Harbour/Banner.txt available at the address "Harbour/Banner", which
    // Banner() loads.
    content.Write("AddressedCatalog.json", R"({"groups": [{"folder": "Harbour", "address": "Harbour/{name}"}]})");
    content.Write("Harbour/Banner.txt", "Welcome to Larkhaven");
    content.Write("DLC/RemoteCatalogs.json", R"({"catalogs": [{"id": "larkhaven",
      "catalog": "DLC_PLACEHOLDER/catalog_larkhaven.json", "hash": "DLC_PLACEHOLDER/catalog_larkhaven.hash"}]})");
    Engine::Resources::Mount({content.Path()});
    Engine::Scenes::Create("Boot");
    AppInterface::CreateInstance();
    queue = &Engine::CreateObject("Queue")->AddComponent<ExecutionStepQueue>();
    // No server is expected at this address, so crash reports from these tests stay on this
    // machine.
    Quillbrook::Reporting::CrashReportLauncher::ServiceHost = "https://127.0.0.1:1";
  }

  ~ServiceStepsTest() override {
    Quillbrook::Reporting::CrashReportLauncher::Reset();
    // Work still in the pool gets time to end before the catalog, the assets and the loop it may
    // use are taken away.
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(10));
    // The override outlives the fixture. Left set, it would send the next test to a host that is
    // gone.
    Quillbrook::DLC::Config::DLCConfigFactory::HostOverride.reset();
    Platform::Catalog::Reset();
    Engine::Addressed::Reset();
    Engine::Loop::Reset();
    // Closed while the data folder still exists, as members are destroyed only after this body.
    Engine::Preferences::Close();
  }

  // Appends a step to the queue, so the order of the calls is the order of the steps. The
  // reference lets a test fill in the step's fields before the run.
  template <class T>
  T& Step(const std::string& name) {
    T& step = Engine::CreateObject(name)->AddComponent<T>();
    step.StepName = name;
    queue->ExecutionSteps.emplace_back(&step);
    return step;
  }

  void RunStartup() {
    try {
      queue->StartExecution<StartupStepRunner>(StartExecutionArgs("startup"));
    } catch (const Engine::Error& error) {
      // A step that throws on the main thread is reported to the caller, and the run goes on.
      EXPECT_STREQ(error.what(), "The quay is flooded.");
    }
    // Asynchronous steps need frames to come to an end. The limit of twenty seconds turns a step
    // that hangs into a failure of the assertion below.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (queue->CurrentState() != ExecutionStepQueue::State::Finished && std::chrono::steady_clock::now() < limit) {
      Engine::Loop::Frame(0.02f);
      // The pause is in real time and lets other threads get on with their work between frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Finished);
  }

  std::string Banner() {
    const auto banner = Engine::Addressed::LoadAsset<Engine::Addressed::TextAsset>("Harbour/Banner");
    // The load is completed by work queued for the main thread, which is this one, so it has to
    // run that work while it waits.
    while (!banner.IsDone())
      Engine::MainThread::RunPending();
    // The text is copied before the handle is released. A failed load gives an empty string.
    const std::string text = banner.Result() ? banner.Result()->text : "";
    banner.Release();
    return text;
  }

  Testing::TemporaryFolder data, content, backendData;
  Testing::LogCapture log;
  // Belongs to the object made in the constructor and is not deleted by the fixture.
  ExecutionStepQueue* queue;
};

TEST_F(ServiceStepsTest, TheStartUpRunLeavesABreadcrumbOfEachStepAndOfTheQueue) {
  // Comes first in the queue, since the breadcrumbs of the later steps need the client that this
  // step sets up.
  Step<CrashReporterStep>("Crash").CrashReportAPIKey = "00112233445566778899aabbccddeeff";
  Step<BrokenStep>("Broken");
  Step<ATTSetupStep>("Tracking");
  RunStartup();
  const auto& client = Quillbrook::Reporting::CrashReportLauncher::s_CrashReportClient;
  ASSERT_TRUE(client);
  std::vector<std::string> crumbs;
  for (const auto& crumb : client->Breadcrumbs()) {
    std::string line = crumb.message;
    // Makes one line of each breadcrumb, its keys in order, such as "StepQueue state=Finished".
    // The duration differs from run to run, so its value is replaced by "n".
    for (const auto& [key, value] : crumb.metadata)
      line += " " + key + "=" + (key == "duration_milliseconds" ? "n" : value);
    crumbs.push_back(line);
  }
  // The failed step is named with its state but has no duration, and the step after it must still
  // run and finish.
  EXPECT_THAT(crumbs, Contains("ExecutionStep state=FinishedWithException step_name=Broken step_type=BrokenStep"));
  EXPECT_THAT(
      crumbs,
      Contains("ExecutionStep duration_milliseconds=n state=Finished step_name=Tracking step_type=ATTSetupStep"));
  EXPECT_THAT(crumbs, Contains("StepQueue state=Finished"));
  EXPECT_TRUE(AppInterface::Instance().ATTManager->CanTrack());
  // The content holds no commit hash. The step says so and starts reporting all the same.
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Git hash cannot be found."));
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(ServiceStepsTest, WithoutAKeyCrashReportingStaysOff) {
  Step<CrashReporterStep>("Crash");
  // The missing key is an error in the log only: RunStartup() also checks that the queue finishes.
  RunStartup();
  EXPECT_FALSE(Quillbrook::Reporting::CrashReportLauncher::CrashReportEnabled());
  EXPECT_THAT(log.TakeErrors(), ElementsAre("CrashReportAPIKey not specified for CrashReporterStep."));
}

TEST_F(ServiceStepsTest, ARunWithoutABackendPlaysWithItsBuiltContentAndAsksNoContentHost) {
  // A complete configuration, but HostOverride is left empty. What makes the content local here is
  // the missing host alone.
  content.Write("DLC/DLC_GCloud_Android_Default.json",
                R"({"ProjectID": "larkhaven", "BucketName": "larkhaven-content", "Version": "1"})");
  Engine::Resources::Mount({content.Path()});
  Step<DLCSetupStep>("DLC");
  RunStartup();
  const auto& manager = AppInterface::Instance().DLCManager;
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->CurrentConfig()->Mode(), Quillbrook::DLC::DLCMode::Local);
  EXPECT_TRUE(HasFlag(manager->CurrentState(), Quillbrook::DLC::DLCManagerState::UpToDate));
  EXPECT_THAT(log.Take(Engine::Log::Level::Info),
              Contains("No content host was given: the game plays with the content it was built with."));
  // Back from the background, nothing is asked either.
  queue->StartExecution<ForegroundStepRunner>(StartExecutionArgs("resume"));
  // No frame is turned in between: without a host there is nothing to wait for, so the run is over
  // when StartExecution returns.
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Finished);
  EXPECT_EQ(Banner(), "Welcome to Larkhaven");
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(ServiceStepsTest, WithoutAnEmbeddedConfigurationContentIsLocalAndTheStepCompletes) {
  // The reverse of the test above: a host is given, but no configuration lies in the content. The
  // result is local content again, this time with an error in the log.
  Quillbrook::DLC::Config::DLCConfigFactory::HostOverride = "https://127.0.0.1:9/storage";
  Step<DLCSetupStep>("DLC");
  RunStartup();
  const auto& manager = AppInterface::Instance().DLCManager;
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->CurrentConfig()->Mode(), Quillbrook::DLC::DLCMode::Local);
  EXPECT_TRUE(HasFlag(manager->CurrentState(), Quillbrook::DLC::DLCManagerState::UpToDate));
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre("Missing DLC configuration. The game will not be able to load remote assets."));
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(ServiceStepsTest, AFailedContentInitializationIsLoggedAndTheStartUpGoesOn) {
  content.Write("DLC/DLC_GCloud_Android_Default.json",
                R"({"ProjectID": "larkhaven", "BucketName": "larkhaven-content", "Version": "1"})");
  Engine::Resources::Mount({content.Path()});
  Quillbrook::DLC::Config::DLCConfigFactory::HostOverride = "https://127.0.0.1:9/storage";
  // The asset package is already set up, so the manager cannot initialize it.
  auto early = Platform::Catalog::Initialize();
  // The package must be fully set up before the step runs, so that its own attempt comes second.
  while (!early.IsDone())
    Engine::MainThread::RunPending();
  Step<DLCSetupStep>("DLC");
  std::vector<StepStateChangedEventArgs::State> states;
  // Added before the run, so that the first change of state is seen as well.
  queue->StepStateChanged.Add(
      [&](ExecutionStepQueue&, const StepStateChangedEventArgs& change) { states.push_back(change.StepState); });
  RunStartup();
  // Finished, and not FinishedWithException: the step logs the failure and does not throw it,
  // unlike BrokenStep.
  EXPECT_THAT(states,
              ElementsAre(StepStateChangedEventArgs::State::Executing, StepStateChangedEventArgs::State::Finished));
  const std::string reason = "The asset package was initialized before DLCManager.Initialize was called.";
  // One failure gives two lines with the same reason, first for the asset package and then for the
  // manager as a whole.
  EXPECT_THAT(log.TakeErrors(), ElementsAre("DLC Manager failed initializing the asset package: " + reason,
                                            "DLC Manager initialization failed: " + reason));
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(ServiceStepsTest, ASecondVersionOnTheBackendIsUsedAtStartUp) {
  Backend::Server backend({.dataDir = backendData.Path()});
  Engine::Web::SetCaFile(backend.CertificateAuthority());
  Quillbrook::DLC::Config::DLCConfigFactory::HostOverride = backend.Url() + "/storage";
  content.Write("DLC/DLC_GCloud_Android_Default.json",
                R"({"ProjectID": "larkhaven", "BucketName": "larkhaven-content", "Version": "1"})");
  Engine::Resources::Mount({content.Path()});
  const std::string banner = "The ferry runs again";
  const auto catalog = Engine::WriteJson(
      {{"entries", {{{"address", "Harbour/Banner"}, {"file", "banner.txt"}, {"sha256", StepsSha256(banner)}}}}});
  // The path is made of the bucket name and the version in the configuration above,
  // "larkhaven-content" and "1".
  backendData.Write("storage/larkhaven-content/1/banner.txt", banner);
  backendData.Write("storage/larkhaven-content/1/catalog_larkhaven.json", catalog);
  // The hash covers the exact bytes of the catalog file, so it is taken from the same string that
  // was written.
  backendData.Write("storage/larkhaven-content/1/catalog_larkhaven.hash", StepsSha256(catalog));
  Step<DLCSetupStep>("DLC");
  RunStartup();
  // The address is the same as that of the built-in banner. The backend's catalog wins over
  // "Welcome to Larkhaven".
  EXPECT_EQ(Banner(), "The ferry runs again");

  // Back from the background, a newer version is noticed and left for the next start.
  const std::string newer = Engine::WriteJson(
      {{"entries", {{{"address", "Harbour/Banner"}, {"file", "banner.txt"}, {"sha256", StepsSha256("Gulls")}}}}});
  // The catalog is replaced in place, still under version 1, and only its hash tells that
  // something changed. The banner file stays as it was, which does no harm, since the new catalog
  // is only noticed and nothing is loaded from it.
  backendData.Write("storage/larkhaven-content/1/catalog_larkhaven.json", newer);
  backendData.Write("storage/larkhaven-content/1/catalog_larkhaven.hash", StepsSha256(newer));
  queue->StartExecution<ForegroundStepRunner>(StartExecutionArgs("resume"));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // This time the step has to ask the backend, so frames are needed until the answer is in.
  while (queue->CurrentState() != ExecutionStepQueue::State::Finished && std::chrono::steady_clock::now() < limit) {
    Engine::Loop::Frame(0.02f);
  }
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), Contains("There is new content available!"));
  EXPECT_EQ(Banner(), "The ferry runs again");
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(ServiceStepsTest, TheConversionStepWritesTheAttributionPreferences) {
  Step<SKAdNetworkSetupStep>("Conversion");
  RunStartup();
  // The fallback of 7 differs from the expected -1, so the check passes only if the step really
  // wrote the value.
  EXPECT_EQ(Engine::Preferences::GetInt("LastConversionValueSent", 7), -1);
  const auto& manager = AppInterface::Instance().SKAdNetworkManager;
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->ConversionValueProvider->CurrentConversionValue(), 0);
}

} // namespace
