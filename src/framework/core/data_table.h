#pragma once

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "framework/core/model.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillbrook::Core::DB {

using Query = Platform::Database::Query;

namespace Internal {

/// One open file, shared by every handle and table on it. Its lock is taken by every table operation, and may be
/// taken again by the same thread.
struct SharedConnection {
  explicit SharedConnection(std::shared_ptr<Platform::Database::Connection> connection)
      : connection(std::move(connection)) {}

  std::shared_ptr<Platform::Database::Connection> connection;
  std::recursive_mutex mutex;
};

} // namespace Internal

/// A table of records with a unique key. Every operation holds the lock of the file's connection, so the tables of
/// one file may be used from any thread.
template <class T>
class DataTable {
  static_assert(std::derived_from<T, Model>, "the records of a table derive from Model");

public:
  /// Every record, read as the walk goes. The walk holds the connection's lock from its first step to its end, so
  /// walk to the end or let it go promptly, and on one thread.
  class Rows {
  public:
    struct End {};

    class Iterator {
    public:
      const T& operator*() const { return *rows->current; }
      const T* operator->() const { return &*rows->current; }
      Iterator& operator++() {
        rows->Advance();
        return *this;
      }
      bool operator==(End) const { return !rows->current; }

    private:
      friend class Rows;
      explicit Iterator(Rows* rows) : rows(rows) {}
      Rows* rows;
    };

    Iterator begin() {
      if (!started) {
        started = true;
        lock = std::unique_lock(db->mutex);
        cursor.emplace(collection.FindAll());
        Advance();
      }
      return Iterator(this);
    }
    End end() const { return {}; }

  private:
    friend class DataTable;

    Rows(std::shared_ptr<Internal::SharedConnection> db, Platform::Database::Collection collection)
        : db(std::move(db)), collection(std::move(collection)) {}

    void Advance() {
      std::optional<Platform::Database::Document> document = cursor ? cursor->Next() : std::nullopt;
      if (document) {
        current = FromDocument(*document);
      } else {
        current.reset();
        cursor.reset();
        if (lock.owns_lock()) lock.unlock();
      }
    }

    std::shared_ptr<Internal::SharedConnection> db;
    Platform::Database::Collection collection;
    bool started = false;
    std::unique_lock<std::recursive_mutex> lock;
    std::optional<Platform::Database::Cursor> cursor;
    std::optional<T> current;
  };

  const std::string& Name() const { return _collection.Name(); }

  /// Adds an index on a field that is often looked for.
  void EnsureIndex(std::string_view field) {
    const std::lock_guard lock(_db->mutex);
    _collection.EnsureIndex(field, false);
  }

  std::optional<T> Get(std::optional<std::string_view> key) const {
    const std::lock_guard lock(_db->mutex);
    const auto document = _collection.FindOne(ByKey(key));
    if (!document) return std::nullopt;
    return FromDocument(*document);
  }

  /// Stores the record. One without an id takes that of the stored record with its key, or a new one, and keeps it.
  /// Throws `DatabaseError` for a key that another id holds.
  void Upsert(T& model) {
    const std::lock_guard lock(_db->mutex);
    if (!model.Id) {
      const std::optional<T> stored = Get(model.Key);
      model.Id = stored ? *stored->Id : _collection.NewId();
    }
    Engine::Json document = Engine::Json::object();
    document["Key"] = model.Key ? Engine::Json(*model.Key) : Engine::Json(nullptr);
    FieldsOf<T>().Write(model, document);
    _collection.Upsert(*model.Id, document);
  }

  /// Whether a record was deleted.
  bool Delete(std::string_view key) {
    const std::lock_guard lock(_db->mutex);
    const std::optional<T> stored = Get(key);
    return stored && Delete(*stored);
  }

  /// Deletes by id, or by key when the record has no id.
  bool Delete(const T& model) {
    const std::lock_guard lock(_db->mutex);
    if (model.Id) return _collection.Delete(*model.Id);
    const std::optional<T> stored = Get(model.Key);
    return stored && _collection.Delete(*stored->Id);
  }

