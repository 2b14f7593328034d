/*
 * Exercises typed tables over SQLite by writing records and reading them back through the same
 * handle or another one on the same file. A record type names its stored fields in Describe, and
 * writing, reading and querying work from that description. The fixture points the application's
 * data path at a temporary folder, so a bare name such as "Chat.db" lands there. One test closes
 * the database, changes bytes in the file and opens it again, so there the order of Dispose, edit
 * and reopen matters.
 */
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "framework/core/persistent_dictionary.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <thread>

namespace {

using namespace Quillbrook::Core::DB;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Order, Data and Note are described and so stored. NotStored is left out of Describe, which lets
// a test see it come back as its default.
struct PendingAction : Model {
  PendingAction() = default;
  PendingAction(std::string key, int order, std::string data = {}) : Model(std::move(key)), Order(order), Data(data) {}

  static void Describe(Fields<PendingAction>& fields) {
    fields.Field("Order", &PendingAction::Order)
        .Field("Data", &PendingAction::Data)
        .Field("Note", &PendingAction::Note);
  }

  int Order = 0;
  std::string Data;
  std::optional<std::string> Note;
  int NotStored = 0;
};

/// A record that extends another keeps the fields of both.
struct BatchedAction : PendingAction {
  // Naming Order here is what stores it, although the base type describes it too. Data is not
  // named, so a BatchedAction comes back with it empty.
  static void Describe(Fields<BatchedAction>& fields) {
    fields.Field("Order", &BatchedAction::Order).Field("Batch", &BatchedAction::Batch);
  }

  std::vector<std::string> Batch;
};

std::vector<std::string> Keys(const std::vector<PendingAction>& actions) {
  std::vector<std::string> keys;
  for (const PendingAction& action : actions)
    keys.push_back(*action.Key);
  return keys;
}

struct Tables : testing::Test {
  Testing::TemporaryFolder folder;

  void SetUp() override { Engine::Application::Configure({.dataPath = folder.Path()}); }
};

TEST_F(Tables, HandlesOnOneFileShareAConnectionThatClosesWithTheLast) {
  DataBase relative("Chat.db");
  DataBase full(folder.Path() / "Chat.db");
  DataTable<PendingAction> table = relative.OpenTable<PendingAction>();
  EXPECT_EQ(table.Name(), "PendingAction");
  PendingAction first("first", 1);
  table.Upsert(first);
  EXPECT_EQ(full.OpenTable<PendingAction>().Count(), 1) << "the same connection sees the row at once";

  // The second call must do nothing: if it lowered the shared count again, the connection would
  // close while "full" still uses it and Count below would throw.
  relative.Dispose();
  relative.Dispose();
  EXPECT_EQ(table.Count(), 1) << "a second dispose of one handle leaves the other's count alone";
  full.Dispose();
  // The table does not keep the connection open by itself; once the last handle is gone its calls
  // throw.
  EXPECT_THROW(table.Count(), Engine::Disposed);

  DataBase again("Chat.db");
  EXPECT_EQ(again.OpenTable<PendingAction>().Get("first")->Order, 1);
}

TEST_F(Tables, UpsertKeepsOneRecordAKeyAndStoresOnlyDescribedFields) {
  DataBase db("GameState.db");
  auto table = db.OpenTable<PendingAction>("actions");
  PendingAction stored("a", 1, "one");
  stored.NotStored = 7;
  table.Upsert(stored);
  // Upsert writes the row's id back into the record it is given, so the argument must be a
  // modifiable object.
  ASSERT_TRUE(stored.Id);

  PendingAction replacement("a", 2, "two");
  table.Upsert(replacement);
  EXPECT_EQ(replacement.Id, stored.Id);
  EXPECT_EQ(table.Count(), 1);
  const auto read = table.Get("a");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Order, 2);
  EXPECT_EQ(read->Data, "two");
  EXPECT_EQ(read->Note, std::nullopt);
  EXPECT_EQ(read->NotStored, 0);

  PendingAction other("b", 3);
  other.Note = "";
  table.Upsert(other);
  EXPECT_NE(other.Id, stored.Id);
  EXPECT_EQ(table.Get("b")->Note, "") << "absent differs from empty";
  EXPECT_EQ(table.Get("missing"), std::nullopt);

