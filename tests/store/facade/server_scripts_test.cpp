#include "backend/database.h"
#include "backend/script_actions.h"
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/web/web.h"
#include "platform/chat/chat_client.h"
#include "services/chat/chat_service.h"
#include "store/facade/action_queue.h"
#include "store/facade/snapshots_manager.h"
#include "store_fixture.h"

namespace {

using namespace std::chrono_literals;
using Quillbrook::Core::Quaywright::DataManager;
using Quillbrook::Core::Quaywright::QWConfigs;

/// The game's scripts on the server, which first refuse an action given to `Fail` that many times with that status.
class FlakyScripts : public Backend::ActionRunner {
public:
  Engine::Json Run(const Backend::ActionCall& call, Backend::Database& database) override {
    {
      const std::lock_guard lock(mutex);
      if (auto failing = failures.find(call.action); failing != failures.end() && failing->second.second > 0) {
        --failing->second.second;
        throw Backend::ServiceError(failing->second.first, "InternalFailureException", "The test refused it.");
      }
    }
    return scripts.Run(call, database);
  }

  void Fail(const std::string& action, int status, int times) {
    const std::lock_guard lock(mutex);
    failures[action] = {status, times};
  }

private:
  std::mutex mutex;
  std::map<std::string, std::pair<int, int>> failures; ///< action -> (status, times)
  Backend::ScriptActionRunner scripts;
};

/// The store online against a backend that runs the game's own scripts over rows of its own.
class ServerScripts : public Testing::StoreTest {
protected:
  ServerScripts() { serverActions = flaky; }

  ~ServerScripts() override {
    if (chat) {
      if (store) store->Dispose();
      store.reset();
      Engine::Pool::WaitUntilIdle(std::chrono::seconds(10));
      Engine::Loop::Reset();
      Platform::Chat::Client::Reset();
    }
  }

  /// The backend's row of a model for the player, as JSON; null when it has none.
  Engine::Json ServerRow(const std::string& model) {
    Backend::Database database(folder.Path() / "backend" / "backend.db");
    const auto data = database.Single("SELECT data FROM model_rows WHERE uid = ? AND model = ?", {uid, model});
    return data ? Engine::ParseJson(*data) : Engine::Json();
  }

  /// The device's row of a model for the player, as JSON; null when it has none.
  Engine::Json DeviceRow(const std::string& model) {
    const auto row = store->GetModel(model, std::nullopt);
    return row ? Engine::ParseJson(row->ToJson()) : Engine::Json();
  }

  /// The game's chat layer, connected as the player, so that the backend's pushes reach the store.
  void ConnectChat() {
    Engine::Application::Configure({"Larkhaven", "larkhaven", "1.4.0", folder.Path() / "app"});
    Engine::Web::SetCaFile(backend->CertificateAuthority());
    Platform::Chat::Client::SetService(backend->Url(),
                                       [this] { return std::pair(uid, *Orvel::OrvelConfigs::AuthToken()); });
    if (!Engine::Scenes::Find("Boot")) Engine::Scenes::Create("Boot");
    chat = &Engine::CreateObject("Chat")->AddComponent<Quillbrook::Core::Chat::ChatService>();
    chat->Initialize("larkhaven");
    const auto connecting = chat->ConnectAsync(uid);
    ASSERT_TRUE(PumpUntil([&] { return connecting.IsDone(); }));
    connecting.Get();
    ASSERT_TRUE(PumpUntil([&] { return !chat->ListChannels().empty(); }));
  }

  /// Runs the main thread, and the chat layer's polling, until the condition holds.
  template <class Condition>
  bool PollUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return PumpUntil(
        [&] {
          Platform::Chat::Client::Poll();
          return condition();
        },
        limit);
  }

  /// The game closes its chat layer, as when it quits.
  void CloseChat() {
    Engine::Destroy(&chat->GetObject());
    Engine::Loop::Frame(0.02f);
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(10));
    Platform::Chat::Client::Reset();
    chat = nullptr;
  }

  Quillbrook::Core::Chat::ChatService* chat = nullptr;
  std::shared_ptr<FlakyScripts> flaky = std::make_shared<FlakyScripts>();
};

