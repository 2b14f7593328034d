#include "engine/async/pool.h"
#include "engine/core/text.h"
#include "store/facade/action_queue.h"
#include "store/runtime/model_update_message.h"
#include "store_fixture.h"

namespace {

using namespace Quillbrook::Core::Quaywright;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

/// Hears of one row's changes, on the main thread.
class Observer : public IDataObserver {
public:
  void DidUpdateModel(const std::string& model, const Engine::Json& key, const std::optional<JsonData>& data) override {
    EXPECT_TRUE(Engine::MainThread::IsCurrent());
    models.push_back(model);
    keys.push_back(key);
    rows.push_back(data);
  }

  std::vector<std::string> models;
  std::vector<Engine::Json> keys;
  std::vector<std::optional<JsonData>> rows;
};

using Store = Testing::StoreTest;

int Items(DataManager& store, const std::string& uid, const std::string& item) {
  const auto row = store.GetModel("Inventory", Engine::Json{{"uid", uid}});
  if (!row) return 0;
  return (*row)["items"]->Token().value(item, 0);
}

TEST_F(Store, OfflineAnActionRunsHereAndRecordsNothing) {
  DataManager& store = Open();
  Observer observer;
  EXPECT_FALSE(store.AddDataObserver(&observer, "Inventory", std::nullopt));

  const auto result = store.DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 5}}}});
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["items"]->Token()["gem"], 5);
  EXPECT_EQ(store.QueuedActionsCount(), 0);
  EXPECT_EQ(Items(store, "t1", "gem"), 5);

  // The change reached the observer on the main thread, with the default key, before the call returned.
  ASSERT_EQ(observer.rows.size(), 1u);
  EXPECT_EQ(observer.models[0], "Inventory");
  EXPECT_EQ(observer.keys[0], (Engine::Json{{"uid", "t1"}}));
  EXPECT_EQ((*observer.rows[0])["items"]->Token()["gem"], 5);

  // A server-seeded action draws its seeds from the scripts offline.
  store.DoAction("DrawRandomRewardAction", Engine::Json{{"amount", 3}});
  EXPECT_EQ(Items(store, "t1", "a") + Items(store, "t1", "b") + Items(store, "t1", "c"), 3);

  // The rows outlive the store.
  Close();
  EXPECT_EQ(Items(Open(), "t1", "gem"), 5);
}

TEST_F(Store, RefusesMissingArguments) {
  DataManager& store = Open();
  Observer observer;
  const auto message = [](auto call) {
    try {
      call();
    } catch (const Engine::InvalidOperation& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { store.DoAction("", std::nullopt); }), "Arguments must be non-null");
  EXPECT_EQ(message([&] { store.DoAction("LevelUpAction", std::nullopt, 2, 2); }), "Arguments must be non-null");
  EXPECT_EQ(message([&] { store.DoAction("LevelUpAction", Engine::Json::object(), -1, 2); }),
            "BatchSize and batchInterval must be non-negative");
  EXPECT_EQ(message([&] { store.AddDataObserver(nullptr, "Inventory", std::nullopt); }), "Arguments must be non-null");
  EXPECT_EQ(message([&] { store.GetModel("", std::nullopt); }), "Arguments must be non-null");
  // The configuration holds while the store lives.
  EXPECT_EQ(message([&] { QWConfigs::DebugPort = 9229; }), "Config must be set before it's used");
}

TEST_F(Store, AScriptErrorIsLoggedWithItsStackAndGivesNothing) {
  DataManager& store = Open();
  EXPECT_FALSE(store.DoAction("AddItemsAction", Engine::Json{{"items", "lots"}}));
  const auto errors = log.TakeErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_THAT(errors[0], HasSubstr("AddItemsAction needs \"items\""));
  EXPECT_THAT(errors[0], HasSubstr("@QWScripts/actions/inventory:"));
}