  // The id points at row "b" while the key belongs to row "a". The update goes by the id and would
  // give two rows the key "a", which the index refuses, so row "b" keeps its Order of 3.
  PendingAction thief("a", 9);
  thief.Id = other.Id;
  EXPECT_THROW(table.Upsert(thief), Platform::Database::DatabaseError) << "the unique index on the key";
  EXPECT_EQ(table.Get("b")->Order, 3);
}

TEST_F(Tables, ARecordThatExtendsAnotherStoresTheFieldsItNames) {
  DataBase db("GameState.db");
  auto table = db.OpenTable<BatchedAction>();
  BatchedAction batch;
  batch.Key = "batch";
  batch.Order = 4;
  batch.Data = "not named";
  batch.Batch = {"a", "b"};
  table.Upsert(batch);
  const auto read = table.Get("batch");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Order, 4);
  EXPECT_EQ(read->Data, "");
  EXPECT_THAT(read->Batch, ElementsAre("a", "b"));
}

TEST_F(Tables, DeleteByIdOrByKey) {
  DataBase db("GameState.db");
  auto table = db.OpenTable<PendingAction>();
  // Elements of an initializer list are const, and Upsert needs to write the id, so the loop takes
  // copies.
  for (PendingAction action : {PendingAction("a", 1), PendingAction("b", 2), PendingAction("c", 3)})
    table.Upsert(action);

  EXPECT_TRUE(table.Delete(PendingAction("a", 0))) << "no id: by key";
  EXPECT_FALSE(table.Delete("a"));
  EXPECT_FALSE(table.Delete("unknown"));
  EXPECT_TRUE(table.Delete("b"));
  EXPECT_FALSE(table.Exists("b"));
  EXPECT_TRUE(table.Exists("c"));
  table.DeleteAll();
  EXPECT_EQ(table.Count(), 0);
}

TEST_F(Tables, ListsInStoredOrderByAFieldAndByQuery) {
  DataBase db("GameState.db");
  auto table = db.OpenTable<PendingAction>();
  for (int index = 0; index < 25; ++index) {
    // Since 7 and 25 share no factor, the orders are 0 to 24 with no repeats, but in another
    // sequence than the keys: index 4 gives 28 % 25 = 3. A listing by Order therefore cannot be
    // mistaken for one in stored order.
    PendingAction action(Engine::Format("k{0:02}", index), (index * 7) % 25);
    table.Upsert(action);
  }

  std::vector<std::string> walked;
  for (const PendingAction& action : table.List())
    walked.push_back(*action.Key);
  EXPECT_EQ(walked.size(), 25u);
  EXPECT_EQ(walked.front(), "k00");
  EXPECT_EQ(walked.back(), "k24");

  const auto ascending = table.List("Order");
  for (size_t index = 0; index < ascending.size(); ++index)
    EXPECT_EQ(ascending[index].Order, static_cast<int>(index));
  EXPECT_EQ(table.List("Order", true).front().Order, 24);

  // A query without a limit of its own stops at 20 rows, so 5 of the 25 are left out, while List
  // returns them all.
  EXPECT_EQ(table.RunQuery(Query::All()).size(), 20u);
  // Both bounds are inclusive. Order 3 comes from index 4, order 4 from index 22 (154 % 25) and
  // order 5 from index 15 (105 % 25).
  EXPECT_THAT(Keys(table.RunQuery(Query::And({Query::GTE("Order", 3), Query::LTE("Order", 5)}).OrderBy("Order"))),
              ElementsAre("k04", "k22", "k15"));
}

/// A row of the same table written with fields of other types, as damage inside a sound file leaves it.
struct DamagedRow : Model {
  using Model::Model;

  static void Describe(Fields<DamagedRow>& fields) { fields.Field("Order", &DamagedRow::Order); }

  std::string Order = "soon";
};

