/*
 * Checks the local store of model rows and the manager that keeps it in step with the server.
 * DataStore keeps a row by table, id and sort key and announces changes on a topic;
 * SynchronizationManager fills it from fetch actions and from "quaywright-update" pushes.
 * FetchSender plays the server: it answers at once from prepared rows, or holds its answers so
 * that a test can choose what happens before they arrive. Rows may be written after a push or an
 * answer returns, so tests pump or wait for the pool before checking them.
 */
#include "engine/async/pool.h"
#include "framework/core/pub_sub_center.h"
#include "store/facade/action_sender.h"
#include "store/facade/pending_effects.h"
#include "store/facade/qw_configs.h"
#include "store/facade/store_fixture.h"
#include "store/runtime/data_store.h"
#include "store/runtime/model_update_message.h"
#include "store/runtime/synchronization_manager.h"

namespace {

using namespace Quillbrook::Core::Quaywright;
using namespace Quillbrook::Core::Quaywright::Internal;
using namespace std::chrono_literals;
using testing::ElementsAre;

/// Hears every change of the rows it subscribed to.
struct Listener : Engine::Tracked {
  void Listen(const std::string& topic) {
    Quillbrook::Core::PubSub::PubSubCenter::Subscribe(this, topic, [this](const Quillbrook::Core::PubSub::Message& m) {
      // The cast is to a reference, so a message of another type on the topic throws instead of
      // going unnoticed.
      const auto& update = dynamic_cast<const ModelUpdateMessage&>(m);
      heard.push_back(update.Topic() + "=" + (update.Data() ? update.Data()->ToJson() : "none"));
    });
  }
  std::vector<std::string> heard;
};

/// Answers each fetch action with the rows set for it, and counts the runs.
class FetchSender : public IActionSender {
public:
  Engine::Task<std::optional<JsonData>> DoActionAsync(const std::string& action, std::optional<Engine::Json>) override {
    runs.push_back(action);
    Engine::TaskSource<std::optional<JsonData>> answer;
    if (!held) answer.SetResult(JsonData(Engine::Json{{"models", rows[action]}}));
    // The copy shares its state with the task handed out, so a test can complete a held fetch
    // later through pending. Answered ones are kept as well, so the index equals the number of the
    // run, counted from 0.
    pending.push_back(answer);
    return answer.GetTask();
  }
  std::optional<JsonData> DoAction(const std::string&, std::optional<Engine::Json>) override { return {}; }
  int32_t BatchedActionsCount() const override { return 0; }
  int32_t QueuedActionsCount() const override { return 0; }
  void DoAction(const std::string&, std::optional<Engine::Json>, int32_t, int32_t) override {}

  std::map<std::string, Engine::Json> rows;
  std::vector<std::string> runs;
  std::vector<Engine::TaskSource<std::optional<JsonData>>> pending;
  bool held = false;
};

class ModelStore : public Testing::StoreTest {
protected:
  std::map<std::string, std::vector<std::string>> FetchMap() {
    // Keyed by the full table name, the same that GetStorageKey makes out of "Inventory".
    return {{"quaywright_app1_Inventory", {"FetchInventoryAction"}}};
  }