TEST_F(ServerScripts, AnOnlineActionChangesTheServersRowsAsItsOwn) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  store.DoAction("AddItemsAction", Engine::Json{{"items", {{"a", 2}}}});
  ASSERT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  EXPECT_EQ(ServerRow("Inventory")["items"], (Engine::Json{{"a", 2}}));

  // A seeded action draws on both sides from the server's seed, so both end with the same rows.
  store.DoAction("DrawRandomRewardAction", Engine::Json{{"amount", 5}});
  ASSERT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  const auto server = ServerRow("Inventory");
  EXPECT_EQ(server["ver"], 2);
  EXPECT_EQ(server["items"], DeviceRow("Inventory")["items"]);
  int drawn = 0;
  for (const auto& [item, count] : server["items"].items())
    drawn += count.get<int>();
  EXPECT_EQ(drawn, 7);

  // One that the scripts refuse is refused on the server too, and leaves its rows as they were.
  store.DoAction("AddItemsAction", Engine::Json{{"items", {{"a", "many"}}}});
  ASSERT_TRUE(PumpUntil([&] { return !log.TakeErrors().empty() && RowsOf("AddItemsAction") == 1; }));
  std::this_thread::sleep_for(200ms);
  log.TakeErrors();
  EXPECT_EQ(ServerRow("Inventory"), server);
}

TEST_F(ServerScripts, AFetchBringsTheServersRowsToASecondDevice) {
  GoOnline();
  Open();
  Settle();
  store->DoAction("ChangeNameAction", Engine::Json{{"name", "Maren"}});
  store->DoAction("AddItemsAction", Engine::Json{{"items", {{"rope", 3}}}});
  ASSERT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  Close();

  // Another device of the same account starts with nothing and fetches the rows at start.
  QWConfigs::DBFilePath = (folder.Path() / "SecondDevice.db").string();
  Open(true);
  ASSERT_TRUE(PumpUntil([&] { return !DeviceRow("Inventory").is_null() && !DeviceRow("PlayerProfile").is_null(); }));
  EXPECT_EQ(DeviceRow("Inventory")["items"], (Engine::Json{{"rope", 3}}));
  EXPECT_EQ(DeviceRow("PlayerProfile")["displayName"], "Maren");

  // An explicit fetch answers with the server's rows, which are the player's own.
  const auto fetched = store->DoActionAsync("FetchInventoryAction", std::nullopt).Get();
  ASSERT_TRUE(fetched);
  const auto models = Engine::ParseJson(fetched->ToJson())["models"];
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0]["id"], uid);
  EXPECT_EQ(models[0]["data"]["items"], (Engine::Json{{"rope", 3}}));

  // Another player's fetch finds nothing of them.
  Engine::Web::SetCaFile(backend->CertificateAuthority());
  const auto post = [&](const std::string& path, const Engine::Json& body, const std::string& token) {
    return Engine::ParseJson(Engine::Web::Post(backend->Url() + path, Engine::WriteJson(body),
                                               {{"Content-Type", "application/json"}, {"X-Token", token}})
                                 .Get()
                                 .body);
  };
  const auto other = post(
      "/userid/login",
      {{"credentials", {{{"loginID", "other-device"}, {"loginTypeID", "HashRandom"}}}}, {"createIfNeeded", true}}, "");
  const auto answer = post("/quaywright/doActions",
                           {{"action", "FetchInventoryAction"},
                            {"inputs", {"{}"}},
                            {"creationTimestamp", "2026-01-01T00:00:00.000Z"},
                            {"deduplicationId", "0"}},
                           other["account"]["token"]);
  EXPECT_EQ(Engine::ParseJson(answer["results"][0]["result"].get<std::string>()),
            (Engine::Json{{"models", Engine::Json::array()}}));
}

