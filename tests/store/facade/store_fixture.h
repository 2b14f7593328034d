#pragma once

#include "backend/backend.h"
#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/core/random.h"
#include "framework/core/data_base.h"
#include "framework/core/pub_sub_center.h"
#include "sdk/clients/userid/userid_client.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/chat/chat_notification_message.h"
#include "store/facade/data_manager.h"
#include "store/facade/pending_action.h"
#include "store/facade/qw_configs.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

namespace Testing {

/// Records what doActions was asked, and answers each input with a seed; an action named in `held` waits until it
/// is let go, and one given to `Fail` is answered with a server error that many times first.
class RecordingRunner : public Backend::ActionRunner {
public:
  Engine::Json Run(const Backend::ActionCall& call, Backend::Database&) override {
    std::unique_lock lock(mutex);
    if (const auto failing = failures.find(call.action); failing != failures.end() && failing->second > 0) {
      --failing->second;
      throw Backend::ServiceError(503, "InternalFailureException", "The test asked for a failure.");
    }
    calls.push_back(call);
    changed.notify_all();
    changed.wait(lock, [&] { return !held.contains(call.action); });
    Engine::Json results = Engine::Json::array();
    for (size_t i = 0; i < call.inputs.size(); ++i)
      results.push_back({{"seed", std::to_string(1000 + i)}, {"result", R"({"answered":true})"}});
    return results;
  }

  std::vector<std::string> Actions() {
    std::vector<std::string> names;
    for (const auto& call : Calls())
      names.push_back(call.action);
    return names;
  }

  std::vector<Backend::ActionCall> Calls() {
    const std::lock_guard lock(mutex);
    return calls;
  }

  /// Waits until `count` calls have come.
  bool WaitForCalls(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() >= count; });
  }

  void Hold(const std::string& action) {
    const std::lock_guard lock(mutex);
    held.insert(action);
  }

  void Fail(const std::string& action, int times) {
    const std::lock_guard lock(mutex);
    failures[action] = times;
  }

  void Release() {
    const std::lock_guard lock(mutex);
    held.clear();
    changed.notify_all();
  }

private:
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Backend::ActionCall> calls;
  std::set<std::string> held;
  std::map<std::string, int> failures;
};

/// The game's scripts over a database in a fresh folder, with the player "t1" and offline; `GoOnline` starts the
/// local backend in-process and logs in. Two actions of the tests' own run only on the server:
/// "ServerOnlyTestAction" gives the player one "gift", and "FailingServerOnlyTestAction" always fails; a third,
/// "FollowUpTestAction" {"amount"}, queues a "DrawRandomRewardAction" of that amount as a follow-up. The backend
/// answers through `runner` unless `serverActions` is set before `GoOnline`.
class StoreTest : public testing::Test {
public:
  /// Runs the main thread's queue until the condition holds, for at most a while of real time.
  template <class Condition>
  static bool PumpUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Engine::MainThread::RunPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

protected:
  StoreTest() {
    const auto built = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "content";
    std::ifstream original(built / "QWScripts/actions/snapshots.js");
    std::string text((std::istreambuf_iterator<char>(original)), {});
    text += R"(
class ServerOnlyTestAction extends Action {
  static executeOnlyOnServer = true;

  static async apply({ store, uid, registry }) {
    const Inventory = registry.model('Inventory');
    const row = await store.readOrFresh(Inventory, { uid });
    const written = await store.write(Inventory, { ...row, items: { ...row.items, gift: (row.items.gift ?? 0) + 1 } });
    return { gifts: written.data.items.gift };
  }
}
class FailingServerOnlyTestAction extends Action {
  static executeOnlyOnServer = true;
}
class FollowUpTestAction extends Action {
  static async apply({ store, uid, input }) {
    store.runtime.JsQueueAction('DrawRandomRewardAction', JSON.stringify([{ amount: input.amount }]), uid);
    return null;
  }
}
module.exports.ServerOnlyTestAction = ServerOnlyTestAction;
module.exports.FailingServerOnlyTestAction = FailingServerOnlyTestAction;
module.exports.FollowUpTestAction = FollowUpTestAction;
)";
    overlay.Write("QWScripts/actions/snapshots.js", text);
    Engine::Resources::Mount({built, overlay.Path()});