  FetchSender sender;
};

TEST_F(ModelStore, RowsAreKeyedByTableAndAnnouncedOnTheirTopic) {
  EXPECT_EQ(DataStore::GetStorageKey("Inventory", "u1", "main"), "quaywright_app1_Inventory:u1:main");
  EXPECT_EQ(DataStore::GetStorageKey("quaywright_app1_Inventory", "u1", "main"), "quaywright_app1_Inventory:u1:main");

  DataStore store;
  Listener listener;
  listener.Listen("ModelUpdateMessage-Inventory-u1-main");
  // Written under the table name but announced under the short model name, so a listener need not
  // know the app's prefix.
  store.SetModel("quaywright_app1_Inventory", "u1", "main", R"({"n":9007199254740993})");
  EXPECT_EQ(store.GetModel("Inventory", "u1", "main")->ToJson(), R"({"n":9007199254740993})");
  store.SetModel("Inventory", "u1", "main", std::nullopt);
  EXPECT_FALSE(store.GetModel("Inventory", "u1", "main"));
  EXPECT_THAT(listener.heard, ElementsAre(R"(ModelUpdateMessage-Inventory-u1-main={"n":9007199254740993})",
                                          "ModelUpdateMessage-Inventory-u1-main=none"));
}

TEST_F(ModelStore, ARowThatCannotBeStoredIsNotReadBackEither) {
  DataStore store;
  store.SetModel("Inventory", "u1", "main", R"({"gem":1})");
  store.Dispose(); // the table refuses every change from here on
  // The first write succeeded, so a refused one must leave gem at 1: neither the new value nor the
  // deletion may show up in a later read.
  EXPECT_THROW(store.SetModel("Inventory", "u1", "main", R"({"gem":2})"), Engine::Disposed);
  EXPECT_THROW(store.SetModel("Inventory", "u1", "main", std::nullopt), Engine::Disposed);
  EXPECT_EQ(store.GetModel("Inventory", "u1", "main")->ToJson(), R"({"gem":1})") << "the row as it is stored";
}

TEST_F(ModelStore, RowsOfTheTemporaryIdAreFoundUnderTheActualOneUntilDeleted) {
  DataStore store;
  store.SetModel("Inventory", "t1", "t1", R"({"uid":"t1","gem":3})");
  QWConfigs::SetActualUserId("a1");
  log.TakeErrors(); // the store's client, if one was made in this process, cannot reach a backend
  // The lookup under a1 finds the row saved under t1 and puts the actual id in place of the
  // temporary one, inside the data too.
  EXPECT_EQ(store.GetModel("Inventory", "a1", "a1")->ToJson(), R"({"uid":"a1","gem":3})");

  Listener listener;
  listener.Listen("ModelUpdateMessage-Inventory-a1-a1");
  listener.Listen("ModelUpdateMessage-Inventory-t1-t1");
  // The deletion has to reach the copy under t1 as well, or the next lookup under a1 would fall
  // back to it and bring the row back.
  store.SetModel("Inventory", "a1", "a1", std::nullopt);
  EXPECT_EQ(listener.heard.size(), 2u) << "observers of either id hear of it";
  EXPECT_FALSE(store.GetModel("Inventory", "a1", "a1")) << "the copy under the temporary id went with it";
}

TEST_F(ModelStore, PushesWriteDeleteAndOverwriteInTheOrderTheyCame) {
  SynchronizationManager sync(&sender, false);
  sender.rows["FetchInventoryAction"] = Engine::Json::array();
  // No fetch is asked for at the start, so the runs stay empty until a version push calls for one.
  sync.StartSynchronization({}, FetchMap());
  // All twenty pushes write the same row, so only handling them in order leaves ver 20 as the last
  // one.
  for (int i = 1; i <= 20; ++i) {
    Push("quaywright-update",
         {{"models", {{{"model", "Inventory"}, {"id", "u1"}, {"sk", "main"}, {"data", {{"ver", i}}}}}}});
  }
  EXPECT_TRUE(PumpUntil([&] {
    const auto row = sync.GetModel("Inventory", "u1", "main");
    return row && *row == R"({"ver":20})";
  }));
  Push("quaywright-update", {{"models", {{{"model", "Inventory"}, {"id", "u1"}, {"sk", "main"}}}}});
  EXPECT_TRUE(PumpUntil([&] { return !sync.GetModel("Inventory", "u1", "main"); })) << "no data deletes the row";

  // A push that is not a JSON object is passed over with a warning, so that the pushes behind it still arrive.
  for (const char* malformed : {"not json", "[1]", ""}) {
    EXPECT_NO_THROW(Quillbrook::Core::PubSub::PubSubCenter::Publish(
        Quillbrook::Core::Chat::ChatNotificationMessage("quaywright-update", "admin", malformed)));
  }
  EXPECT_EQ(log.Take(Engine::Log::Level::Warning).size(), 3u);
  Push("quaywright-update",
       {{"models", {{{"model", "Inventory"}, {"id", "u1"}, {"sk", "main"}, {"data", {{"ver", 3}}}}}}});
  EXPECT_TRUE(PumpUntil([&] { return sync.GetModel("Inventory", "u1", "main") == R"({"ver":3})"; }));

  // Versions: an older local row, or none, is fetched again; an equal one is not; an unknown model fails.
  sync.SetModelAsync("Inventory", "u1", "main", R"({"ver":4})").Get();
  // The local row is at ver 4. A server version of 4 starts nothing, while 5 starts the fetch
  // action that the map names for the table.
  const auto versions = [](int server) {
    return Engine::Json{
        {"modelVersions", {{{"model", "Inventory"}, {"id", "u1"}, {"sk", "main"}, {"data", {{"ver", server}}}}}}};
  };
  Push("quaywright-update", versions(4));
  EXPECT_TRUE(sender.runs.empty());
  Push("quaywright-update", versions(5));
  EXPECT_THAT(sender.runs, ElementsAre("FetchInventoryAction"));
  // The map has no fetch action for this model, and the error comes out of Push itself.
  EXPECT_THROW(Push("quaywright-update", {{"modelVersions", {{{"model", "Nothing"}, {"id", "u1"}, {"sk", "main"}}}}}),
               Engine::InvalidOperation);
  log.TakeErrors();

  // An overwrite empties the store, fetches everything again and says so.
  sender.rows["FetchInventoryAction"] = {
      {{"model", "Inventory"}, {"id", "u1"}, {"sk", "main"}, {"data", {{"ver", 1}}}}};
  // The prepared answer does not contain this row, so its absence afterwards shows that the store
  // was emptied and not merely written over.
  sync.SetModelAsync("Inventory", "other", "main", R"({"ver":1})").Get();
  bool overwritten = false;
  Listener listener;
  Quillbrook::Core::PubSub::PubSubCenter::Subscribe(&listener, Events::ModelsOverwrittenEvent::TopicName(),
                                                    [&](const auto&) { overwritten = true; });
  Push("quaywright-update",
       {{"action", "_OverwriteModelsAction"}, {"creationTimestamp", "x"}, {"deduplicationId", "0"}});
  EXPECT_TRUE(overwritten);
  EXPECT_FALSE(sync.GetModel("Inventory", "other", "main"));
  EXPECT_EQ(sync.GetModel("Inventory", "u1", "main"), R"({"ver":1})");
}

TEST_F(ModelStore, AFetchUnderWayIsNotStartedTwiceAndAClearDropsItsRows) {
  SynchronizationManager sync(&sender, false);
  sender.held = true;
  sync.StartSynchronization({"FetchInventoryAction"}, FetchMap());
  // The fetch begun by StartSynchronization is still unanswered, so this call joins it instead of
  // sending a second one.
  sync.ResyncAllModelsAsync();
  EXPECT_THAT(sender.runs, ElementsAre("FetchInventoryAction"));

  sync.Clear();
  sender.pending[0].SetResult(
      JsonData(Engine::Json{{"models", {{{"model", "Inventory"}, {"id", "u1"}, {"sk", "main"}, {"data", 1}}}}}));
  // Without this wait the check could pass merely because the late answer had not been handled
  // yet.
  Engine::Pool::WaitUntilIdle(5s);
  EXPECT_FALSE(sync.GetModel("Inventory", "u1", "main")) << "a fetch from before the clear writes nothing";
}

TEST_F(ModelStore, AFetchWaitsForTheActionsOnTheirWayAndGoesAgainIfOneSetOutBeforeItsAnswer) {
  const auto effects = PendingEffects::Make();
  SynchronizationManager sync(&sender, false, effects);
  const auto gems = [](int count) {
    return Engine::Json::array({{{"model", "Inventory"}, {"id", "u1"}, {"sk", "main"}, {"data", {{"gem", count}}}}});
  };

  // An action on its way at the start: the fetch waits for it.
  std::optional<PendingEffects::Hold> action = effects->Begin();
  sender.rows["FetchInventoryAction"] = gems(1);
  sync.StartSynchronization({"FetchInventoryAction"}, FetchMap());
  // The fetch from the start has not been sent yet, and this call waits for that same one: a
  // single run completes both.
  const auto first = sync.ResyncAllModelsAsync();
  EXPECT_TRUE(sender.runs.empty());
  action.reset();
  ASSERT_TRUE(PumpUntil([&] { return first.IsDone(); }));
  EXPECT_THAT(sender.runs, ElementsAre("FetchInventoryAction")) << "the waiting fetch was not started twice";
  EXPECT_EQ(sync.GetModel("Inventory", "u1", "main"), R"({"gem":1})");

  // One that sets out while the server answers: that answer may lack it, so the fetch goes again once it has landed.
  sender.held = true;
  const auto second = sync.ResyncAllModelsAsync();
  // The first pending entry is the run already answered, so the held one is at index 1.
  ASSERT_EQ(sender.pending.size(), 2u);
  // The action sets out between the request and its answer. The answer with gem 0 is therefore
  // thrown away: the row stays at 1 and the task stays open.
  action = effects->Begin();
  sender.pending[1].SetResult(JsonData(Engine::Json{{"models", gems(0)}}));
  Engine::Pool::WaitUntilIdle(5s);
  EXPECT_EQ(sync.GetModel("Inventory", "u1", "main"), R"({"gem":1})");
  EXPECT_FALSE(second.IsDone());
  // The new answer is prepared before the action lands, because landing is what sends the fetch
  // out again. That third run brings gem 2 and completes the task.
  sender.held = false;
  sender.rows["FetchInventoryAction"] = gems(2);
  action.reset();
  ASSERT_TRUE(PumpUntil([&] { return second.IsDone(); }));
  second.Get();
  EXPECT_EQ(sender.runs.size(), 3u);
  EXPECT_EQ(sync.GetModel("Inventory", "u1", "main"), R"({"gem":2})");

  // A fetch that waits is dropped by a clear.
  action = effects->Begin();
  const auto third = sync.ResyncAllModelsAsync();
  // The waiting fetch is given up, yet its task still completes, so nobody waiting on it hangs.
  // The runs stay at 3 after the action lands, and the row is gone because the clear removed it.
  sync.Clear();
  action.reset();
  ASSERT_TRUE(PumpUntil([&] { return third.IsDone(); }));
  Engine::Pool::WaitUntilIdle(5s);
  EXPECT_EQ(sender.runs.size(), 3u);
  EXPECT_FALSE(sync.GetModel("Inventory", "u1", "main"));
}

} // namespace