TEST_F(Tables, AWalkOverDamagedRowsDeletesThoseThatCannotBeReadAndKeepsTheRest) {
  Testing::LogCapture log;
  DataBase db("GameState.db");
  auto table = db.OpenTable<PendingAction>();
  // Two tables over one name give the same stored rows two shapes: this one writes rows that the
  // other cannot read.
  auto damaged = db.OpenTable<DamagedRow>("PendingAction");
  for (int order : {3, 1, 2}) {
    PendingAction action(Engine::Format("k{0}", order), order);
    table.Upsert(action);
    DamagedRow row(Engine::Format("bad{0}", order));
    damaged.Upsert(row);
  }
  DamagedRow keyless;
  damaged.Upsert(keyless);
  // The plain listing throws at an unreadable row and deletes nothing, so the rows are still there
  // for the deleting walk.
  EXPECT_THROW(table.List("Order"), Engine::FormatError);

  EXPECT_THAT(Keys(table.ListDeletingUnreadable("Order")), ElementsAre("k1", "k2", "k3"));
  const auto warnings = log.Take(Engine::Log::Level::Warning);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_THAT(warnings[0], HasSubstr(R"(The row "bad3" of the table "PendingAction" cannot be read and is deleted: )"
                                     R"(The stored field "Order" cannot be read)"));
  EXPECT_THAT(warnings[3], HasSubstr(R"(The row with id )"));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_THAT(Keys(table.List("Order")), ElementsAre("k1", "k2", "k3"));
}

/// Adds a row whose text is JSON of another shape than an object, which the database stores.
void WriteRawRow(const std::filesystem::path& file, const std::string& text) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // The row goes in past the table class, which writes its records as JSON objects.
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO PendingAction (document) VALUES (?)", -1, &statement, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
  // The statement must go first, since sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(Tables, AWalkOverRowsThatHoldNoJsonObjectDeletesThemAndKeepsTheRest) {
  const std::filesystem::path file = folder.Path() / "GameState.db";
  {
    DataBase db("GameState.db");
    auto table = db.OpenTable<PendingAction>();
    for (int order : {2, 1}) {
      PendingAction action(Engine::Format("k{0}", order), order);
      table.Upsert(action);
    }
    PendingAction cut("cut", 3, "@@@@@@@@");
    table.Upsert(cut);
    db.Dispose();
  }
  // Damage inside the file leaves the row's text cut short; the database never stores such a text itself.
  std::string bytes = *Engine::Files::Read(file);
  const size_t damaged = bytes.find("@@@@@@@@\"");
  ASSERT_NE(damaged, std::string::npos);
  // Ten bytes replace ten: the eight marks, the closing quote and the byte after it. The string
  // loses its end, so the text no longer parses, while the equal length keeps the rest of the file
  // in place.
  bytes.replace(damaged, 10, "@@@@@@@@@@");
  Engine::Files::Replace(file, bytes);
  for (const std::string text : {"[1, 2]", "7"})
    WriteRawRow(file, text);

  Testing::LogCapture log;
  DataBase db("GameState.db");
  auto table = db.OpenTable<PendingAction>();
  EXPECT_THAT(Keys(table.ListDeletingUnreadable("Order")), ElementsAre("k1", "k2"));
  const auto warnings = log.Take(Engine::Log::Level::Warning);
  ASSERT_EQ(warnings.size(), 3u);
  // The rows went in as k2, k1 and cut, so the cut one has id 3. Its key cannot be read from
  // broken text, which is why the warning gives the id.
  EXPECT_THAT(warnings[0], HasSubstr(R"(The row with id 3 of the table "PendingAction" cannot be read and is deleted: )"
                                     "its text is not JSON."));
  EXPECT_THAT(warnings[1], HasSubstr("its text is not a JSON object."));
  EXPECT_EQ(table.Count(), 2);
  EXPECT_THAT(Keys(table.List("Order")), ElementsAre("k1", "k2"));
}

TEST_F(Tables, AWalkHoldsTheLockOnlyWhileItRuns) {
  DataBase db("GameState.db");
  auto table = db.OpenTable<PendingAction>();
  for (PendingAction action : {PendingAction("a", 1), PendingAction("b", 2)})
    table.Upsert(action);

  std::atomic<bool> walking = true;
  // Declared outside the block because its destructor joins: joined inside, while the walk holds
  // the lock, it would wait for a thread that itself waits for the walk.
  std::jthread other;
  {
    auto rows = table.List();
    auto row = rows.begin();
    EXPECT_EQ(*row->Key, "a");
    other = std::jthread([&] {
      PendingAction action("c", 3);
      table.Upsert(action);
      EXPECT_FALSE(walking) << "another thread waits for the walk";
    });
    EXPECT_EQ(table.Count(), 2) << "the walking thread may use the tables";
    // Has to be cleared before the block ends. The lock is released there, and the other thread
    // may read the flag at once.
    walking = false;
  }
  other.join();
  EXPECT_EQ(table.Count(), 3);
}

