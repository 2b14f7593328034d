#pragma once

#include "framework/core/data_base.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillbrook::Core::DB {

namespace Internal {

/// One row of a `PersistentDictionary`.
template <class T>
class PersistentDictionaryValue : public Model {
public:
  PersistentDictionaryValue() = default;
  PersistentDictionaryValue(std::string key, std::optional<T> value) : Model(std::move(key)), Data(std::move(value)) {}

  static void Describe(Fields<PersistentDictionaryValue>& fields) {
    fields.Field("Data", &PersistentDictionaryValue::Data);
  }

  std::optional<T> Data;
};

} // namespace Internal

/// Thrown when a dictionary has nothing under a key.
struct KeyNotFound : Engine::ArgumentError {
  using ArgumentError::ArgumentError;
};

/// A map from texts to values of `T`, kept in one table of a database file; every operation goes to the table. A row
/// may hold no value: it counts, but reads as missing.
template <class T>
class PersistentDictionary {
public:
  using Row = Internal::PersistentDictionaryValue<T>;

  PersistentDictionary(const std::filesystem::path& dbPath, std::string tableName)
      : _db(dbPath), _table(_db.template OpenTable<Row>(std::move(tableName))) {}

  /// Releases the file; the connection closes with its last handle.
  void Dispose() { _db.Dispose(); }

  /// Throws `KeyNotFound` when no row has the key or its row holds no value.
  T Get(std::string_view key) const {
    std::optional<T> value = TryGetValue(key);
    if (!value) throw KeyNotFound(Engine::Format("The table \"{0}\" has no value under \"{1}\".", _table.Name(), key));
    return std::move(*value);
  }

  /// Stores the value, replacing what the key held. Throws `InvalidOperation` without a value.
  void Set(std::string key, std::optional<T> value) {
    if (!value) throw Engine::InvalidOperation(Engine::Format("No value was given for \"{0}\".", key));
    Add(std::move(key), std::move(value));
  }

  /// Like `Set`, also without a value.
  void Add(std::string key, std::optional<T> value) {
    Row row(std::move(key), std::move(value));
    _table.Upsert(row);
  }

  /// Whether a row was removed.
  bool Remove(std::string_view key) { return _table.Delete(key); }

  void Clear() { _table.DeleteAll(); }

  bool ContainsKey(std::string_view key) const { return _table.Exists(key); }

  /// Whether the key holds exactly this value.
  bool Contains(const std::pair<std::string, T>& pair) const {
    const std::optional<T> value = TryGetValue(pair.first);
    return value && *value == pair.second;
  }

  std::optional<T> TryGetValue(std::string_view key) const {
    std::optional<Row> row = _table.Get(key);
    if (!row) return std::nullopt;
    return std::move(row->Data);
  }

  int32_t Count() const { return _table.Count(); }

  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const Row& row : _table.List())
      keys.push_back(row.Key.value_or(""));
    return keys;
  }

  std::vector<std::optional<T>> Values() const {
    std::vector<std::optional<T>> values;
    for (const Row& row : _table.List())
      values.push_back(row.Data);
    return values;
  }

  /// A copy of every pair, in the table's order, which later changes leave as it is.
  std::vector<std::pair<std::string, std::optional<T>>> Items() const {
    std::vector<std::pair<std::string, std::optional<T>>> items;
    // The unique index on the key leaves no two rows with one key to merge.
    for (const Row& row : _table.List())
      items.emplace_back(row.Key.value_or(""), row.Data);
    return items;
  }

private:
  DataBase _db;
  DataTable<Row> _table;
};

} // namespace Quillbrook::Core::DB
