/*
 * Exercises the downloadable content manager from configuration to update, against a folder of
 * built content and, in the remote tests, a local server that hosts a published catalogue. A
 * remote test starts the server, publishes, then runs Configure, Initialize, CheckForUpdates and
 * Update in that order, since the manager refuses a step whose predecessor is absent. Work
 * finishes through callbacks on the main thread, so the helpers keep running that thread while
 * they wait. The banner text then shows which content is in use, built or downloaded. Hash
 * comparison and the lifetime of unfinished operations are tested with small fakes in place of the
 * network.
 */
#include "backend/backend.h"
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/text.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/web/web.h"
#include "platform/catalog/catalog.h"
#include "services/content/asset_operations.h"
#include "services/content/dlc_initializer_example.h"
#include "services/content/dlc_manager.h"
#include "services/content/load_dlc_scene.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>
#include <openssl/sha.h>

#include <thread>

namespace {

using namespace Quillbrook::DLC;
using namespace Quillbrook::DLC::Operations;
using Engine::Addressed::TextAsset;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Gives the digest as lowercase hex, the form the published catalogue and its hash file use. Two
// digits per byte keep the text at 64 characters: a byte of 10 becomes "0a", not "a".
std::string Sha256(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  for (const unsigned char byte : digest)
    hex += fmt::format("{:02x}", byte);
  return hex;
}

/// Runs frames until the operation is complete.
template <class Operation>
void Await(const Operation& operation) {
  // The deadline turns an operation that gets stuck into a failed assertion instead of a test run
  // that hangs. A steady clock is not moved by changes to the system time.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Relies on the order of the status values: those up to InProgress are unfinished, while Success
  // and Failed both compare greater.
  while (operation->Status() <= DLCOperationStatus::InProgress && std::chrono::steady_clock::now() < limit) {
    // The test thread acts as the main thread, so answers posted to it arrive only when it runs
    // them here. The short sleep leaves the worker threads time to produce them.
    Engine::MainThread::RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A fatal assertion in a helper returns from the helper only. After a timeout the calling test
  // carries on, so tests that depend on the outcome assert the status themselves.
  ASSERT_GT(operation->Status(), DLCOperationStatus::InProgress);
}

// Sets up one game installation per test. The application, the mounted content, the catalogue and
// the scene loop are global, so the constructor prepares them and the destructor puts them back
// for the next test.
class ContentTest : public testing::Test {
protected:
  // The folders are members and are built before this body runs, although they are declared at the
  // end of the class, so their paths can be used here.
  ContentTest() {
    Engine::Application::Configure({"Larkhaven", "larkhaven", "1.4.0", data.Path()});
    // Each group maps a folder to addresses by file name without extension: Harbour/Banner.txt is
    // loaded as "Harbour/Banner" and Scenes/Pier.json as "Scenes/Pier".
    content.Write("AddressedCatalog.json", R"({"groups": [{"folder": "Harbour", "address": "Harbour/{name}"},
                                                          {"folder": "Scenes", "address": "Scenes/{name}"}]})");
    content.Write("Harbour/Banner.txt", "Welcome to Larkhaven");
    content.Write("Scenes/Pier.json", R"({"objects": [{"name": "Pier"}]})");
    // The placeholder stands for the content host and is replaced according to the configuration.
    // A local one drops it; the bucket one puts the host, bucket and version there, giving
    // ".../storage/larkhaven-content/1/catalog_larkhaven.hash".
    content.Write("DLC/RemoteCatalogs.json", R"({"catalogs": [{"id": "larkhaven",
      "catalog": "DLC_PLACEHOLDER/catalog_larkhaven.json", "hash": "DLC_PLACEHOLDER/catalog_larkhaven.hash"}]})");
    Engine::Resources::Mount({content.Path()});
    Engine::Scenes::Create("Boot");
  }

  // Pool work is waited for first, because a task still running could use the catalogue or loop
  // state that the following lines reset. The folders go last, as members are destroyed after this
  // body.
  ~ContentTest() override {
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(10));
    // The override is static and would otherwise send the next test's bucket configuration to a
    // server that is gone.
    Config::DLCConfigFactory::HostOverride.reset();
    Platform::Catalog::Reset();
    Engine::Addressed::Reset();
    Engine::Loop::Reset();
  }

  // Serves backendData, makes web requests accept the server's own certificate authority, and
  // points bucket configurations at its storage path. Tests call it before they configure the
  // manager with Bucket().
  void StartBackend() {
    backend = std::make_unique<Backend::Server>(Backend::Server::Options{.dataDir = backendData.Path()});
    Engine::Web::SetCaFile(backend->CertificateAuthority());
    Config::DLCConfigFactory::HostOverride = backend->Url() + "/storage";
  }

  /// A file of a catalogue beyond the banner: its address, its path and its text.
  struct Published {
    std::string address, file, text;
  };

  /// Publishes a version of the banner on the content host; `damaged` publishes a file that does not match.
  void Publish(const std::string& banner, bool damaged = false, const std::vector<Published>& more = {}) {
    // The path has to agree with the record in Bucket(): bucket name, then version. If either
    // changes in one place only, the manager asks for files that are not there.
    const auto folder = std::filesystem::path("storage/larkhaven-content/1");
    Engine::Json catalog = {
        {"entries", {{{"address", "Harbour/Banner"}, {"file", "art/banner.txt"}, {"sha256", Sha256(banner)}}}}};
    for (const auto& [address, file, text] : more) {
      // The hash is taken from the same text that is written below, so these extra files match
      // their entries even when the banner is published damaged.
      catalog["entries"].push_back({{"address", address}, {"file", file}, {"sha256", Sha256(text)}});
      backendData.Write(folder / file, text);
    }
    const auto text = Engine::WriteJson(catalog);
    // Only the file is altered, after its hash went into the catalogue. For "Gulls" the entry has
    // the hash of "Gulls" while the host serves "Gulls!", so the catalogue itself still verifies
    // and the mismatch shows when the file is fetched.
    backendData.Write(folder / "art/banner.txt", damaged ? banner + "!" : banner);
    backendData.Write(folder / "catalog_larkhaven.json", text);
    // Hashes the exact text written as the catalogue. A new banner changes its entry's hash, hence
    // the catalogue text, hence this file, and that is how a new version is noticed.
    backendData.Write(folder / "catalog_larkhaven.hash", Sha256(text));
  }

  // The record names no platform, so it is accepted on the current one, unlike the record with a
  // foreign platform tested further down.
  std::shared_ptr<IDLCConfig> Bucket() const {
    return Config::DLCConfigFactory().CreateGoogleCloudStorageConfiguration(
        R"({"ProjectID": "larkhaven", "BucketName": "larkhaven-content", "Version": "1"})");
  }

  // Loads through the address rather than the file, so the answer tells whether the built or the
  // downloaded banner is in force. A failed load gives an empty string, which no test expects as a
  // banner.
  std::string Banner() {
    const auto banner = Engine::Addressed::LoadAsset<TextAsset>("Harbour/Banner");
    while (!banner.IsDone())
      Engine::MainThread::RunPending();
    // The text is copied before the handle is released, so the returned string does not depend on
    // the asset staying loaded.
    const std::string text = banner.Status() == Engine::Addressed::AsyncStatus::Succeeded ? banner.Result()->text : "";
    banner.Release();
    return text;
  }

  /// A new run of the game on the same data folder.
  void NewRun() {
    // Drops what is held in memory but leaves the data folder, so downloads and their records
    // survive as they would between two launches. The new manager is unconfigured: callers must
    // run Configure and Initialize again. The host override also stays in place.
    Platform::Catalog::Reset();
    Engine::Addressed::Reset();
    manager = std::make_shared<DLCManager>();
  }

  // Members are destroyed in reverse order, so the manager goes first, then the server, and the
  // folders last. Moving the folders below the server would delete its data while it still runs.
  Testing::TemporaryFolder data, content, backendData;
  Testing::LogCapture log;
  std::unique_ptr<Backend::Server> backend;
  std::shared_ptr<DLCManager> manager = std::make_shared<DLCManager>();
};

