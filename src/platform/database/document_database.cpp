/*
 * Keeps JSON documents in SQLite tables, one table a collection, with each document's text beside
 * its integer id. Queries build SQL text with a ? for each value; collections turn it into a
 * prepared statement, bind the values in the same order and parse the rows back into JSON. Every
 * statement holds a share of its connection, so the connection outlives it. The connection's mutex
 * covers preparing, stepping and closing; after a close the database pointer is null, and a later
 * prepare or step throws. Opening checks the file before any collection can use it.
 */
#include "platform/database/document_database.h"

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/scope_exit.h"

#include <sqlite3.h>

#include <cctype>
#include <mutex>

namespace Platform::Database {

namespace {

constexpr std::string_view connectionPrefix = "Filename=";

/// A field as SQL: its value in the stored document. The name is checked, so that it can stand inside the path.
std::string FieldValue(std::string_view field) {
  // The name goes into the SQL text and cannot be bound, so it must be plain: "score_2" passes,
  // while "2nd", "a.b" and an empty name throw. The casts are needed because the character
  // functions are undefined for a negative char.
  const bool plain =
      !field.empty() && !std::isdigit(static_cast<unsigned char>(field.front())) &&
      std::ranges::all_of(field, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  if (!plain) throw Engine::ArgumentError(Engine::Format("\"{0}\" cannot name a field of a document.", field));
  // EnsureIndex and the queries share this expression: SQLite uses an index on an expression only
  // where the query repeats it as the index has it.
  return Engine::Format("json_extract(document, '$.{0}')", field);
}

// A quote inside the name is doubled, so a"b becomes "a""b" and stays one identifier. A zero byte
// would end the SQL text early, so it is refused.
std::string QuotedName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos)
    throw Engine::ArgumentError("A database name cannot hold a zero byte.");
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

} // namespace

struct Connection::Handle {
  // Recursive because Run holds it while it calls Step, and DeleteUnreadable holds it over whole
  // statements that lock it again.
  std::recursive_mutex mutex;
  sqlite3* db = nullptr;
};

/// One prepared statement, finalized when it goes.
struct Cursor::Statement {
  Statement(std::shared_ptr<Connection> connection, std::string_view sql);
  Statement(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement); }

  void Bind(const std::vector<Engine::Json>& values, int first = 1);
  void Bind(int index, const Engine::Json& value);
  /// Whether there is a row.
  bool Step();
  /// The rows that the statement changed.
  int64_t Run();
  Document Row() const;

  [[noreturn]] void Fail(int code) const;

  std::shared_ptr<Connection> connection;
  sqlite3_stmt* statement = nullptr;
};

namespace {

[[noreturn]] void Throw(const std::filesystem::path& path, sqlite3* db, int code) {
  const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  const std::string message = Engine::Format("The database {0} failed: {1}.", path, reason);
  // With extended result codes on, the low byte holds the primary code: SQLITE_CORRUPT_INDEX is
  // 779, and 779 & 0xff gives 11, SQLITE_CORRUPT. Without the mask such damage would come out as a
  // plain DatabaseError.
  const int primary = code & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) throw DamagedDatabase(message);
  throw DatabaseError(message);
}

sqlite3* Live(const Connection& connection, sqlite3* db) {
  if (!db)
    throw Engine::Disposed(Engine::Format("The database {0} was used after it had been closed.", connection.Path()));
  return db;
}

} // namespace

Cursor::Statement::Statement(std::shared_ptr<Connection> connection, std::string_view sql)
    : connection(std::move(connection)) {
  auto& handle = *this->connection->handle;
  const std::lock_guard lock(handle.mutex);
  sqlite3* db = Live(*this->connection, handle.db);
  const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (code != SQLITE_OK) Throw(this->connection->Path(), db, code);
}

void Cursor::Statement::Bind(const std::vector<Engine::Json>& values, int first) {
  for (size_t index = 0; index < values.size(); ++index)
    Bind(first + static_cast<int>(index), values[index]);
}

void Cursor::Statement::Bind(int index, const Engine::Json& value) {
  int code = SQLITE_OK;
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // SQLITE_TRANSIENT makes SQLite copy the text: Upsert binds from a temporary list that is gone
    // before the statement runs.
    code = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX) {
    // This case comes before the integer one, which takes unsigned numbers too:
    // 9223372036854775808 would turn into a negative int64 there. As a double it keeps its size,
    // if not every digit.
    code = sqlite3_bind_double(statement, index, value.get<double>());
  } else if (value.is_number_integer()) {
    code = sqlite3_bind_int64(statement, index, value.get<int64_t>());
  } else if (value.is_number_float()) {
    code = sqlite3_bind_double(statement, index, value.get<double>());
  } else if (value.is_boolean()) {
    // json_extract gives 1 and 0 for true and false, so a flag is bound the same way to compare
    // equal.
    code = sqlite3_bind_int(statement, index, value.get<bool>() ? 1 : 0);
  } else if (value.is_null()) {
    code = sqlite3_bind_null(statement, index);
  } else {
    throw Engine::ArgumentError("A query compares a field with a text, a number, a flag or null only.");
  }
  if (code != SQLITE_OK) Fail(code);
}

