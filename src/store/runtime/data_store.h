#pragma once

#include "engine/core/ref.h"
#include "framework/core/persistent_dictionary.h"
#include "store/runtime/json_data.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Quillbrook::Core::Quaywright::Internal {

/// The rows of the store's models: JSON values by model, id and sort key, kept in the table "models" of the store's
/// database with a cache in front. Every change is announced as a `ModelUpdateMessage`. A model is named by its name
/// or by its table name, "quaywright_" app id "_" name. Safe on any thread.
class DataStore : public Engine::Tracked {
public:
  DataStore();
  DataStore(const DataStore&) = delete;

  /// The row, or none. A row written under the temporary id is found under the actual one, the id in it rewritten.
  std::optional<JsonData> GetModel(const std::string& model, const std::string& id, const std::string& sk);
  /// Stores the row's JSON text, or deletes the row for none; then announces the change.
  void SetModel(const std::string& model, const std::string& id, const std::string& sk,
                const std::optional<std::string>& data);
  /// Deletes every row, announcing nothing.
  void Clear();
  void Dispose();

  static std::string GetStorageKey(const std::string& model, const std::string& id, const std::string& sk);
  static std::string GetTableName(const std::string& modelOrTableName);
  static std::string GetModelName(const std::string& modelOrTableName);

private:
  std::optional<JsonData> Read(const std::string& key);

  std::mutex mutex;
  std::map<std::string, std::optional<JsonData>, std::less<>> _dataCache;
  DB::PersistentDictionary<std::string> _dataBase;
};

} // namespace Quillbrook::Core::Quaywright::Internal