// The backend is down while the player acts; when it is back, the fetches of the next start must not show the
// server's older rows over those that already hold the player's actions, also while the server refuses them for a
// while. Once the actions have landed, the device has the server's rows.
TEST_F(ServerScripts, AFetchAtTheNextStartDoesNotUndoTheActionsThatWaitedForTheBackend) {
  GoOnline();
  Open();
  Settle();
  store->DoAction("ChangeNameAction", Engine::Json{{"name", "Maren"}});
  store->DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 4}}}});
  ASSERT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  Close();

  backend.reset();
  Open();
  store->DoAction("ChangeNameAction", Engine::Json{{"name", "Wren"}});
  store->DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 3}}}});
  Close();

  flaky->Fail("ChangeNameAction", 503, 2);
  GoOnline(false);
  Open();
  std::set<std::string> seen;
  const auto shows = [&] {
    const std::string name = DeviceRow("PlayerProfile")["displayName"].get<std::string>();
    const int gems = DeviceRow("Inventory")["items"]["gem"].get<int>();
    if (name != "Wren" || gems != 7) seen.insert(name + " with " + std::to_string(gems) + " gems");
  };
  const auto resync = store->ResyncAllModelsAsync();
  EXPECT_TRUE(PumpUntil([&] {
    shows();
    return store->QueuedActionsCount() == 0 && resync.IsDone();
  }));
  resync.Get();
  EXPECT_EQ(ServerRow("PlayerProfile")["displayName"], "Wren");
  EXPECT_EQ(ServerRow("Inventory")["items"]["gem"], 7);
  EXPECT_EQ(DeviceRow("PlayerProfile"), ServerRow("PlayerProfile"));
  EXPECT_EQ(DeviceRow("Inventory"), ServerRow("Inventory"));
  EXPECT_THAT(seen, testing::IsEmpty()) << "the device showed the server's older rows";
  log.TakeErrors();
}

// A row that ran ahead of an action which the server then refused is set right by the next fetch.
TEST_F(ServerScripts, AFetchAfterARefusedActionBringsTheServersRowBack) {
  GoOnline();
  Open();
  Settle();
  store->DoAction("ChangeNameAction", Engine::Json{{"name", "Maren"}});
  ASSERT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  flaky->Fail("ChangeNameAction", 400, 1);
  store->DoAction("ChangeNameAction", Engine::Json{{"name", "Zed"}});
  EXPECT_EQ(DeviceRow("PlayerProfile")["displayName"], "Zed");
  ASSERT_TRUE(PumpUntil([&] { return !log.TakeErrors().empty(); }));

  const auto resync = store->ResyncAllModelsAsync();
  ASSERT_TRUE(PumpUntil([&] { return resync.IsDone(); }));
  resync.Get();
  EXPECT_EQ(DeviceRow("PlayerProfile")["displayName"], "Maren");
  EXPECT_EQ(DeviceRow("PlayerProfile"), ServerRow("PlayerProfile"));
}

TEST_F(ServerScripts, AServerOnlyActionCompletesByItsPushThroughTheChat) {
  GoOnline();
  ConnectChat();
  DataManager& store = Open();
  Settle();

  const auto run = store.DoActionAsync("ServerOnlyTestAction", std::nullopt);
  ASSERT_TRUE(PollUntil([&] { return run.IsDone(); }));
  ASSERT_TRUE(run.Get());
  EXPECT_EQ(Engine::ParseJson(run.Get()->ToJson()), (Engine::Json{{"gifts", 1}}));
  EXPECT_EQ(ServerRow("Inventory")["items"], (Engine::Json{{"gift", 1}}));
  // The push carries the rows that the action changed, so the device has them without a fetch.
  EXPECT_TRUE(PollUntil([&] { return DeviceRow("Inventory")["items"] == Engine::Json{{"gift", 1}}; }));

  // One that fails on the server ends with no result and is announced as rejected.
  Engine::Tracked subscriber;
  int rejections = 0;
  Quillbrook::Core::PubSub::PubSubCenter::Subscribe(
      &subscriber, Quillbrook::Core::Quaywright::ActionRejectedEvent::TopicName(), [&](const auto&) { ++rejections; });
  const auto failing = store.DoActionAsync("FailingServerOnlyTestAction", std::nullopt);
  ASSERT_TRUE(PollUntil([&] { return failing.IsDone(); }));
  EXPECT_FALSE(failing.Get());
  EXPECT_EQ(rejections, 1);
  EXPECT_THAT(log.TakeErrors(), testing::Contains(testing::HasSubstr("FailingServerOnlyTestAction does nothing")));
  EXPECT_EQ(ServerRow("Inventory")["items"], (Engine::Json{{"gift", 1}}));
}