bool Cursor::Statement::Step() {
  auto& handle = *connection->handle;
  const std::lock_guard lock(handle.mutex);
  Live(*connection, handle.db);
  const int code = sqlite3_step(statement);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  Fail(code);
}

int64_t Cursor::Statement::Run() {
  auto& handle = *connection->handle;
  const std::lock_guard lock(handle.mutex);
  while (Step()) {
  }
  return sqlite3_changes64(handle.db);
}

// Needs a row from Step and a SELECT with the id first and the text second. The size is asked
// after the text, since fetching the text may convert it and change its length. The text belongs
// to SQLite and lasts only until the next step, so it is parsed at once.
Document Cursor::Statement::Row() const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
  const int size = sqlite3_column_bytes(statement, 1);
  return {.id = sqlite3_column_int64(statement, 0), .fields = Engine::ParseJson(std::string_view(text, size))};
}

void Cursor::Statement::Fail(int code) const {
  Throw(connection->Path(), connection->handle->db, code);
}

// Queries.

Query Query::All() {
  return Query("1", {});
}

Query Query::EQ(std::string_view field, Engine::Json value) {
  // In SQL nothing equals NULL, so = would match no document. json_extract gives NULL for a
  // missing field and for a JSON null alike, so both match.
  if (value.is_null()) return Query(FieldValue(field) + " IS NULL", {});
  return Query(FieldValue(field) + " = ?", {std::move(value)});
}

Query Query::GTE(std::string_view field, Engine::Json value) {
  return Query(FieldValue(field) + " >= ?", {std::move(value)});
}

Query Query::LTE(std::string_view field, Engine::Json value) {
  return Query(FieldValue(field) + " <= ?", {std::move(value)});
}

// The brackets keep each condition whole, and the values are joined in the order of the
// conditions, as each ? takes the next one: EQ("a", 1) with GTE("b", 2) gives two bracketed terms
// and the values 1, 2. An ordering set on a condition is dropped.
Query Query::And(std::vector<Query> conditions) {
  if (conditions.empty()) return All();
  std::string where;
  std::vector<Engine::Json> values;
  for (Query& condition : conditions) {
    where += (where.empty() ? "(" : " AND (") + condition.where + ")";
    std::ranges::move(condition.values, std::back_inserter(values));
  }
  return Query(std::move(where), std::move(values));
}

Query Query::OrderBy(std::string_view field, bool descending) const {
  Query ordered = *this;
  // The trailing comma lets Find put id after it, which settles ties: "json_extract(document,
  // '$.day') DESC, id". A second OrderBy replaces the first.
  ordered.order = FieldValue(field) + (descending ? " DESC" : " ASC") + ", ";
  return ordered;
}

// Collections.

Cursor::Cursor(std::unique_ptr<Statement> statement) : statement(std::move(statement)) {}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

std::optional<Document> Cursor::Next() {
  if (!statement) return std::nullopt;
  if (statement->Step()) return statement->Row();
  // Dropping the statement ends its read of the file, and later calls return nothing; stepping a
  // finished statement again would start it over.
  statement.reset();
  return std::nullopt;
}

// quoted is made from the member, as the parameter has been moved from by then; this relies on
// name being declared before quoted.
Collection::Collection(std::shared_ptr<Connection> connection, std::string name)
    : connection(std::move(connection)), name(std::move(name)), quoted(QuotedName(this->name)) {
  Cursor::Statement(
      this->connection,
      Engine::Format("CREATE TABLE IF NOT EXISTS {0} (id INTEGER PRIMARY KEY, document TEXT NOT NULL)", quoted))
      .Run();
}

void Collection::EnsureIndex(std::string_view field, bool unique) {
  // A field has no '/', so the name says which collection, field and kind it is for.
  const std::string index = QuotedName(Engine::Format("{0}/{1}/{2}", name, field, unique ? "unique" : "index"));
  // Two documents with the same value make a unique index fail to build, and that throws.
  // Documents without the field do not clash, since SQLite treats NULLs in a unique index as
  // distinct.
  Cursor::Statement(connection, Engine::Format("CREATE {0}INDEX IF NOT EXISTS {1} ON {2} ({3})",
                                               unique ? "UNIQUE " : "", index, quoted, FieldValue(field)))
      .Run();
}