  int32_t Count() const {
    const std::lock_guard lock(_db->mutex);
    return static_cast<int32_t>(_collection.Count());
  }

  bool Exists(std::string_view key) const {
    const std::lock_guard lock(_db->mutex);
    return _collection.Exists(ByKey(key));
  }

  void DeleteAll() {
    const std::lock_guard lock(_db->mutex);
    _collection.DeleteMany(Query::All());
  }

  /// Every record, in the order in which they were first stored.
  Rows List() const { return Rows(_db, _collection); }

  /// Every record, ordered by a stored field: numbers as numbers, texts byte by byte, a missing value first.
  std::vector<T> List(std::string_view orderBy, bool descending = false) const {
    return Read(Query::All().OrderBy(orderBy, descending), INT64_MAX);
  }

  /// Every record ordered by a stored field, as `List` orders them, from a table whose rows may be damaged: a row that
  /// cannot be read as a record is deleted, with a warning that names the table and the row, and the walk goes on.
  std::vector<T> ListDeletingUnreadable(std::string_view orderBy, bool descending = false) {
    const std::lock_guard lock(_db->mutex);
    // A row that holds no JSON object would fail the ordering itself, so those go before the walk.
    for (const auto& [id, reason] : _collection.DeleteUnreadable())
      Engine::Log::Warning("The row with id {0} of the table \"{1}\" cannot be read and is deleted: {2}", id, Name(),
                           reason);
    std::vector<T> models;
    for (const Platform::Database::Document& document :
         _collection.Find(Query::All().OrderBy(orderBy, descending), 0, INT64_MAX)) {
      try {
        models.push_back(FromDocument(document));
      } catch (const Engine::FormatError& error) {
        // A text key names the row; without one, its id does.
        const auto key = document.fields.find("Key");
        const std::string row = key != document.fields.end() && key->is_string()
                                    ? Engine::Format("\"{0}\"", key->template get<std::string>())
                                    : Engine::Format("with id {0}", document.id);
        Engine::Log::Warning("The row {0} of the table \"{1}\" cannot be read and is deleted: {2}", row, Name(),
                             std::string(error.what()));
        _collection.Delete(document.id);
      }
    }
    return models;
  }

  /// At most `limit` records that match the query.
  std::vector<T> RunQuery(const Query& query, int32_t limit = 20) const { return Read(query, limit); }

private:
  friend class DataBase;

  DataTable(std::shared_ptr<Internal::SharedConnection> db, std::optional<std::string> tableName)
      : _db(std::move(db)), _collection(Open(*_db, tableName ? *tableName : Engine::ShortTypeName(typeid(T)))) {}

  static Platform::Database::Collection Open(Internal::SharedConnection& db, const std::string& name) {
    const std::lock_guard lock(db.mutex);
    Platform::Database::Collection collection = db.connection->GetCollection(name);
    collection.EnsureIndex("Key", true);
    return collection;
  }

  static Query ByKey(std::optional<std::string_view> key) {
    return Query::EQ("Key", key ? Engine::Json(*key) : Engine::Json(nullptr));
  }

  static T FromDocument(const Platform::Database::Document& document) {
    T model;
    model.Id = document.id;
    if (const auto key = document.fields.find("Key"); key != document.fields.end() && key->is_string())
      model.Key = key->template get<std::string>();
    FieldsOf<T>().Read(document.fields, model);
    return model;
  }

  std::vector<T> Read(const Query& query, int64_t limit) const {
    const std::lock_guard lock(_db->mutex);
    std::vector<T> models;
    for (const Platform::Database::Document& document : _collection.Find(query, 0, limit))
      models.push_back(FromDocument(document));
    return models;
  }

  std::shared_ptr<Internal::SharedConnection> _db;
  Platform::Database::Collection _collection;
};

} // namespace Quillbrook::Core::DB