// Covers the rules the other tests lean on: status and progress do not go backwards, completion
// needs a final status, and a completed operation accepts no more changes.
TEST_F(ContentTest, OperationsMoveForwardCompleteOnceAndCallLateSubscribersAtOnce) {
  DLCOperation<int> operation;
  operation.SetStatus(DLCOperationStatus::Success);
  EXPECT_THROW(operation.SetStatus(DLCOperationStatus::InProgress), Engine::InvalidOperation);
  // Progress is a fraction, so 1.5 is refused as out of range. Below, 0.25 lies within the range
  // but is refused because 0.5 was already reached.
  EXPECT_THROW(operation.SetProgress(1.5f), Engine::ArgumentError);
  operation.SetProgress(0.5f);
  EXPECT_THROW(operation.SetProgress(0.25f), Engine::ArgumentError);
  int calls = 0;
  operation.AddCompleted([&](IDLCOperation<>&) { ++calls; });
  operation.MarkOperationAsComplete();
  EXPECT_THROW(operation.SetErrorMessage("late"), Engine::InvalidOperation);
  // Subscribing after completion calls back at once. The first subscriber adds 1 and this one adds
  // 10, so a total of 11 shows that both ran exactly once; a repeated call would give 12 or 21.
  operation.AddCompleted([&](IDLCOperation<>&) { calls += 10; });
  EXPECT_EQ(calls, 11);

  DLCOperation<int> unfinished;
  EXPECT_THROW(unfinished.MarkOperationAsComplete(), Engine::InvalidOperation);
}

