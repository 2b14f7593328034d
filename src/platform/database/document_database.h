#pragma once

#include "engine/core/errors.h"
#include "engine/core/json.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// An embedded document database on SQLite: one file a connection, collections of JSON documents, each under a
/// 64-bit id, with indexes on their fields. Names of collections and fields come from callers: collections are quoted,
/// field names must be plain identifiers, and every value is bound, so no name or value can change a statement.
namespace Platform::Database {

using DocumentId = int64_t;

/// The database refused an operation, or its file is unusable.
struct DatabaseError : Engine::IoError {
  using IoError::IoError;
};

/// The file is not a database, or is damaged.
struct DamagedDatabase : DatabaseError {
  using DatabaseError::DatabaseError;
};

struct Document {
  DocumentId id = 0;
  /// A JSON object.
  Engine::Json fields;
};

/// Which documents an operation is about, and in what order: a condition on fields, then an optional ordering.
/// Throws `ArgumentError` for a field name that is not made of letters, digits and underscores.
class Query {
public:
  /// Every document, in ascending id.
  static Query All();
  /// The field equals the value; a null value matches a missing field.
  static Query EQ(std::string_view field, Engine::Json value);
  /// The field is at least, or at most, the value. Numbers compare as numbers, texts byte by byte, and a number is
  /// below any text.
  static Query GTE(std::string_view field, Engine::Json value);
  static Query LTE(std::string_view field, Engine::Json value);
  /// Every condition holds.
  static Query And(std::vector<Query> conditions);

  /// The same documents ordered by a field; a document without the field comes before any that has it.
  Query OrderBy(std::string_view field, bool descending = false) const;

private:
  friend class Collection;

  Query(std::string where, std::vector<Engine::Json> values) : where(std::move(where)), values(std::move(values)) {}

  std::string where;
  std::vector<Engine::Json> values;
  std::string order;
};

class Connection;

/// Walks the documents of a query one by one. It reads from the file as it goes; finish it or drop it promptly.
class Cursor {
public:
  Cursor(Cursor&&) noexcept;
  Cursor& operator=(Cursor&&) noexcept;
  ~Cursor();

  /// The next document, or nothing at the end.
  std::optional<Document> Next();

private:
  friend class Collection;
  friend class Connection;
  struct Statement;

  explicit Cursor(std::unique_ptr<Statement> statement);

  std::unique_ptr<Statement> statement;
};

/// A named set of documents in one database file.
class Collection {
public:
  const std::string& Name() const { return name; }

  void EnsureIndex(std::string_view field, bool unique);

  std::optional<Document> FindOne(const Query& query) const;
  bool Exists(const Query& query) const;
  int64_t Count() const;
  /// At most `limit` documents after the first `skip`; a negative limit has none.
  std::vector<Document> Find(const Query& query, int64_t skip = 0, int64_t limit = INT64_MAX) const;
  Cursor FindAll() const;
  /// Deletes the documents whose stored text is no JSON object, as damage to the file leaves them, and gives each
  /// one's id with why: no query can order them by a field or read them.
  std::vector<std::pair<DocumentId, std::string>> DeleteUnreadable();

  /// Inserts the document under the id, or replaces the one there.
  void Upsert(DocumentId id, const Engine::Json& fields);
  /// Whether there was a document with that id.
  bool Delete(DocumentId id);
  /// How many documents were deleted.
  int64_t DeleteMany(const Query& query);

  /// An id that no document of the collection has.
  DocumentId NewId() const;

private:
  friend class Connection;

  Collection(std::shared_ptr<Connection> connection, std::string name);

  std::shared_ptr<Connection> connection;
  std::string name;
  std::string quoted;
};

/// One open database file. Safe on any thread; each call is one statement.
class Connection : public std::enable_shared_from_this<Connection> {
public:
  /// Opens "Filename=" followed by the file's path, making the file if it is missing. Throws `DamagedDatabase` if the
  /// file is there but is no database or fails its check, and `DatabaseError` if it cannot be opened.
  static std::shared_ptr<Connection> Open(std::string_view connectionString);

  Connection(const Connection&) = delete;
  ~Connection();

  const std::filesystem::path& Path() const { return path; }

  /// The collection, made if it is missing.
  Collection GetCollection(std::string_view name);

  /// Closes the file. Using the connection afterwards throws `Engine::Disposed`.
  void Close();
  bool IsOpen() const;

private:
  friend class Collection;
  friend class Cursor;
  struct Handle;

  explicit Connection(std::filesystem::path path);

  std::filesystem::path path;
  std::unique_ptr<Handle> handle;
};

/// The files that SQLite keeps beside a database file.
std::vector<std::filesystem::path> SideFiles(const std::filesystem::path& file);

/// Deletes a database file and its side files, where they exist.
void DeleteFiles(const std::filesystem::path& file);

/// Renames a database file that cannot be used so that a fresh one can take its place, and deletes its side files,
/// which belong to it alone. Returns the new name.
std::filesystem::path MoveAside(const std::filesystem::path& file);

} // namespace Platform::Database
