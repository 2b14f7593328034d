#include "sdk/clients/quaywright/quaywright_client.h"
#include "store/facade/snapshots_manager.h"
#include "store/runtime/model_update_message.h"
#include "store_fixture.h"

namespace {

using namespace Quillbrook::Core::Quaywright;
using namespace std::chrono_literals;
using Snapshots = Testing::StoreTest;

template <class T>
T Await(const Engine::Task<T>& task) {
  EXPECT_TRUE(Testing::StoreTest::PumpUntil([&] { return task.IsDone(); }));
  return task.Get();
}

TEST_F(Snapshots, OfflineASnapshotCarriesEveryRowAndLoadingItOverwritesTheStore) {
  GoOnline();
  QWConfigs::Version = ""; // the store offline, the backend there for the snapshots
  DataManager& store = Open();
  store.DoAction("ChangeNameAction", Engine::Json{{"name", "Wren"}});
  store.DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 4}}}});

  SnapshotsManager snapshots(store);
  Await(snapshots.UpsertSnapshotAsync("before-boss"));
  const auto listed = Await(snapshots.ListSnapshotsAsync("before", std::nullopt));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Name, "before-boss");

  store.DoAction("ChangeNameAction", Engine::Json{{"name", "Other"}});
  store.DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 10}}}});

  bool overwritten = false;
  struct Listener : Engine::Tracked {
  } listener;
  Quillbrook::Core::PubSub::PubSubCenter::Subscribe(&listener, Events::ModelsOverwrittenEvent::TopicName(),
                                                    [&](const auto&) { overwritten = true; });
  Await(snapshots.LoadSnapshotAsync("before-boss"));
  EXPECT_TRUE(overwritten);
  EXPECT_EQ((*store.GetModel("PlayerProfile", std::nullopt))["displayName"]->Token(), "Wren");
  EXPECT_EQ((*store.GetModel("Inventory", std::nullopt))["items"]->Token()["gem"], 4);

  Await(snapshots.DeleteSnapshotAsync("before-boss"));
  EXPECT_TRUE(Await(snapshots.ListSnapshotsAsync("before", std::nullopt)).empty());
  // A failed request is logged and ends quietly.
  Await(snapshots.LoadSnapshotAsync("before-boss"));
  EXPECT_EQ(log.TakeErrors().size(), 1u);
}

// Rows that the scripts cannot read leave the saved snapshot as it was, rather than replacing it with an empty one.
TEST_F(Snapshots, OfflineASaveWhoseRowsCannotBeReadFailsAndKeepsTheSnapshotThere) {
  GoOnline();
  QWConfigs::Version = "";
  DataManager& store = Open();
  store.DoAction("ChangeNameAction", Engine::Json{{"name", "Wren"}});
  SnapshotsManager snapshots(store);
  Await(snapshots.UpsertSnapshotAsync("keep"));

  // A row of the index of characters that is no list breaks the scripts' reading of every row. A push of an action
  // made now plants it, since nothing came after that action.
  const PendingAction planted("PlantedAction", {}, uid);
  Push(
      "quaywright-update",
      {{"creationTimestamp", planted.CreationTimestamp()},
       {"deduplicationId", planted.DeduplicationId()},
       {"models", {{{"model", "CharacterStateIndex"}, {"id", uid}, {"sk", "main"}, {"data", {{"characterIDs", 5}}}}}}});
  ASSERT_TRUE(PumpUntil([&] { return store.GetModel("CharacterStateIndex", Engine::Json{{"uid", uid}}).has_value(); }));

  const auto saved = snapshots.UpsertSnapshotAsync("keep");
  EXPECT_TRUE(PumpUntil([&] { return saved.IsDone(); }));
  EXPECT_THROW(saved.Get(), Engine::Error);
  log.TakeErrors();

  Orvel::Quaywright::Model::DescribeSnapshotRequest describe;
  describe.Payload.emplace().Name = "keep";
  const auto client = std::make_shared<Orvel::Quaywright::OrvelQuaywrightClient>();
  const auto kept = Await(client->DescribeSnapshotAsync(describe));
  client->Dispose();
  EXPECT_FALSE(kept->Models.empty());
}

} // namespace
