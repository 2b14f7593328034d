/*
 * Tests a document store kept in a single database file: queries, replacement, indexes, names,
 * cursors and the handling of damaged files. The fixture opens a new database for each test and
 * fills one collection with four documents, whose missing or differing fields decide the expected
 * results. The last test works on files directly, moving a damaged database aside and opening a
 * new one in its place.
 */
#include "engine/core/files.h"
#include "platform/database/document_database.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using namespace Platform::Database;
using Engine::Json;
using testing::ElementsAre;

// Keeps the order of the documents, so a comparison with ElementsAre checks the sorting as well as
// the selection.
std::vector<DocumentId> Ids(const std::vector<Document>& documents) {
  std::vector<DocumentId> ids;
  for (const Document& document : documents)
    ids.push_back(document.id);
  return ids;
}

struct DocumentDatabase : testing::Test {
  // The members are initialised in this order and each needs the one before it: the connection
  // opens a file in the folder, and the collection comes from the connection.
  Testing::TemporaryFolder folder;
  std::shared_ptr<Connection> connection = Connection::Open("Filename=" + (folder.Path() / "Test.db").string());
  Collection messages = connection->GetCollection("messages-user 1");

  void SetUp() override {
    messages.Upsert(1, {{"Key", "a"}, {"CreatedAt", 100}, {"ChannelUrl", "harbour"}});
    messages.Upsert(2, {{"Key", "b"}, {"CreatedAt", 300}, {"ChannelUrl", "harbour"}});
    messages.Upsert(3, {{"Key", "c"}, {"CreatedAt", 200}, {"ChannelUrl", "market"}});
    // This document has no CreatedAt, which the tests of ordering and of null rely on.
    messages.Upsert(4, {{"Key", "d"}, {"ChannelUrl", "harbour"}});
  }
};

TEST_F(DocumentDatabase, QueriesCompareBoundValuesAndOrder) {
  const Query harbour = Query::EQ("ChannelUrl", "harbour");
  EXPECT_THAT(Ids(messages.Find(harbour)), ElementsAre(1, 2, 4));
  // Document 1, at 100, lies on the inclusive lower bound. Document 2 is too late at 300, 3
  // belongs to another channel, and 4 has no time to compare.
  EXPECT_THAT(Ids(messages.Find(Query::And({harbour, Query::GTE("CreatedAt", 100), Query::LTE("CreatedAt", 250)}))),
              ElementsAre(1));
  EXPECT_THAT(Ids(messages.Find(harbour.OrderBy("CreatedAt", true))), ElementsAre(2, 1, 4));
  EXPECT_THAT(Ids(messages.Find(Query::All().OrderBy("CreatedAt"))), ElementsAre(4, 1, 3, 2))
      << "a missing value comes first";
  // Skips one document and takes two, in the order of their ids.
  EXPECT_THAT(Ids(messages.Find(Query::All(), 1, 2)), ElementsAre(2, 3));
  EXPECT_THAT(Ids(messages.Find(Query::EQ("CreatedAt", nullptr))), ElementsAre(4));
  EXPECT_TRUE(messages.Exists(Query::EQ("Key", "c")));
  // The quotes stay part of the value compared; read as part of the condition, they would match
  // every document.
  EXPECT_FALSE(messages.Exists(Query::EQ("Key", "c' OR '1'='1")));
  EXPECT_EQ(messages.Count(), 4);
  // The new id is one above the highest in use.
  EXPECT_EQ(messages.NewId(), 5);
}

TEST_F(DocumentDatabase, UpsertReplacesAndDeleteRemoves) {
  messages.Upsert(2, {{"Key", "b"}, {"CreatedAt", 301}});
  EXPECT_EQ(messages.FindOne(Query::EQ("Key", "b"))->fields["CreatedAt"], 301);
  EXPECT_TRUE(messages.Delete(2));
  EXPECT_FALSE(messages.Delete(2));
  // Document 2 is already gone, so only 1 and 4 still match.
  EXPECT_EQ(messages.DeleteMany(Query::EQ("ChannelUrl", "harbour")), 2);
  EXPECT_THAT(Ids(messages.Find(Query::All())), ElementsAre(3));
}

TEST_F(DocumentDatabase, AUniqueIndexRefusesASecondDocumentWithTheSameValue) {
  messages.EnsureIndex("Key", true);
  messages.EnsureIndex("CreatedAt", false);
  // Asking again for an index that exists is accepted.
  messages.EnsureIndex("Key", true);
  // Document 1 already holds the key "a". The insert fails instead of replacing it, and the count
  // stays at four.
  EXPECT_THROW(messages.Upsert(9, {{"Key", "a"}}), DatabaseError);
  EXPECT_EQ(messages.Count(), 4);
}

TEST_F(DocumentDatabase, NamesCannotChangeAStatement) {
  // The quote in this name would close a quoted identifier and let the rest run as a statement
  // that drops the fixture's collection.
  Collection hostile = connection->GetCollection("x\"; DROP TABLE \"messages-user 1\"; --");
  hostile.Upsert(1, {{"Key", "k"}});
  hostile.EnsureIndex("Key", true);
  EXPECT_EQ(hostile.Count(), 1);
  EXPECT_EQ(messages.Count(), 4);

  for (const char* field : {"Key') OR 1 --", "a.b", "", "1st", "$"})
    EXPECT_THROW(Query::EQ(field, 1), Engine::ArgumentError) << field;
  // The explicit length keeps the zero byte in the name, which would otherwise end at "a".
  EXPECT_THROW(connection->GetCollection(std::string("a\0b", 3)), Engine::ArgumentError);
}

TEST_F(DocumentDatabase, ACursorWalksEveryDocumentAndAClosedConnectionRefusesWork) {
  Cursor cursor = messages.FindAll();
  std::vector<DocumentId> ids;
  while (auto document = cursor.Next())
    ids.push_back(document->id);
  EXPECT_THAT(ids, ElementsAre(1, 2, 3, 4));

  // This cursor is opened before the connection closes, so it shows that work already begun is
  // refused as well as new calls.
  Cursor pending = messages.FindAll();
  connection->Close();
  EXPECT_FALSE(connection->IsOpen());
  EXPECT_THROW(pending.Next(), Engine::Disposed);
  EXPECT_THROW(messages.Count(), Engine::Disposed);
}

TEST(DocumentDatabaseFiles, AFileThatIsNoDatabaseIsReportedDamaged) {
  const Testing::TemporaryFolder folder;
  const auto file = folder.Write("Chat.db", std::string(4096, 'x'));
  EXPECT_THROW(Connection::Open("Filename=" + file.string()), DamagedDatabase);
  // A bare path without "Filename=" is an error of the caller, not a damaged file.
  EXPECT_THROW(Connection::Open(file.string()), Engine::ArgumentError);

  // The side files hold what the file alone lacks, and go with it.
  folder.Write("Chat.db-journal", "left over");
  folder.Write("Chat.db-wal", "commits not yet in the file");
  const auto aside = MoveAside(file);
  EXPECT_TRUE(std::filesystem::exists(aside));
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  EXPECT_EQ(Engine::Files::Read(aside.string() + "-wal"), "commits not yet in the file");
  EXPECT_TRUE(std::filesystem::exists(aside.string() + "-journal"));
  // The old path is free again, so opening it creates an empty database. The temporary connection
  // and collection end with this statement, before the files are deleted.
  EXPECT_EQ(Connection::Open("Filename=" + file.string())->GetCollection("fresh").Count(), 0);

  DeleteFiles(file);
  EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