TEST_F(Store, BatchedInputsGoAsOneActionAheadOfADirectOne) {
  DataManager& store = Open();
  store.DoAction("LevelUpAction", Engine::Json::object(), 2, 2);
  EXPECT_EQ(store.BatchedActionsCount(), 1);
  store.DoAction("LevelUpAction", Engine::Json::object(), 2, 2);
  EXPECT_EQ(store.BatchedActionsCount(), 0);
  EXPECT_EQ((*store.GetModel("PlayerProfile", std::nullopt))["level"]->Token(), 3) << "a new player is at level 1";

  // A direct action sends the open batch first; the batch's timer then finds it gone.
  store.DoAction("LevelUpAction", Engine::Json::object(), 5, 1);
  store.DoAction("ChangeNameAction", Engine::Json{{"name", "Wren"}});
  const auto profile = *store.GetModel("PlayerProfile", std::nullopt);
  EXPECT_EQ(profile["level"]->Token(), 4);
  EXPECT_EQ(profile["displayName"]->Token(), "Wren");

  // One input alone goes when its interval has passed, on the main thread.
  store.DoAction("LevelUpAction", Engine::Json::object(), 5, 1);
  EXPECT_TRUE(PumpUntil([&] { return store.BatchedActionsCount() == 0; }, 5s));
  EXPECT_EQ((*store.GetModel("PlayerProfile", std::nullopt))["level"]->Token(), 5);
}

TEST_F(Store, OnlineAnOrdinaryActionReturnsBeforeTheServerHasIt) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  runner->Hold("AddItemsAction");
  const auto result = store.DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 2}}}});
  ASSERT_TRUE(result);
  EXPECT_EQ(Items(store, uid, "gem"), 2);
  EXPECT_EQ(RowsOf("AddItemsAction"), 1u) << "the row stays until the server has the action";
  runner->Release();
  EXPECT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  EXPECT_THAT(runner->Actions(), testing::Contains("AddItemsAction"));
  const auto call = runner->Calls().back();
  EXPECT_EQ(call.uid, uid);
  EXPECT_THAT(call.inputs, ElementsAre(R"({"items":{"gem":2}})"));
}

TEST_F(Store, OnlineASeededActionRunsWithTheServersSeedAndAReadOnlyOneTakesItsAnswer) {
  GoOnline();
  DataManager& store = Open();
  const auto drawn = store.DoAction("DrawRandomRewardAction", Engine::Json{{"amount", 4}});
  ASSERT_TRUE(drawn);
  int total = 0;
  for (const auto& [item, count] : (*drawn)["items"]->Token().items())
    total += count.get<int>();
  EXPECT_EQ(total, 4);

  // A read-only action goes out at once, past an ordered one that waits to be sent again, and answers from the
  // server.
  Settle();
  runner->Fail("AddItemsAction", 3); // the client's own retries keep it away for seconds
  store.DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 1}}}});
  const auto answer = store.DoAction("FetchInventoryAction", std::nullopt);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["answered"]->Token(), true);
  EXPECT_EQ(RowsOf("AddItemsAction"), 1u);
  Settle();
}