TEST_F(ServerScripts, AServerOnlyActionsPushArrivesOnceAlsoWhenTheGameWasClosedBeforeIt) {
  GoOnline();
  ConnectChat();
  Open();
  Settle();
  Engine::Tracked listener;
  int pushes = 0;
  // Ahead of the store's own subscribers, which take the message.
  Quillbrook::Core::PubSub::PubSubCenter::Subscribe(
      &listener, "quaywright-update", [&](const auto&) { ++pushes; }, nullptr, 1000);
  const auto first = store->DoActionAsync("ServerOnlyTestAction", std::nullopt);
  ASSERT_TRUE(PollUntil([&] { return first.IsDone(); }));
  EXPECT_EQ(Engine::ParseJson(first.Get()->ToJson()), (Engine::Json{{"gifts", 1}}));
  EXPECT_EQ(pushes, 1);

  // The game closes while the server holds the next one; its push comes while nobody listens.
  CloseChat();
  const auto second = store->DoActionAsync("ServerOnlyTestAction", std::nullopt);
  ASSERT_TRUE(PumpUntil([&] { return ServerRow("Inventory")["items"] == Engine::Json{{"gift", 2}}; }));
  ASSERT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  Close();
  ASSERT_TRUE(second.WaitFor(10s));
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(second.Failure())) << "the call ends with the game";

  // The next start: the chat's history brings the missed push to the store, once.
  pushes = 0;
  Open();
  Settle();
  ConnectChat();
  ASSERT_TRUE(PollUntil([&] { return pushes == 1; }));
  EXPECT_TRUE(PollUntil([&] { return DeviceRow("Inventory")["items"] == Engine::Json{{"gift", 2}}; }));
  PollUntil([] { return false; }, 500ms);
  EXPECT_EQ(pushes, 1);

  // The start after that hears it no more, and the action's work stands as it was.
  CloseChat();
  Close();
  pushes = 0;
  Open();
  Settle();
  ConnectChat();
  PollUntil([] { return false; }, 1s);
  EXPECT_EQ(pushes, 0);
  EXPECT_EQ(DeviceRow("Inventory")["items"], (Engine::Json{{"gift", 2}}));
  EXPECT_EQ(ServerRow("Inventory")["items"], (Engine::Json{{"gift", 2}}));
}

// A server-only action's push carries the server's rows as they were when it ran: without the player's actions queued
// behind it, whether the server has those by the time the push comes or they still wait to go. The device keeps
// their effect at every moment, and ends with the server's rows.
TEST_F(ServerScripts, AServerOnlyActionsPushUndoesNoneOfTheActionsQueuedBehindIt) {
  GoOnline();
  ConnectChat();
  Open();
  Settle();
  bool kept = true;
  const auto holds = [&](int gems) {
    kept = kept && DeviceRow("Inventory")["items"].value("gem", 0) == gems;
    return kept;
  };
  const auto settled = [&](int gifts) {
    return store->QueuedActionsCount() == 0 && DeviceRow("Inventory") == ServerRow("Inventory") &&
           ServerRow("Inventory")["items"].value("gift", 0) == gifts;
  };

  // Landed: both are on the server before its push arrives.
  const auto first = store->DoActionAsync("ServerOnlyTestAction", std::nullopt);
  store->DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 4}}}});
  ASSERT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  ASSERT_TRUE(PollUntil([&] { return !holds(4) || first.IsDone(); }));
  EXPECT_TRUE(PollUntil([&] { return !holds(4) || settled(1); }));
  EXPECT_TRUE(kept) << "the push undid the gems added after the server-only action";

  // Pending: the server refuses the ordinary one for a while, and the push arrives in between.
  flaky->Fail("AddItemsAction", 503, 3);
  const auto second = store->DoActionAsync("ServerOnlyTestAction", std::nullopt);
  store->DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 3}}}});
  ASSERT_TRUE(PollUntil([&] { return !holds(7) || second.IsDone(); }));
  EXPECT_EQ(RowsOf("AddItemsAction"), 1u) << "the push came while the gems still waited to go";
  EXPECT_TRUE(PollUntil([&] { return !holds(7) || settled(2); }));
  EXPECT_TRUE(kept) << "the push undid the gems that still waited to go";
  EXPECT_EQ(ServerRow("Inventory")["items"], (Engine::Json{{"gift", 2}, {"gem", 7}}));
}