TEST_F(ContentTest, ALocalConfigurationIsUpToDateOnceInitialisedAndRefusesWhatItCannotDo) {
  std::vector<DLCManagerState> states;
  // Records each announced state, so that the sequence can be compared as a whole after
  // initialization.
  manager->StateChanged().Add([&](DLCManagerState state) { states.push_back(state); });
  // Calling too early returns an operation that has already failed, so no waiting is needed. A
  // null configuration, by contrast, is a programming error and throws.
  const auto early = manager->Initialize();
  EXPECT_EQ(early->Status(), DLCOperationStatus::Failed);
  EXPECT_EQ(early->ErrorMessage(), "DLC Manager hasn't been configured yet");
  EXPECT_EQ(manager->DownloadManager, nullptr);
  EXPECT_THROW(manager->Configure(nullptr), Engine::ArgumentError);

  EXPECT_EQ(manager->Configure(std::make_shared<Config::LocalDLCConfig>())->Result(), DLCManagerState::Configured);
  EXPECT_EQ(manager->CheckForUpdates()->ErrorMessage(), "DLC Manager hasn't been initialized yet");
  // The first operation is still running when the second call is made. The second gets its own
  // failed operation, and the first goes on to succeed undisturbed.
  const auto initializing = manager->Initialize();
  EXPECT_EQ(manager->Initialize()->ErrorMessage(), "Initialization operation is already being executed");
  Await(initializing);
  EXPECT_EQ(initializing->Status(), DLCOperationStatus::Success);
  EXPECT_EQ(manager->CurrentState(),
            DLCManagerState::Configured | DLCManagerState::Initialized | DLCManagerState::UpToDate);
  // Exactly two announcements are allowed. Initialized and UpToDate arrive together, so a listener
  // sees no moment in between where local content is initialized but not up to date.
  EXPECT_THAT(states, ElementsAre(DLCManagerState::Configured, manager->CurrentState()));
  EXPECT_NE(manager->DownloadManager, nullptr);

  // With a local configuration there is no host to ask, so the check is finished when it is
  // returned. Its result None means that no update was found; it is not the manager's own state.
  const auto check = manager->CheckForUpdates();
  EXPECT_EQ(check->Status(), DLCOperationStatus::Success);
  EXPECT_EQ(check->Result(), DLCManagerState::None);
  EXPECT_EQ(manager->Update()->ErrorMessage(), "There are no updates available");
  EXPECT_EQ(manager->Initialize()->ErrorMessage(), "DLC Manager can only be initialized once");
  // The placeholder goes, so that remotely addressed content resolves to its own path.
  EXPECT_EQ(manager->TransformLocation("DLC_PLACEHOLDERHarbour/Banner"), "Harbour/Banner");
  EXPECT_EQ(Banner(), "Welcome to Larkhaven");
  log.Take(Engine::Log::Level::Error);
}

// The states are bit flags, so the order in which they were combined is lost. The names come out
// in a fixed order joined by commas, and the empty set has a name of its own.
TEST(DLCManagerStateTest, NamesTheFlagsThatAreSetInTheirOrder) {
  EXPECT_EQ(ToString(DLCManagerState::None), "None");
  EXPECT_EQ(ToString(DLCManagerState::UpdatesAvailable), "UpdatesAvailable");
  EXPECT_EQ(ToString(DLCManagerState::UpToDate | DLCManagerState::Configured | DLCManagerState::Initialized),
            "Configured, Initialized, UpToDate");
}

TEST_F(ContentTest, AFailedInitialisationMayBeTriedAgain) {
  // Cut-off JSON makes the first initialization fail after the manager was configured. The state
  // stays at Configured, which is what lets the same manager try again without a new Configure.
  content.Write("DLC/RemoteCatalogs.json", R"({"catalogs": [)");
  manager->Configure(std::make_shared<Config::LocalDLCConfig>());
  const auto failed = manager->Initialize();
  Await(failed);
  EXPECT_EQ(failed->Status(), DLCOperationStatus::Failed);
  EXPECT_EQ(manager->CurrentState(), DLCManagerState::Configured);

  // An empty list is valid: there are no remote catalogues and the built content alone is used.
  // The second attempt must read the file afresh for this change to count.
  content.Write("DLC/RemoteCatalogs.json", R"({"catalogs": []})");
  const auto again = manager->Initialize();
  Await(again);
  EXPECT_EQ(again->Status(), DLCOperationStatus::Success) << again->ErrorMessage();
  EXPECT_TRUE(HasFlag(manager->CurrentState(), DLCManagerState::Initialized));
  EXPECT_EQ(Banner(), "Welcome to Larkhaven");
  log.Take(Engine::Log::Level::Error);
}