std::optional<Document> Collection::FindOne(const Query& query) const {
  auto found = Find(query, 0, 1);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

bool Collection::Exists(const Query& query) const {
  Cursor::Statement statement(connection,
                              Engine::Format("SELECT EXISTS (SELECT 1 FROM {0} WHERE {1})", quoted, query.where));
  statement.Bind(query.values);
  statement.Step();
  return sqlite3_column_int(statement.statement, 0) != 0;
}

int64_t Collection::Count() const {
  Cursor::Statement statement(connection, Engine::Format("SELECT COUNT(*) FROM {0}", quoted));
  statement.Step();
  return sqlite3_column_int64(statement.statement, 0);
}

std::vector<Document> Collection::Find(const Query& query, int64_t skip, int64_t limit) const {
  // SQLite reads a negative LIMIT as no limit at all, so without this line -1 would return every
  // match.
  if (limit < 0) return {};
  Cursor::Statement statement(connection, Engine::Format("SELECT id, document FROM {0} WHERE {1} ORDER BY {2}id "
                                                         "LIMIT ? OFFSET ?",
                                                         quoted, query.where, query.order));
  statement.Bind(query.values);
  // The limit and the offset follow the condition's own parameters: with two values they are
  // parameters 3 and 4.
  const int next = static_cast<int>(query.values.size()) + 1;
  statement.Bind(next, limit);
  statement.Bind(next + 1, std::max<int64_t>(skip, 0));
  std::vector<Document> documents;
  while (statement.Step())
    documents.push_back(statement.Row());
  return documents;
}

Cursor Collection::FindAll() const {
  return Cursor(std::make_unique<Cursor::Statement>(
      connection, Engine::Format("SELECT id, document FROM {0} ORDER BY id", quoted)));
}

std::vector<std::pair<DocumentId, std::string>> Collection::DeleteUnreadable() {
  // The database's own check decides what its field functions refuse; the parser's, what a read refuses.
  std::vector<std::pair<DocumentId, std::string>> unreadable;
  {
    // The walk ends with its block, so it is not still reading when the indexes are dropped below,
    // which SQLite refuses during a read.
    Cursor::Statement statement(
        connection, Engine::Format("SELECT id, document, json_valid(document) FROM {0} ORDER BY id", quoted));
    while (statement.Step()) {
      const DocumentId id = sqlite3_column_int64(statement.statement, 0);
      if (sqlite3_column_int(statement.statement, 2) == 0) {
        unreadable.emplace_back(id, "its text is not JSON.");
        continue;
      }
      try {
        if (!statement.Row().fields.is_object()) unreadable.emplace_back(id, "its text is not a JSON object.");
      } catch (const Engine::FormatError& error) {
        unreadable.emplace_back(id, error.what());
      }
    }
  }
  if (unreadable.empty()) return unreadable;

  // An index on a field reads the field of the row that it lets go, and fails on a text that is not JSON: the
  // collection's indexes are dropped for the deletion and made again after it, all or nothing.
  const std::lock_guard lock(connection->handle->mutex);
  // The lock taken above keeps other threads' statements on this connection out of the savepoint,
  // where a rollback would undo them too.
  Cursor::Statement(connection, "SAVEPOINT DeleteUnreadable").Run();
  try {
    std::vector<std::pair<std::string, std::string>> indexes;
    {
      Cursor::Statement statement(connection, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                              "tbl_name = ? AND sql IS NOT NULL");
      statement.Bind(1, name);
      while (statement.Step()) {
        // Only a text that makes an index is run again from the file: a damaged file can bring no other statement.
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(statement.statement, 1));
        if (!sql.starts_with("CREATE INDEX ") && !sql.starts_with("CREATE UNIQUE INDEX ")) continue;
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement.statement, 0)),
                             std::move(sql));
      }
    }
    for (const auto& index : indexes)
      Cursor::Statement(connection, "DROP INDEX " + QuotedName(index.first)).Run();
    for (const auto& row : unreadable)
      Delete(row.first);
    for (const auto& index : indexes)
      Cursor::Statement(connection, index.second).Run();
    Cursor::Statement(connection, "RELEASE DeleteUnreadable").Run();
  } catch (...) {
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow to end it;
    // then the error goes on to the caller.
    Cursor::Statement(connection, "ROLLBACK TO DeleteUnreadable").Run();
    Cursor::Statement(connection, "RELEASE DeleteUnreadable").Run();
    throw;
  }
  return unreadable;
}

void Collection::Upsert(DocumentId id, const Engine::Json& fields) {
  Cursor::Statement statement(connection, Engine::Format("INSERT INTO {0} (id, document) VALUES (?, ?) "
                                                         "ON CONFLICT (id) DO UPDATE SET document = excluded.document",
                                                         quoted));
  statement.Bind({id, Engine::WriteJson(fields)});
  statement.Run();
}

bool Collection::Delete(DocumentId id) {
  Cursor::Statement statement(connection, Engine::Format("DELETE FROM {0} WHERE id = ?", quoted));
  statement.Bind({id});
  return statement.Run() > 0;
}