TEST_F(Store, AServerOnlyActionNeedsTheAsynchronousCallAndEndsWithItsPush) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  const size_t before = runner->Calls().size();
  try {
    store.DoAction("ServerOnlyTestAction", std::nullopt);
    ADD_FAILURE() << "a server-only action ran through the blocking call";
  } catch (const Engine::Error& error) {
    EXPECT_STREQ(error.what(), "Action ServerOnlyTestAction returns results asynchronously, use DoActionAsync");
  }
  EXPECT_EQ(store.QueuedActionsCount(), 0);

  // While the server holds the action, its row gives the key that the push names.
  runner->Hold("ServerOnlyTestAction");
  const auto run = store.DoActionAsync("ServerOnlyTestAction", std::nullopt);
  ASSERT_TRUE(runner->WaitForCalls(before + 1));
  const auto rows = PendingRows();
  ASSERT_EQ(rows.size(), 1u);
  const auto parts = Engine::Text::Split(*rows[0].Key, '/');
  runner->Release();
  EXPECT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  EXPECT_FALSE(run.IsDone()) << "it waits for the push";

  Observer subscriber;
  int rejections = 0;
  Quillbrook::Core::PubSub::PubSubCenter::Subscribe(&subscriber, ActionRejectedEvent::TopicName(),
                                                    [&](const auto&) { ++rejections; });
  const Engine::Json push = {
      {"creationTimestamp", parts[0]}, {"deduplicationId", parts[1]}, {"results", {{{"result", R"({"won":7})"}}}}};
  Push("quaywright-update", push);
  ASSERT_TRUE(run.WaitFor(10s));
  ASSERT_TRUE(run.Get());
  EXPECT_EQ((*run.Get())["won"]->Token(), 7);
  // A second push for it changes nothing; a failure push for no waiting action is still announced.
  Push("quaywright-update", push);
  Push("quaywright-failure", {{"creationTimestamp", "2024-01-01T00:00:00.000Z"}, {"deduplicationId", "9"}});
  EXPECT_EQ(rejections, 1);
}

TEST_F(Store, AtDisposalACallWaitingForItsPushIsCancelled) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  const auto run = store.DoActionAsync("ServerOnlyTestAction", std::nullopt);
  EXPECT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  Close();
  ASSERT_TRUE(run.WaitFor(10s));
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(run.Failure()));
}

TEST_F(Store, ARejectedActionFailsItsCallAndKeepsItsRow) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  backend->FailNext("/quaywright/doActions", 404);
  try {
    store.DoAction("DrawRandomRewardAction", Engine::Json{{"amount", 1}});
    ADD_FAILURE() << "a rejected action succeeded";
  } catch (const Orvel::Runtime::OrvelServiceException& error) {
    EXPECT_EQ(error.StatusCode(), 404);
  }
  EXPECT_EQ(RowsOf("DrawRandomRewardAction"), 1u);
}

// A successful answer without its list of results is no answer: the action is sent again, and runs with the seeds of
// the answer that has them.
TEST_F(Store, AnAnswerWithoutItsResultsIsSentAgain) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  backend->AnswerNext("/quaywright/doActions", 200, "{}", 2);
  const auto drawn = store.DoAction("DrawRandomRewardAction", Engine::Json{{"amount", 4}});
  ASSERT_TRUE(drawn);
  int total = 0;
  for (const auto& [item, count] : (*drawn)["items"]->Token().items())
    total += count.get<int>();
  EXPECT_EQ(total, 4);
  EXPECT_THAT(runner->Actions(), testing::Contains("DrawRandomRewardAction")) << "the third sending reached it";
  EXPECT_EQ(store.QueuedActionsCount(), 0);
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty()) << "two such failures are counted, not logged";
}

TEST_F(Store, BeforeTheFirstLoginABlockingCallGivesUpWaitingAndTheActionGoesOutLater) {
  GoOnline(false);
  BlockingActionWait = 300ms;
  DataManager& store = Open();
  try {
    store.DoAction("DrawRandomRewardAction", Engine::Json{{"amount", 2}});
    ADD_FAILURE() << "the action did not wait for the server";
  } catch (const Engine::TimeoutError& error) {
    EXPECT_THAT(error.what(), HasSubstr("DrawRandomRewardAction is still pending"));
  }
  EXPECT_EQ(RowsOf("DrawRandomRewardAction"), 1u);

  // Once the account is there, the action goes out, and its local run follows with the server's seeds.
  LogIn();
  EXPECT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  EXPECT_TRUE(PumpUntil([&] {
    const auto row = store.GetModel("Inventory", Engine::Json{{"uid", uid}});
    return row.has_value();
  }));
  EXPECT_THAT(runner->Actions(), testing::Contains("DrawRandomRewardAction"));
}