    Quillbrook::Core::Quaywright::QWConfigs::Initialize();
    Quillbrook::Core::Quaywright::QWConfigs::AppId = "app1";
    Quillbrook::Core::Quaywright::QWConfigs::Version = "";
    Quillbrook::Core::Quaywright::QWConfigs::DBFilePath = (folder.Path() / "GameState.db").string();
    Quillbrook::Core::Quaywright::QWConfigs::SetTemporaryUserId("t1");
    Quillbrook::Core::Quaywright::BlockingActionWait = std::chrono::seconds(20);
  }

  ~StoreTest() override {
    if (store) store->Dispose();
    store.reset();
    Quillbrook::Core::Quaywright::BlockingActionWait = std::chrono::seconds(10);
    Engine::MainThread::DropPending();
    Quillbrook::Core::Quaywright::QWConfigs::Initialize();
    Orvel::OrvelConfigs::SetServiceURL(std::nullopt);
    Orvel::OrvelConfigs::SetAppId(std::nullopt);
    Orvel::OrvelConfigs::SetUserId(std::nullopt);
    Orvel::OrvelConfigs::SetAuthToken(std::nullopt);
  }

  /// Starts the backend and points the SDK at it; with `logIn`, also logs in and gives the store the account.
  void GoOnline(bool logIn = true) {
    if (!backend)
      backend = std::make_unique<Backend::Server>(Backend::Server::Options{
          .dataDir = folder.Path() / "backend", .actions = serverActions ? serverActions : runner});
    Orvel::OrvelConfigs::SetAppId("larkhaven");
    Orvel::OrvelConfigs::SetServiceURL(backend->Url());
    Orvel::OrvelConfigs::SetCertificateAuthorityFile(backend->CertificateAuthority().string());
    Quillbrook::Core::Quaywright::QWConfigs::Version = "1";
    if (logIn) LogIn();
  }

  void LogIn() {
    namespace U = Orvel::UserID::Model;
    U::LoginRequest request;
    request.Payload.emplace().CreateIfNeeded = true;
    request.Payload->Credentials.push_back(
        U::LoginInfo{std::nullopt, Engine::Random::Uuid(), Orvel::UserID::LoginTypeId::HashRandom});
    const auto account = *std::make_shared<Orvel::UserID::OrvelUserIDClient>(Orvel::UserID::OrvelUserIDConfig())
                              ->LoginAsync(request)
                              .Get()
                              ->Account;
    Orvel::OrvelConfigs::SetAuthToken(account.Token);
    Orvel::OrvelConfigs::SetUserId(account.Uid);
    uid = *account.Uid;
    token = *account.Token;
    Quillbrook::Core::Quaywright::QWConfigs::SetActualUserId(uid);
  }

  Quillbrook::Core::Quaywright::DataManager& Open(bool clear = false) {
    store = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(clear);
    return *store;
  }

  void Close() {
    store->Dispose();
    store.reset();
  }

  /// The pending actions as the table holds them.
  std::vector<Quillbrook::Core::Quaywright::PendingAction> PendingRows() {
    Quillbrook::Core::DB::DataBase db(folder.Path() / "GameState.db");
    return db.OpenTable<Quillbrook::Core::Quaywright::PendingAction>("PendingAction").List("Order");
  }

  /// How many rows the table holds for the action.
  size_t RowsOf(const std::string& action) {
    size_t count = 0;
    for (const auto& row : PendingRows())
      count += row.Action == action;
    return count;
  }

  /// Waits until the fetches of the store's start have gone to the server.
  void Settle() {
    EXPECT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  }

  /// Publishes a push of the server as the chat layer does.
  static void Push(const std::string& topic, const Engine::Json& body) {
    Quillbrook::Core::PubSub::PubSubCenter::Publish(
        Quillbrook::Core::Chat::ChatNotificationMessage(topic, "admin", Engine::WriteJson(body)));
  }

  LogCapture log;
  TemporaryFolder folder;
  TemporaryFolder overlay;
  std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
  std::shared_ptr<Backend::ActionRunner> serverActions;
  std::unique_ptr<Backend::Server> backend;
  std::string uid, token;
  std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> store;
};

} // namespace Testing
