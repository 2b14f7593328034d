#pragma once

#include "framework/core/data_table.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Quillbrook::Core::DB {

/// A handle on one database file. Every handle of a file shares one connection, which closes with the last handle.
/// A relative path is taken under the data folder. A file that is damaged is logged, moved aside and replaced by a
/// fresh one, so that what keeps its records there can start again.
class DataBase {
public:
  explicit DataBase(const std::filesystem::path& dbPath);
  DataBase(const DataBase&) = delete;
  DataBase& operator=(const DataBase&) = delete;
  ~DataBase() { Dispose(); }

  /// A new table object on the connection, named after the record's class unless a name is given.
  template <class T>
  DataTable<T> OpenTable(std::optional<std::string> tableName = std::nullopt) const {
    if (_disposed) throw Engine::Disposed(Engine::Format("The database {0} was used after it was disposed.", _dbPath));
    return DataTable<T>(_db, std::move(tableName));
  }

  /// Releases this handle; a second call does nothing. Tables of the file must not be used once its last handle is
  /// gone: they throw `Engine::Disposed`.
  void Dispose();

  const std::filesystem::path& Path() const { return _dbPath; }

  /// Deletes the file and the side files of its database, whether or not it is open.
  static void DeleteDBFile(const std::filesystem::path& path);

private:
  static std::filesystem::path DBGlobalPath(const std::filesystem::path& dbPath);

  std::shared_ptr<Internal::SharedConnection> _db;
  std::filesystem::path _dbPath;
  bool _disposed = false;
};

} // namespace Quillbrook::Core::DB