TEST_F(Tables, ADamagedFileIsMovedAsideAndAFreshOneOpened) {
  Testing::LogCapture log;
  folder.Write("PendingDataLogs.db", std::string(8192, '\x7f'));
  DataBase db("PendingDataLogs.db");
  EXPECT_EQ(db.OpenTable<PendingAction>().Count(), 0);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("PendingDataLogs.db.damaged")));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "PendingDataLogs.db.damaged"));
}

TEST_F(Tables, DeletingAFileTakesItsSideFiles) {
  folder.Write("Chat.db", "");
  folder.Write("Chat.db-journal", "");
  DataBase::DeleteDBFile("Chat.db");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Chat.db"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Chat.db-journal"));
}

TEST_F(Tables, TablesOfOneFileServeManyThreads) {
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
      threads.emplace_back([thread] {
        DataBase db("GameState.db");
        // Threads 0 and 2 share the table "even" and threads 1 and 3 share "odd", so writers meet
        // within a table as well as within the file.
        auto table = db.OpenTable<PendingAction>(thread % 2 ? "odd" : "even");
        for (int index = 0; index < 50; ++index) {
          PendingAction action(Engine::Format("{0}-{1}", thread, index), index);
          table.Upsert(action);
          // Indexes 0, 5 and so on up to 45 are deleted again, 10 of the 50, so each of the four
          // threads leaves 40 rows and the total is 160.
          if (index % 5 == 0) table.Delete(action);
          for (const PendingAction& row : table.List())
            EXPECT_TRUE(row.Key);
        }
      });
    }
  }
  DataBase db("GameState.db");
  EXPECT_EQ(db.OpenTable<PendingAction>("odd").Count() + db.OpenTable<PendingAction>("even").Count(), 160);
}

TEST_F(Tables, ADictionaryRowWithoutAValueCountsButReadsAsMissing) {
  PersistentDictionary<Engine::Json> logs("PendingDataLogs.db", "Logs");
  logs.Add("empty", std::nullopt);
  EXPECT_EQ(logs.Count(), 1);
  EXPECT_TRUE(logs.ContainsKey("empty"));
  EXPECT_EQ(logs.TryGetValue("empty"), std::nullopt);
  EXPECT_THROW(logs.Get("empty"), KeyNotFound);
  EXPECT_THROW(logs.Get("never"), KeyNotFound);
  EXPECT_THROW(logs.Set("empty", std::nullopt), Engine::InvalidOperation);
}

TEST_F(Tables, ADictionaryKeepsOneRowAKeyAndSnapshotsItsItems) {
  PersistentDictionary<int> models("GameState.db", "models");
  models.Set("gold", 1);
  models.Set("gold", 2);
  models.Add("gems", 5);
  EXPECT_EQ(models.Count(), 2);
  EXPECT_EQ(models.Get("gold"), 2);
  EXPECT_TRUE(models.Contains({"gems", 5}));
  EXPECT_FALSE(models.Contains({"gems", 6}));
  EXPECT_THAT(models.Keys(), ElementsAre("gold", "gems"));
  EXPECT_THAT(models.Values(), ElementsAre(2, 5));

  // Items copies the rows out, so removing "gold" afterwards leaves the size at 2.
  const auto items = models.Items();
  models.Remove("gold");
  EXPECT_EQ(items.size(), 2u);
  EXPECT_FALSE(models.Remove("gold"));
  models.Clear();
  EXPECT_EQ(models.Count(), 0);
  EXPECT_THAT(models.Keys(), IsEmpty());

  models.Dispose();
  PersistentDictionary<int> reopened("GameState.db", "models");
  reopened.Set("lives", 3);
  reopened.Dispose();
  EXPECT_EQ(PersistentDictionary<int>("GameState.db", "models").Get("lives"), 3);
}

} // namespace
