/*
 * Checks batching alone, with a recorder in place of the real sender, and then how pending actions
 * are numbered, serialized and filtered. The batching test reads the recorder after each step, so
 * its expected list grows from one check to the next. The last test writes rows straight into the
 * database file before a store opens it.
 */
#include "store/facade/action_batcher.h"
#include "store/facade/qw_configs.h"
#include "store/facade/store_fixture.h"

namespace {

using namespace Quillbrook::Core::Quaywright;
using namespace std::chrono_literals;
using testing::ElementsAre;

/// Records each batch as "action:count".
class Recorder : public IBatchedActionSender {
public:
  // The returned task is already complete and holds no results, so the batcher has no answer to
  // wait for.
  Engine::Task<std::optional<ActionResults>> SendActionAsync(const ActionBatcher*, std::string action,
                                                             std::vector<Engine::Json> inputs, std::string,
                                                             bool) override {
    sent.push_back(action + ":" + std::to_string(inputs.size()));
    Engine::TaskSource<std::optional<ActionResults>> done;
    done.SetResult(std::nullopt);
    return done.GetTask();
  }
  std::vector<std::string> sent;
};

using Batcher = Testing::StoreTest;

TEST_F(Batcher, SendsABatchWhenFullWhenAnotherActionComesOrWhenItsTimeIsUp) {
  Recorder recorder;
  ActionBatcher batcher(&recorder, 10, 1);
  const Engine::Json input = Engine::Json::object();

  // The first input sets the batch size to 2, so the second one fills the batch and it goes at
  // once as A:2.
  batcher.DoAction("A", input, 2, 2);
  batcher.DoAction("A", input, 9, 0); // does not change the open batch's size or interval
  EXPECT_THAT(recorder.sent, ElementsAre("A:2"));

  batcher.DoAction("A", input, 3, 1);
  batcher.DoAction("B", input, 3, 1);
  EXPECT_THAT(recorder.sent, ElementsAre("A:2", "A:1")) << "B's first input sends A's batch";
  EXPECT_EQ(batcher.ActionsCount(), 1);

  // B's timer sends it; A's earlier timers find their batches gone.
  EXPECT_TRUE(PumpUntil([&] { return recorder.sent.size() == 3; }, 5s));
  EXPECT_THAT(recorder.sent, ElementsAre("A:2", "A:1", "B:1"));
  // The predicate never holds, so this pumps for the full 1.2 seconds. Together with B's interval
  // of 1 second that passes the 2 seconds of A's first batch, whose late timer would show up as a
  // fourth entry.
  PumpUntil([] { return false; }, 1200ms);
  EXPECT_EQ(recorder.sent.size(), 3u);

  // A size or an interval of 0 sends every input at once.
  batcher.DoAction("C", input, 0, 5);
  batcher.DoAction("C", input, 5, 0);
  EXPECT_THAT(recorder.sent, ElementsAre("A:2", "A:1", "B:1", "C:1", "C:1"));

  EXPECT_THROW(batcher.DoAction("", input), Engine::InvalidOperation);
  EXPECT_THROW(ActionBatcher(nullptr, 1, 1), Engine::InvalidOperation);
}

TEST_F(Batcher, PendingActionsAreNumberedWithinTheirMillisecond) {
  const int64_t epoch = 1714558830456; // 2024-05-01T10:20:30.456Z
  // The number restarts at 0 in the next millisecond. Order pads it to four digits so that text
  // sorts as numbers do: 0002 comes before 0010, while a plain 10 would sort before 2.
  const PendingAction first("A", {}, "t1", epoch), second("A", {}, "t1", epoch), next("A", {}, "t1", epoch + 1);
  EXPECT_EQ(*first.Key, "2024-05-01T10:20:30.456Z/0");
  EXPECT_EQ(*second.Key, "2024-05-01T10:20:30.456Z/1");
  EXPECT_EQ(second.Order, "2024-05-01T10:20:30.456Z-0001");
  EXPECT_EQ(*next.Key, "2024-05-01T10:20:30.457Z/0");
  EXPECT_FALSE(first.IsValid()) << "older than seven days";
  // Null members are left out at every depth, so a disappears and b keeps only d.
  EXPECT_EQ(PendingAction::SerializeInput(Engine::Json{{"a", nullptr}, {"b", {{"c", nullptr}, {"d", 1}}}}),
            R"({"b":{"d":1}})");
  EXPECT_THROW(PendingAction::GetActionId("", "0"), Engine::InvalidOperation);
}

TEST_F(Batcher, StaleRowsAndRowsOfAnotherPlayerAreDroppedAtStart) {
  GoOnline(false);
  {
    // The inner scope closes this connection before the store opens.
    Quillbrook::Core::DB::DataBase db(folder.Path() / "GameState.db");
    auto table = db.OpenTable<PendingAction>("PendingAction");
    // Each row has its own reason to go: this one names player t1 but has an old timestamp, the
    // other is given no timestamp but names another player.
    PendingAction stale("ChangeNameAction", {Engine::Json{{"name", "Old"}}}, "t1", 1714558830456);
    PendingAction other("ChangeNameAction", {Engine::Json{{"name", "Them"}}}, "someone");
    table.Upsert(stale);
    table.Upsert(other);
  }
  Open();
  EXPECT_EQ(RowsOf("ChangeNameAction"), 0u);
}

} // namespace