int64_t Collection::DeleteMany(const Query& query) {
  Cursor::Statement statement(connection, Engine::Format("DELETE FROM {0} WHERE {1}", quoted, query.where));
  statement.Bind(query.values);
  return statement.Run();
}

// COALESCE covers the empty collection, where MAX is NULL: the first id is 1, and with 3 and 7
// stored the next is 8. Nothing is reserved, so a second call before the Upsert gives the same id.
DocumentId Collection::NewId() const {
  Cursor::Statement statement(connection, Engine::Format("SELECT COALESCE(MAX(id), 0) + 1 FROM {0}", quoted));
  statement.Step();
  return sqlite3_column_int64(statement.statement, 0);
}

// Connections.

Connection::Connection(std::filesystem::path path) : path(std::move(path)), handle(std::make_unique<Handle>()) {}

Connection::~Connection() {
  Close();
}

std::shared_ptr<Connection> Connection::Open(std::string_view connectionString) {
  if (!connectionString.starts_with(connectionPrefix) || connectionString.size() == connectionPrefix.size()) {
    throw Engine::ArgumentError(
        Engine::Format("A database is opened with \"{0}\" and the file's path, not with \"{1}\".", connectionPrefix,
                       connectionString));
  }
  const std::filesystem::path file(connectionString.substr(connectionPrefix.size()));
  std::error_code reportedByTheOpen;
  std::filesystem::create_directories(file.parent_path(), reportedByTheOpen);

  std::shared_ptr<Connection> connection(new Connection(file));
  sqlite3*& db = connection->handle->db;
  const int code =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (code != SQLITE_OK) {
    // SQLite can return a handle even when the open fails. The reason is copied from it before it
    // is closed, and null is left behind for the destructor.
    const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close_v2(std::exchange(db, nullptr));
    throw DatabaseError(Engine::Format("Could not open the database {0}: {1}.", file, reason));
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);

  {
    // A file that is not a database fails its first statement; one that is damaged inside fails the check.
    Cursor::Statement check(connection, "PRAGMA quick_check(1)");
    // The check has a block of its own so that it is finalized before journal_mode, as SQLite does
    // not switch to WAL while another statement reads.
    if (!check.Step()) throw DamagedDatabase(Engine::Format("The database {0} could not be checked.", file));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.statement, 0));
    if (std::string_view(verdict ? verdict : "") != "ok") {
      throw DamagedDatabase(Engine::Format("The database {0} is damaged: {1}.", file, verdict ? verdict : ""));
    }
  }
  // A commit goes to a write-ahead log and waits for no flush to the disk: it outlives the process at once, and a
  // power cut can lose only the last commits, never the file. A rollback journal would flush four times a commit.
  Cursor::Statement(connection, "PRAGMA journal_mode=WAL").Run();
  Cursor::Statement(connection, "PRAGMA synchronous=NORMAL").Run();
  return connection;
}

Collection Connection::GetCollection(std::string_view name) {
  return Collection(shared_from_this(), std::string(name));
}

// May be called twice: the exchange leaves null, and sqlite3_close_v2 does nothing with null. The
// null is also what makes later statements throw Disposed.
void Connection::Close() {
  const std::lock_guard lock(handle->mutex);
  // Statements of cursors still alive keep the file open until they go.
  sqlite3_close_v2(std::exchange(handle->db, nullptr));
}

bool Connection::IsOpen() const {
  const std::lock_guard lock(handle->mutex);
  return handle->db != nullptr;
}

// Files.

std::vector<std::filesystem::path> SideFiles(const std::filesystem::path& file) {
  return {file.string() + "-journal", file.string() + "-wal", file.string() + "-shm"};
}

// The side files go first: if one cannot be removed, the throw leaves the database file in place,
// not a log without its database. A file that does not exist is no error.
void DeleteFiles(const std::filesystem::path& file) {
  for (const auto& side : SideFiles(file))
    std::filesystem::remove(side);
  std::filesystem::remove(file);
}

std::filesystem::path MoveAside(const std::filesystem::path& file) {
  // The new name is settled first, since SQLite finds a log only under its database's name plus
  // the suffix.
  const std::filesystem::path aside = Engine::Files::MoveAside(file);
  // The write-ahead log and the journal go with the copy: they hold commits and pages that the file alone lacks. One
  // that cannot be moved must still not meet the fresh database that takes the file's place.
  const auto sides = SideFiles(file), asideSides = SideFiles(aside);
  for (size_t index = 0; index < sides.size(); ++index) {
    std::error_code failed;
    if (!std::filesystem::exists(sides[index], failed)) continue;
    std::filesystem::rename(sides[index], asideSides[index], failed);
    if (failed) std::filesystem::remove(sides[index]);
  }
  return aside;
}

} // namespace Platform::Database