TEST_F(ContentTest, ACatalogueFileOfTheWrongShapeIsAClearErrorNamingIt) {
  manager->Configure(std::make_shared<Config::LocalDLCConfig>());
  // All four texts parse as JSON but have the wrong shape in turn: a list at the top, an object
  // for the list, a number for an entry, and a number for an id. One manager serves all passes
  // because a failure leaves it configured.
  for (const std::string remotes :
       {R"([])", R"({"catalogs": {}})", R"({"catalogs": [7]})",
        R"({"catalogs": [{"id": 5, "catalog": "catalog.json", "hash": "catalog.hash"}]})"}) {
    content.Write("DLC/RemoteCatalogs.json", remotes);
    const auto failed = manager->Initialize();
    Await(failed);
    EXPECT_EQ(failed->Status(), DLCOperationStatus::Failed) << remotes;
    EXPECT_THAT(failed->ErrorMessage(), StartsWith("DLC/RemoteCatalogs.json")) << remotes;
  }
  log.Take(Engine::Log::Level::Error);

  // A downloaded catalogue whose record on the disk is damaged is left unused, and the built content stays.
  content.Write("DLC/RemoteCatalogs.json", R"({"catalogs": [{"id": "larkhaven",
    "catalog": "DLC_PLACEHOLDER/catalog_larkhaven.json", "hash": "DLC_PLACEHOLDER/catalog_larkhaven.hash"}]})");
  // The record names the installed catalogue's hash and folder. It is written by hand here, so no
  // download is needed to reach the damaged cases.
  const auto record = Platform::Catalog::CacheFolder() / "larkhaven.installed.json";
  for (const std::string installed : {R"([1])", R"({"hash": 5, "folder": "x"})", R"({"hash": "ab", "folder": [1]})"}) {
    data.Write(record, installed);
    // A manager initializes successfully only once and every pass here succeeds, so each damaged
    // record needs a fresh run.
    NewRun();
    manager->Configure(std::make_shared<Config::LocalDLCConfig>());
    const auto initialized = manager->Initialize();
    Await(initialized);
    EXPECT_EQ(initialized->Status(), DLCOperationStatus::Success) << initialized->ErrorMessage();
    EXPECT_EQ(Banner(), "Welcome to Larkhaven");
    // Damage to a download costs one warning naming the record, not a failed start. Taking the
    // warnings also empties the capture, so the next pass sees only its own.
    EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(HasSubstr("larkhaven.installed.json"))) << installed;
  }
}

TEST_F(ContentTest, ASecondVersionOnTheHostIsFoundDownloadedAndUsedAndKeptForTheNextRun) {
  StartBackend();
  Publish("Welcome back: the lighthouse is lit");
  manager->Configure(Bucket());
  Await(manager->Initialize());
  // With a remote host neither UpToDate nor UpdatesAvailable is set yet: until a check has run,
  // the manager does not know which applies. A local configuration reports UpToDate straight away.
  EXPECT_EQ(manager->CurrentState(), DLCManagerState::Configured | DLCManagerState::Initialized);
  const auto check = manager->CheckForUpdates();
  Await(check);
  ASSERT_EQ(check->Status(), DLCOperationStatus::Success) << check->ErrorMessage();
  // The check only reports the new version. Update is the step that fetches it, and it refuses to
  // run unless a check has found something.
  EXPECT_EQ(check->Result(), DLCManagerState::UpdatesAvailable);
  const auto update = manager->Update();
  Await(update);
  ASSERT_EQ(update->Status(), DLCOperationStatus::Success) << update->ErrorMessage();
  EXPECT_TRUE(HasFlag(manager->CurrentState(), DLCManagerState::UpToDate));
  EXPECT_EQ(Banner(), "Welcome back: the lighthouse is lit");
  // Both hash files passed the rewrite: the host's and the downloaded one.
  const auto infos = manager->Context().CatalogInfos();
  // The remote and the downloaded hash file have the same name and are joined in one record, which
  // lets the later check compare the two.
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0]->FileName, "catalog_larkhaven.hash");
  EXPECT_EQ(infos[0]->RemoteAddress(), backend->Url() + "/storage/larkhaven-content/1/catalog_larkhaven.hash");

  // Nothing new: the check says so, by the package's view and then by the hash files.
  const auto again = manager->CheckForUpdates();
  Await(again);
  EXPECT_EQ(again->Status(), DLCOperationStatus::Success) << again->ErrorMessage();
  EXPECT_EQ(again->Result(), DLCManagerState::None);

  // The local configuration names no host, so the new banner can only come from what the previous
  // run stored in the data folder.
  NewRun();
  manager->Configure(std::make_shared<Config::LocalDLCConfig>());
  Await(manager->Initialize());
  EXPECT_EQ(Banner(), "Welcome back: the lighthouse is lit") << "the download is used offline";
  log.Take(Engine::Log::Level::Error);
}

TEST_F(ContentTest, AHashFileInCapitalsOrEndingInANewLineIsDownloadedOnce) {
  StartBackend();
  Publish("Gulls over the pier");
  const std::filesystem::path hashFile = "storage/larkhaven-content/1/catalog_larkhaven.hash";
  // Has to follow Publish, which writes the plain form. The catalogue is untouched, so the hash
  // still describes it once letter case and the line end are ignored.
  backendData.Write(hashFile, Engine::Text::ToUpper(*Engine::Files::Read(backendData.Path() / hashFile)) + "\n");
  manager->Configure(Bucket());
  Await(manager->Initialize());
  const auto check = manager->CheckForUpdates();
  Await(check);
  EXPECT_EQ(check->Result(), DLCManagerState::UpdatesAvailable);
  const auto update = manager->Update();
  Await(update);
  ASSERT_EQ(update->Status(), DLCOperationStatus::Success) << update->ErrorMessage();
  EXPECT_EQ(Banner(), "Gulls over the pier");

  // The second check is the point of the test. Comparing the raw texts would see a difference on
  // every check and report the same content as new again and again.
  const auto again = manager->CheckForUpdates();
  Await(again);
  EXPECT_EQ(again->Status(), DLCOperationStatus::Success) << again->ErrorMessage();
  EXPECT_EQ(again->Result(), DLCManagerState::None) << "the same content is not fetched again";
  log.Take(Engine::Log::Level::Error);
}

