#include "framework/core/data_base.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

#include <map>
#include <mutex>

namespace Quillbrook::Core::DB {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::filesystem::path, std::shared_ptr<Internal::SharedConnection>> _dbs;
  std::map<std::filesystem::path, int> _referenceCounter;
};

Registry& Shared() {
  static auto& registry = *new Registry;
  return registry;
}

std::shared_ptr<Platform::Database::Connection> OpenOrReplace(const std::filesystem::path& path) {
  const std::string connectionString = "Filename=" + path.string();
  try {
    return Platform::Database::Connection::Open(connectionString);
  } catch (const Platform::Database::DamagedDatabase& damage) {
    const std::filesystem::path aside = Platform::Database::MoveAside(path);
    Engine::Log::Error("{0} It was moved to {1}, and a fresh database takes its place.", std::string(damage.what()),
                       aside);
    return Platform::Database::Connection::Open(connectionString);
  }
}

} // namespace

DataBase::DataBase(const std::filesystem::path& dbPath) : _dbPath(DBGlobalPath(dbPath)) {
  Registry& registry = Shared();
  const std::lock_guard lock(registry.mutex);
  if (const auto open = registry._dbs.find(_dbPath); open != registry._dbs.end()) {
    _db = open->second;
    ++registry._referenceCounter[_dbPath];
    return;
  }
  _db = std::make_shared<Internal::SharedConnection>(OpenOrReplace(_dbPath));
  registry._dbs.emplace(_dbPath, _db);
  registry._referenceCounter[_dbPath] = 1;
}

void DataBase::Dispose() {
  if (std::exchange(_disposed, true)) return;
  Registry& registry = Shared();
  const std::lock_guard lock(registry.mutex);
  const auto count = registry._referenceCounter.find(_dbPath);
  if (count == registry._referenceCounter.end() || --count->second <= 0) {
    _db->connection->Close();
    registry._dbs.erase(_dbPath);
    if (count != registry._referenceCounter.end()) registry._referenceCounter.erase(count);
  }
  _db.reset();
}

void DataBase::DeleteDBFile(const std::filesystem::path& path) {
  Platform::Database::DeleteFiles(DBGlobalPath(path));
}

std::filesystem::path DataBase::DBGlobalPath(const std::filesystem::path& dbPath) {
  const std::filesystem::path full = dbPath.is_absolute() ? dbPath : Engine::Application::DataPath() / dbPath;
  return std::filesystem::absolute(full).lexically_normal();
}

} // namespace Quillbrook::Core::DB