TEST_F(Store, ActionsLeftByADeadNetworkGoOutInOrderAtTheNextStart) {
  GoOnline();
  backend.reset(); // its accounts stay in its folder
  {
    DataManager& store = Open();
    for (const char* name : {"Ann", "Bea", "Cat"})
      store.DoAction("ChangeNameAction", Engine::Json{{"name", name}});
    EXPECT_EQ(RowsOf("ChangeNameAction"), 3u);
    Close();
  }
  EXPECT_TRUE(runner->Actions().empty());

  GoOnline(false);
  DataManager& store = Open();
  Settle();
  std::vector<std::string> names;
  for (const auto& call : runner->Calls()) {
    if (call.action == "ChangeNameAction") names.push_back(call.inputs.at(0));
  }
  EXPECT_THAT(names, ElementsAre(R"({"name":"Ann"})", R"({"name":"Bea"})", R"({"name":"Cat"})"));
  EXPECT_EQ((*store.GetModel("PlayerProfile", std::nullopt))["displayName"]->Token(), "Cat");
}

/// A row of a table as damage inside a sound file can leave it: a field of the wrong type.
struct DamagedRow : Quillbrook::Core::DB::Model {
  using Model::Model;

  static void Describe(Quillbrook::Core::DB::Fields<DamagedRow>& fields) { fields.Field("Epoch", &DamagedRow::Epoch); }

  std::string Epoch = "soon";
};

TEST_F(Store, AnActionRowThatCannotBeReadIsDeletedAndTheOthersGoOutAtTheNextStart) {
  GoOnline();
  backend.reset();
  Open();
  for (const char* name : {"Ann", "Bea"})
    store->DoAction("ChangeNameAction", Engine::Json{{"name", name}});
  Close();
  {
    Quillbrook::Core::DB::DataBase db(folder.Path() / "GameState.db");
    DamagedRow damaged("x");
    db.OpenTable<DamagedRow>("PendingAction").Upsert(damaged);
  }

  GoOnline(false);
  Open();
  Settle();
  std::vector<std::string> names;
  for (const auto& call : runner->Calls()) {
    if (call.action == "ChangeNameAction") names.push_back(call.inputs.at(0));
  }
  EXPECT_THAT(names, ElementsAre(R"({"name":"Ann"})", R"({"name":"Bea"})"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              testing::Contains(HasSubstr(R"(The row "x" of the table "PendingAction" cannot be read and is deleted: )"
                                          R"(The stored field "Epoch" cannot be read)")));
  // The start's fetches wait for the actions left from the last run, and may be queued only once those are gone.
  EXPECT_TRUE(PumpUntil([&] { return PendingRows().empty(); }));
}

// A database whose header asks for a newer writer opens for reading only: every write fails, as on a full disk.
TEST_F(Store, AnActionWhoseRowCannotBeWrittenIsSentAllTheSame) {
  GoOnline();
  Open();
  Settle();
  Close();
  {
    std::fstream file(folder.Path() / "GameState.db", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put('\x03');
  }
  Open();
  try {
    store->DoAction("ChangeNameAction", Engine::Json{{"name", "Ann"}});
  } catch (const std::exception&) {
    // Its local run cannot write its row either; the send is what is under test.
  }
  EXPECT_TRUE(PumpUntil([&] { return testing::Value(runner->Actions(), testing::Contains("ChangeNameAction")); }));
  EXPECT_THAT(log.TakeErrors(),
              testing::Contains(HasSubstr("The action ChangeNameAction cannot be kept, so it is lost if the game ends "
                                          "before the server has it: ")));
}

} // namespace

namespace {

TEST_F(Store, ManyThreadsShareOneStoreAndItIsDisposedWhileActionsAreUnderWay) {
  GoOnline();
  DataManager& store = Open();
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        store.DoActionAsync("AddItemsAction", Engine::Json{{"items", {{"gem", 1}}}}).Get();
        store.GetModel("Inventory", Engine::Json{{"uid", uid}});
      }
    });
  }
  for (int i = 0; i < 10; ++i)
    store.DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 1}}}}, 3, 1);
  for (std::thread& thread : threads)
    thread.join();
  store.DoAction("ChangeNameAction", Engine::Json{{"name", "Last"}}); // sends the open batch first
  EXPECT_EQ(Items(store, uid, "gem"), 50);

  // Seeded actions wait for the server, which the disposal cuts short.
  backend->FailNext("/quaywright/doActions", 503, 1000);
  std::vector<Engine::Task<std::optional<JsonData>>> waiting;
  for (int i = 0; i < 5; ++i)
    waiting.push_back(store.DoActionAsync("DrawRandomRewardAction", Engine::Json{{"amount", 1}}));
  Close();
  for (const auto& task : waiting) {
    ASSERT_TRUE(task.WaitFor(10s));
    EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(task.Failure()));
  }
}

} // namespace