TEST_F(ContentTest, ACutDownloadOrAnAbsentHostLeavesTheContentThatWasThere) {
  StartBackend();
  // Publishes a banner whose bytes differ from its catalogue entry. The check still finds an
  // update, since the catalogue and its hash file agree, and the failure comes with Update.
  Publish("Gulls", true);
  manager->Configure(Bucket());
  Await(manager->Initialize());
  const auto check = manager->CheckForUpdates();
  Await(check);
  const auto update = manager->Update();
  Await(update);
  EXPECT_EQ(update->Status(), DLCOperationStatus::Failed);
  EXPECT_THAT(update->ErrorMessage(), HasSubstr("does not match its hash"));
  // The flag survives the failed update, so Update can be called again without another check.
  EXPECT_TRUE(HasFlag(manager->CurrentState(), DLCManagerState::UpdatesAvailable)) << "a failure changes no state";
  EXPECT_EQ(Banner(), "Welcome to Larkhaven");
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("DLC Manager failed updating the asset package")));

  NewRun();
  // A loopback port where no server is expected, so the connection is refused quickly and stands
  // for an absent host. It is set before Bucket() builds the configuration.
  Config::DLCConfigFactory::HostOverride = "https://127.0.0.1:1/storage";
  manager->Configure(Bucket());
  Await(manager->Initialize());
  const auto offline = manager->CheckForUpdates();
  Await(offline);
  EXPECT_EQ(offline->Status(), DLCOperationStatus::Failed);
  // A check that could not reach the host claims nothing: the state has neither UpToDate nor
  // UpdatesAvailable.
  EXPECT_EQ(manager->CurrentState(), DLCManagerState::Configured | DLCManagerState::Initialized);
  EXPECT_EQ(Banner(), "Welcome to Larkhaven");
  log.TakeErrors();
}

/// Answers hash-file requests from a table, at once.
class ScriptedWeb : public WebRequests::IWebRequest {
public:
  std::shared_ptr<WebRequests::WebOperation> ExecuteRequest(WebRequests::WebRequestMethod,
                                                            const std::string& url) override {
    ++requests[url];
    // at() throws for an address that has no scripted answer, so a request the case did not
    // foresee cannot pass unnoticed.
    const auto& [status, text] = answers.at(url);
    auto operation = std::make_shared<DLCOperation<std::shared_ptr<WebRequests::IWebResponse>>>();
    // Statuses below 400 count as success, so 304 succeeds like 200 while 500 fails. The response
    // is attached in both cases, so the reader can still report the server's status.
    operation->SetStatus(status < 400 ? DLCOperationStatus::Success : DLCOperationStatus::Failed);
    operation->SetResult(std::make_shared<WebRequests::WebResponse>(url, url + "?moved", text, status,
                                                                    status < 400 ? "" : "server error"));
    // The operation is complete before the caller receives it. This works because a late
    // subscriber is called back at once, and it keeps these cases free of timing.
    operation->MarkOperationAsComplete();
    return operation;
  }

  std::map<std::string, std::pair<int, std::string>> answers;
  // Counts requests per address, which makes retries visible.
  std::map<std::string, int> requests;
};