// Where nothing came after the server-only action, its push's rows are written as they are, with no fetch.
TEST_F(ServerScripts, AServerOnlyActionsPushIsWrittenWhenNothingCameAfterIt) {
  GoOnline();
  ConnectChat();
  Open();
  const auto synced = store->ResyncAllModelsAsync();
  ASSERT_TRUE(PumpUntil([&] { return synced.IsDone(); }));
  const auto run = store->DoActionAsync("ServerOnlyTestAction", std::nullopt);
  ASSERT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  // The server's row moves on before the push arrives: a fetch would bring the gems, the push does not.
  Backend::Database(folder.Path() / "backend" / "backend.db")
      .Execute("UPDATE model_rows SET data = ? WHERE uid = ? AND model = 'Inventory'",
               {Engine::WriteJson(Engine::Json{{"items", {{"gem", 5}, {"gift", 1}}}}), uid});
  ASSERT_TRUE(PollUntil([&] { return run.IsDone(); }));
  EXPECT_TRUE(PollUntil([&] { return DeviceRow("Inventory")["items"] == Engine::Json{{"gift", 1}}; }));
  PollUntil([] { return false; }, 500ms);
  EXPECT_EQ(DeviceRow("Inventory")["items"], (Engine::Json{{"gift", 1}}));
}

TEST_F(ServerScripts, OnlineASnapshotIsTakenOfTheServersRowsAndLoadingItReachesTheDeviceByItsPush) {
  GoOnline();
  ConnectChat();
  DataManager& store = Open();
  Settle();
  const auto act = [&](const std::string& name, int gems) {
    store.DoAction("ChangeNameAction", Engine::Json{{"name", name}});
    store.DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", gems}}}});
    ASSERT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  };
  act("Wren", 4);
  Quillbrook::Core::Quaywright::SnapshotsManager snapshots(store);
  const auto saving = snapshots.UpsertSnapshotAsync("before-boss");
  ASSERT_TRUE(PumpUntil([&] { return saving.IsDone(); }));
  act("Other", 10);

  const auto loading = snapshots.LoadSnapshotAsync("before-boss");
  ASSERT_TRUE(PumpUntil([&] { return loading.IsDone(); }));
  EXPECT_EQ(ServerRow("PlayerProfile")["displayName"], "Wren");
  EXPECT_EQ(ServerRow("Inventory")["items"], (Engine::Json{{"gem", 4}}));
  EXPECT_TRUE(PollUntil([&] {
    return DeviceRow("PlayerProfile")["displayName"] == "Wren" && DeviceRow("Inventory")["items"]["gem"] == 4;
  }));
}

// Offline the device's rows are the whole snapshot, also when it has none and the server still holds older ones.
TEST_F(ServerScripts, OfflineASnapshotOfAnEmptyStoreTakesNoneOfTheServersRows) {
  GoOnline();
  Open();
  Settle();
  store->DoAction("ChangeNameAction", Engine::Json{{"name", "Wren"}});
  ASSERT_TRUE(PumpUntil([&] { return store->QueuedActionsCount() == 0; }));
  ASSERT_EQ(ServerRow("PlayerProfile")["displayName"], "Wren");
  Close();

  QWConfigs::Version = ""; // the store offline, the backend there for the snapshots
  DataManager& offline = Open(true);
  Quillbrook::Core::Quaywright::SnapshotsManager snapshots(offline);
  const auto saving = snapshots.UpsertSnapshotAsync("empty");
  ASSERT_TRUE(PumpUntil([&] { return saving.IsDone(); }));
  offline.DoAction("ChangeNameAction", Engine::Json{{"name", "Other"}});

  const auto loading = snapshots.LoadSnapshotAsync("empty");
  ASSERT_TRUE(PumpUntil([&] { return loading.IsDone(); }));
  const Engine::Json profile = DeviceRow("PlayerProfile");
  EXPECT_TRUE(profile.is_null() || profile.value("displayName", "") != "Wren") << profile;
}

} // namespace