namespace {

TEST_F(Store, AClearCancelsTheActionsWaitingInLineAndLetsTheOneInFlightGoOn) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  backend->FailNext("/quaywright/doActions", 503, 2);
  const auto inFlight = store.DoActionAsync("DrawRandomRewardAction", Engine::Json{{"amount", 1}});
  const auto waiting = store.DoActionAsync("DrawRandomRewardAction", Engine::Json{{"amount", 2}});
  PumpUntil([] { return false; }, 300ms); // the first is refused once, and waits to try again
  store.Clear();
  ASSERT_TRUE(waiting.WaitFor(10s));
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(waiting.Failure()));
  ASSERT_TRUE(inFlight.WaitFor(10s));
  ASSERT_TRUE(inFlight.Get());
  EXPECT_EQ((*inFlight.Get())["items"]->Size(), 1);
  EXPECT_EQ(store.QueuedActionsCount(), 0);
}

} // namespace

namespace {

TEST_F(Store, ADirectActionGoesAndRunsEvenWhenTheBatchSentAheadOfItFails) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  // Online, an action that the scripts do not know has no kind, and fails before anything is sent.
  store.DoAction("NoSuchAction", Engine::Json::object(), 10, 60);
  store.DoAction("ChangeNameAction", Engine::Json{{"name", "Wren"}});
  EXPECT_EQ((*store.GetModel("PlayerProfile", std::nullopt))["displayName"]->Token(), "Wren");
  EXPECT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }));
  EXPECT_THAT(runner->Actions(), testing::Contains("ChangeNameAction"));
  EXPECT_THAT(runner->Actions(), testing::Not(testing::Contains("NoSuchAction")));
  const auto errors = log.TakeErrors();
  EXPECT_THAT(errors,
              testing::Contains(testing::AllOf(HasSubstr("batch sent ahead of the action ChangeNameAction failed"),
                                               HasSubstr("NoSuchAction"))));
}

TEST_F(Store, AFollowUpThatWaitsForTheServerHoldsNoThread) {
  GoOnline();
  DataManager& store = Open();
  Settle();
  backend->FailNext("/quaywright/doActions", 503, 1000);
  store.DoAction("FollowUpTestAction", Engine::Json{{"amount", 3}});
  ASSERT_TRUE(PumpUntil([&] { return RowsOf("DrawRandomRewardAction") == 1; }));
  EXPECT_TRUE(Engine::Pool::WaitUntilIdle(2s)) << "the follow-up waits for the server on no thread";

  // Once the server answers, the follow-up runs here with its seed.
  backend->FailNext("/quaywright/doActions", 503, 1);
  ASSERT_TRUE(PumpUntil([&] { return store.QueuedActionsCount() == 0; }, 30s));
  EXPECT_THAT(runner->Actions(), testing::Contains("DrawRandomRewardAction"));
  EXPECT_TRUE(PumpUntil([&] { return Items(store, uid, "a") + Items(store, uid, "b") + Items(store, uid, "c") == 3; }));
  log.TakeErrors();
}

} // namespace