TEST_F(ContentTest, TheHashFilesDecideWhenThePackageSeesNoUpdate) {
  // With no catalogues the package has nothing to update, so the outcome rests on the hash files
  // alone.
  content.Write("DLC/RemoteCatalogs.json", R"({"catalogs": []})");
  Await(manager->Configure(std::make_shared<Config::LocalDLCConfig>()));
  Platform::Catalog::Initialize();
  const auto local = data.Write("catalog_a.hash", "aaa");
  data.Write("catalog_b.hash", "bbb");
  // One row of the table: the scripted answers, the locations the context is shown, and the
  // expected outcome. The message is compared as a prefix, so an empty one accepts any text.
  struct Case {
    std::string name;
    std::map<std::string, std::pair<int, std::string>> answers;
    std::vector<std::string> locations;
    DLCOperationStatus status;
    std::string message;
    DLCManagerState result;
  };
  // The local hash is "aaa". A remote "aaa" means nothing new and "abc" means an update. A
  // location seen only locally has no address to ask, and with no locations at all there is
  // nothing to compare; both fail instead of reporting up to date.
  const std::vector<Case> cases = {
      {"current",
       {{"https://h/catalog_a.hash", {200, "aaa"}}},
       {"https://h/catalog_a.hash", local.string()},
       DLCOperationStatus::Success,
       "",
       DLCManagerState::None},
      {"changed",
       {{"https://h/catalog_a.hash", {200, "abc"}}},
       {"https://h/catalog_a.hash", local.string()},
       DLCOperationStatus::Success,
       "",
       DLCManagerState::UpdatesAvailable},
      {"redirected",
       {{"https://h/catalog_a.hash", {304, "aaa"}}},
       {"https://h/catalog_a.hash", local.string()},
       DLCOperationStatus::Success,
       "",
       DLCManagerState::None},
      {"failing",
       {{"https://h/catalog_a.hash", {500, ""}}},
       {"https://h/catalog_a.hash", local.string()},
       DLCOperationStatus::Failed,
       "Failed to get remote file with server status:\n",
       DLCManagerState::None},
      {"local only",
       {},
       {local.string()},
       DLCOperationStatus::Failed,
       "Missing remote information: [RemoteHash RemoteAddress]",
       DLCManagerState::None},
      {"none seen",
       {},
       {},
       DLCOperationStatus::Failed,
       "Missing Catalog files. Please make sure you are using the correct configuration.",
       DLCManagerState::None},
  };
  for (const auto& each : cases) {
    // A new context per case, since it remembers the locations it was shown and would carry them
    // into the next row.
    auto context = std::make_shared<DLCOperationContext>();
    for (const auto& location : each.locations)
      context->InspectResource(location);
    auto web = std::make_shared<ScriptedWeb>();
    web->answers = each.answers;
    auto check = std::make_shared<CheckForUpdatesDLCOperation>(web);
    check->Start(context);
    Await(check);
    EXPECT_EQ(check->Status(), each.status) << each.name << ": " << check->ErrorMessage();
    EXPECT_THAT(check->ErrorMessage(), StartsWith(each.message)) << each.name;
    EXPECT_EQ(check->Result(), each.result) << each.name;
    if (each.name == "failing") {
      // A failing request is made three times in all before the check gives up.
      EXPECT_EQ(web->requests["https://h/catalog_a.hash"], 3);
      // The message begins with the server error and ends with what is missing. Only RemoteHash is
      // listed, because the address was known; the "local only" case lists both.
      EXPECT_THAT(check->ErrorMessage(), testing::EndsWith("Missing remote information: [RemoteHash ]"));
    }
    if (each.name == "changed") EXPECT_TRUE(context->AreUpdatesAvailable());
  }
  // Across all six cases only the 304 answer warns. The text shows the address from the response,
  // which the fake marks with "?moved", not the one that was requested.
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("Request redirected[304]: https://h/catalog_a.hash?moved"));
  // An unsupported method throws right away instead of returning a failed operation.
  EXPECT_THROW(WebRequests::EngineWebRequestWrapper().ExecuteRequest(WebRequests::WebRequestMethod::Post, "https://h"),
               Engine::InvalidOperation);
}

/// Hash-file requests that never answer, as when the game quits while they are out.
class SilentWeb : public WebRequests::IWebRequest {
public:
  std::shared_ptr<WebRequests::WebOperation> ExecuteRequest(WebRequests::WebRequestMethod,
                                                            const std::string&) override {
    auto operation = std::make_shared<DLCOperation<std::shared_ptr<WebRequests::IWebResponse>>>();
    // The fake keeps no reference to the operation it returns, so only the caller decides how long
    // it lives.
    operation->SetStatus(DLCOperationStatus::InProgress);
    return operation;
  }
};

/// Work of the asset package that never ends.
class EndlessAssetOperation : public BaseAssetDLCOperation {
protected:
  DLCManagerState ProcessSuccessfulState(const AssetHandle&) override { return DLCManagerState::None; }
  // Hands the base class a default handle that brings no result, so the operation stays waiting.
  std::optional<AssetHandle> ExecuteOperation() override { return AssetHandle(); }
};

TEST_F(ContentTest, AnOperationThatNeverEndsIsFreedWithWhoeverHeldIt) {
  content.Write("DLC/RemoteCatalogs.json", R"({"catalogs": []})");
  manager->Configure(std::make_shared<Config::LocalDLCConfig>());

  // The package's start-up answer is dropped, as the game's last frame drops what is still posted.
  std::weak_ptr<IDLCOperation<DLCManagerState>> initialization = manager->Initialize();
  // The test keeps only a weak pointer, so the manager and the posted answer are what can still
  // hold the operation. Both must let go, here and on the next line, before it can expire.
  manager.reset();
  Engine::MainThread::DropPending();
  EXPECT_TRUE(initialization.expired()) << "an initialization whose answer never came";

  auto context = std::make_shared<DLCOperationContext>();
  context->InspectResource("https://h/catalog_a.hash");
  auto check = std::make_shared<CheckForUpdatesDLCOperation>(std::make_shared<SilentWeb>());
  check->Start(context);
  // Confirms that the check really is waiting. Releasing a finished one would not show that a
  // pending request holds no reference back to it.
  ASSERT_EQ(check->Status(), DLCOperationStatus::InProgress);
  std::weak_ptr<CheckForUpdatesDLCOperation> waitingCheck = check;
  // This drops the test's only strong reference while the context is still alive. If the context
  // or the request's callback owned the check, it would not expire.
  check.reset();
  EXPECT_TRUE(waitingCheck.expired()) << "a check waiting for its hash file";

  auto endless = std::make_shared<EndlessAssetOperation>();
  endless->CallExecuteOperation();
  std::weak_ptr<EndlessAssetOperation> waitingAsset = endless;
  endless.reset();
  EXPECT_TRUE(waitingAsset.expired()) << "an operation waiting for the package";
}

TEST_F(ContentTest, ConfigurationsAreCheckedAndBuiltFromTheirRecords) {
  const Config::DLCConfigFactory factory;
  // A record for another platform gives null and an error in the log, not an exception. An absent
  // embedded configuration, below, gives null with only a warning.
  EXPECT_EQ(factory.CreateGoogleCloudStorageConfiguration(R"({"Platform": 1, "BucketName": "b", "Version": "1"})"),
            nullptr);
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre("Configuration for target platform [iOS] does not match current platform [Android]"));
  EXPECT_EQ(factory.LoadEmbeddedConfiguration(ContentHostServices::CloudContentDelivery), nullptr);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("Could not find embedded configuration for service [CloudContentDelivery] with path: "
                          "[DLC/DLC_CloudContent_Android_Default]"));

  Config::CloudContentDLCConfigInfo info;
  info.ProjectID = "larkhaven";
  info.BucketID = "b1";
  info.TargetMethod = CloudContentTargetMethod::Release;
  try {
    Config::CloudContentDLCConfig config(&info);
    // Reached only if the constructor accepts a release without its specifier. A try block is used
    // so that the text of the exception can be compared as well.
    ADD_FAILURE();
  } catch (const Config::MissingArgumentException& error) {
    EXPECT_STREQ(error.what(), "targetSpecifierID field is missing for given method Release");
  }
  info.TargetSpecifier = "r7";
  Config::CloudContentDLCConfig config(&info);
  EXPECT_EQ(config.FullBaseURI(), config.FullBaseURI());
  // The method picks the form of the path and the specifier fills it: Release with "r7" gives
  // "/releases/r7/", and Badge with "live" gives "/release_by_badge/live/" below.
  EXPECT_THAT(*config.FullBaseURI(), HasSubstr("/client_api/v1/buckets/b1/releases/r7/entry_by_path/content/?path="));
  config.UpdateContentMethod(CloudContentTargetMethod::Badge, "live");
  EXPECT_THAT(*config.FullBaseURI(), HasSubstr("/buckets/b1/release_by_badge/live/"));
  // The version follows the specifier, so changing the method on an existing configuration changes
  // both the address and the version.
  EXPECT_EQ(config.Version(), "live");

  // Only full http and https addresses are accepted, with or without a port. Another scheme, a
  // missing scheme and an empty string throw.
  for (const auto& [url, valid] : std::vector<std::pair<std::string, bool>>{{"https://content.example/larkhaven", true},
                                                                            {"http://127.0.0.1:8080/dlc", true},
                                                                            {"ftp://content.example", false},
                                                                            {"content.example/dlc", false},
                                                                            {"", false}}) {
    if (valid) {
      EXPECT_EQ(factory.CreateConfiguration<Config::RemoteDLCConfig>(url)->FullBaseURI(), url);
    } else {
      EXPECT_THROW(factory.CreateConfiguration<Config::RemoteDLCConfig>(url), Engine::ArgumentError) << url;
    }
  }
}

TEST_F(ContentTest, EmbeddedConfigurationThrowsForMissingParameters) {
  const Config::DLCConfigFactory factory;
  // No argument at all and an argument of the wrong kind are told apart: the first is reported as
  // missing, the second, a plain string, as invalid.
  EXPECT_THROW(factory.CreateConfiguration<Config::GoogleCloudStorageDLCConfig>(), Config::MissingArgumentException);
  EXPECT_THROW(factory.CreateConfiguration<Config::GoogleCloudStorageDLCConfig>(std::string("x")),
               Engine::ArgumentError);
}

TEST_F(ContentTest, ADownloadableSceneLoadsAndUnloadsByItsAddress) {
  manager->Configure(std::make_shared<Config::LocalDLCConfig>());
  Await(manager->Initialize());
  auto& loader = Engine::CreateObject("Loader")->AddComponent<LoadDLCScene>();
  // The placeholder is removed under the local configuration, leaving "Scenes/Pier". The loaded
  // scene is then found by its short name, Pier.
  loader._address = "DLC_PLACEHOLDERScenes/Pier";
  loader.ToggleLoadScene();
  // Loading finishes during a frame and none has run yet, so this second toggle is refused with a
  // warning and does not start another load.
  loader.ToggleLoadScene();
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("Cannot load nor unload scene at the moment, wait until scene is fully loaded"));
  Engine::Loop::Frame(0.02f);
  EXPECT_NE(Engine::Scenes::Find("Pier"), nullptr);
  EXPECT_TRUE(loader.CanUnloadScene());
  loader.ToggleLoadScene();
  EXPECT_FALSE(loader.CanLoadScene()) << "not while the scene is going away";
  // Unloading also needs a frame. Until then the component can neither load nor unload, and the
  // toggle is refused as before.
  loader.ToggleLoadScene();
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("Cannot load nor unload scene at the moment, wait until scene is fully loaded"));
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(Engine::Scenes::Find("Pier"), nullptr);
  EXPECT_TRUE(loader.CanLoadScene());

  loader._address = "Scenes/Nowhere";
  loader.ToggleLoadScene();
  Engine::Loop::Frame(0.02f);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Failed to load Scene: Scenes/Nowhere"));
  EXPECT_TRUE(loader.CanUnloadScene()) << "a done handle unloads next, whatever the outcome";
}

TEST_F(ContentTest, DownloadedScenesAndTemplatesLoadFromTheDownload) {
  // Gives the built content a template at the same address as the downloaded one, so the name
  // found later tells which of them was loaded.
  content.Write("Harbour/Flag.json", R"({"name": "OldFlag"})");
  Engine::Resources::Mount({content.Path()});
  StartBackend();
  // The two scenes differ in the extra "colour" key, which makes the second fail to load. Its hash
  // is correct, so the update succeeds and the fault appears only when the scene is opened.
  Publish("Gulls", false,
          {{"Scenes/Lighthouse", "Scenes/Lighthouse.json", R"({"objects": [{"name": "Lamp"}]})"},
           {"Scenes/Broken", "Scenes/Broken.json", R"({"objects": [{"name": "Lamp", "colour": "red"}]})"},
           {"Harbour/Flag", "Harbour/Flag.json", R"({"name": "NewFlag"})"}});
  manager->Configure(Bucket());
  Await(manager->Initialize());
  // Cannot be left out: Update refuses to run until a check has found an update.
  Await(manager->CheckForUpdates());
  const auto update = manager->Update();
  Await(update);
  ASSERT_EQ(update->Status(), DLCOperationStatus::Success) << update->ErrorMessage();

  // A template of the download takes the place of the built one.
  const auto flag = Engine::Addressed::LoadAsset<Engine::Addressed::TemplateAsset>("Harbour/Flag");
  while (!flag.IsDone())
    Engine::MainThread::RunPending();
  ASSERT_EQ(flag.Status(), Engine::Addressed::AsyncStatus::Succeeded) << flag.Error();
  EXPECT_EQ(flag.Result()->root->Name(), "NewFlag");
  flag.Release();

  auto& loader = Engine::CreateObject("Loader")->AddComponent<LoadDLCScene>();
  loader._address = "Scenes/Lighthouse";
  loader.ToggleLoadScene();
  Engine::Loop::Frame(0.02f);
  ASSERT_NE(Engine::Scenes::Find("Lighthouse"), nullptr);
  EXPECT_NE(Engine::FindObject("Lamp"), nullptr);
  loader.ToggleLoadScene();
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(Engine::Scenes::Find("Lighthouse"), nullptr);
  // The objects of the scene go with it, not just the scene's entry.
  EXPECT_EQ(Engine::FindObject("Lamp"), nullptr);
  // Other information lines may be logged on the way, so only the presence of these two is
  // required.
  EXPECT_THAT(log.Take(Engine::Log::Level::Info),
              testing::IsSupersetOf({"Scene Loaded: Scenes/Lighthouse", "Scene Unloaded: Scenes/Lighthouse"}));

  // A downloaded scene that does not load fails like any other, naming its file and the place.
  auto& broken = Engine::CreateObject("Broken")->AddComponent<LoadDLCScene>();
  broken._address = "Scenes/Broken";
  broken.ToggleLoadScene();
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(Engine::Scenes::Find("Broken"), nullptr);
  // Two errors in this order: the cause, naming the file, then the component's own message with
  // the address.
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("Broken.json"), "Failed to load Scene: Scenes/Broken"));

  // Nothing downloaded may stand where the game keeps its scripts or its configuration.
  for (const std::string reserved : {"QWScriptsCatalog.json", "DLC/RemoteCatalogs.json", "Config/Production.json"}) {
    // Every pass publishes a different path and so a different catalogue, which makes it a new
    // version to the check.
    Publish("Gulls", false, {{"Anything", reserved, "{}"}});
    const auto refused = manager->CheckForUpdates();
    Await(refused);
    const auto again = manager->Update();
    Await(again);
    EXPECT_EQ(again->Status(), DLCOperationStatus::Failed) << reserved;
    EXPECT_THAT(again->ErrorMessage(), HasSubstr("cannot be used")) << reserved;
  }
  EXPECT_EQ(Engine::Resources::LoadText("DLC/RemoteCatalogs").value_or("").find("Anything"), std::string::npos);
  log.TakeErrors();
}

} // namespace

namespace {

TEST_F(ContentTest, TheSampleInitialiserSetsUpLocalContentWhenItStarts) {
  auto& sample = Engine::CreateObject("Sample")->AddComponent<Example::DLCInitializerExample>();
  // Set before the first frame, because the component reads it when it starts. The fixture's own
  // manager stays unconfigured; the sample does its own setting up.
  sample._initializeOnStart = true;
  Engine::Loop::Frame(0.02f);
  Engine::Loop::Frame(0.02f);
  const auto lines = log.Take(Engine::Log::Level::Info);
  EXPECT_THAT(lines, testing::Contains("Ready!"));
  EXPECT_THAT(lines, testing::Contains("Initialization Complete"));
}

} // namespace
