#include "store/runtime/data_store.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "framework/core/pub_sub_center.h"
#include "store/facade/qw_configs.h"
#include "store/runtime/model_update_message.h"

namespace Quillbrook::Core::Quaywright::Internal {

namespace {

std::string TablePrefix() {
  return "quaywright_" + QWConfigs::AppId.Value().value_or("") + "_";
}

} // namespace

DataStore::DataStore() : _dataBase(QWConfigs::DBFilePath.Value().value_or("GameState.db"), "models") {}

std::string DataStore::GetModelName(const std::string& modelOrTableName) {
  return Engine::Text::Replace(modelOrTableName, TablePrefix(), "");
}

std::string DataStore::GetTableName(const std::string& modelOrTableName) {
  return TablePrefix() + GetModelName(modelOrTableName);
}

std::string DataStore::GetStorageKey(const std::string& model, const std::string& id, const std::string& sk) {
  return GetTableName(model) + ":" + id + ":" + sk;
}

std::optional<JsonData> DataStore::Read(const std::string& key) {
  if (const auto cached = _dataCache.find(key); cached != _dataCache.end()) return cached->second;
  if (!_dataBase.ContainsKey(key)) return std::nullopt;
  std::optional<JsonData> value;
  try {
    value = JsonData::FromString(_dataBase.TryGetValue(key).value_or(""));
  } catch (const Engine::FormatError& error) {
    // Kept, it would fail every read of its model; deleted, the row is absent until the next fetch or action.
    Engine::Log::Warning("The row \"{0}\" of the table \"models\" cannot be read and is deleted: {1}", key,
                         std::string(error.what()));
    _dataBase.Remove(key);
    return std::nullopt;
  }
  _dataCache.insert_or_assign(key, value);
  return value;
}

std::optional<JsonData> DataStore::GetModel(const std::string& model, const std::string& id, const std::string& sk) {
  const std::lock_guard lock(mutex);
  const std::string key = GetStorageKey(model, id, sk);
  if (_dataCache.contains(key) || _dataBase.ContainsKey(key)) {
    std::optional<JsonData> value = Read(key);
    // Only a row that could not be read, and is gone now, leaves nothing in the cache: the fallback may have it.
    if (_dataCache.contains(key)) return value;
  }
  if (!QWConfigs::CanConvertId()) return std::nullopt;
  const std::string fallbackId = QWConfigs::ConvertToFallbackUserId(id);
  const std::string fallbackSk = QWConfigs::ConvertToFallbackUserId(sk);
  if (fallbackId == id && fallbackSk == sk) return std::nullopt;
  const std::optional<JsonData> fallback = Read(GetStorageKey(model, fallbackId, fallbackSk));
  if (!fallback) return std::nullopt;
  return JsonData(QWConfigs::ConvertToActualUserId(fallback->ToJson()));
}

void DataStore::SetModel(const std::string& model, const std::string& id, const std::string& sk,
                         const std::optional<std::string>& data) {
  std::optional<JsonData> value;
  {
    const std::lock_guard lock(mutex);
    const std::string key = GetStorageKey(model, id, sk);
    // The table first: a write that fails leaves the cache as the table is.
    if (data) {
      value = JsonData::FromString(*data);
      _dataBase.Set(key, *data);
      _dataCache.insert_or_assign(key, value);
    } else {
      _dataBase.Remove(key);
      _dataCache.erase(key);
      // The copy under the temporary id would otherwise be found again by the next read.
      if (QWConfigs::CanConvertId()) {
        const std::string fallback =
            GetStorageKey(model, QWConfigs::ConvertToFallbackUserId(id), QWConfigs::ConvertToFallbackUserId(sk));
        if (fallback != key) {
          _dataBase.Remove(fallback);
          _dataCache.erase(fallback);
        }
      }
    }
  }

  const std::string name = GetModelName(model);
  PubSub::PubSubCenter::Publish(ModelUpdateMessage(this, name, id, sk, value));
  if (!QWConfigs::CanConvertId()) return;
  for (const auto convert : {&QWConfigs::ConvertToActualUserId, &QWConfigs::ConvertToFallbackUserId}) {
    const std::string otherId = convert(id), otherSk = convert(sk);
    if (otherId != id || otherSk != sk)
      PubSub::PubSubCenter::Publish(ModelUpdateMessage(this, name, otherId, otherSk, value));
  }
}

void DataStore::Clear() {
  const std::lock_guard lock(mutex);
  _dataBase.Clear();
  _dataCache.clear();
}

void DataStore::Dispose() {
  const std::lock_guard lock(mutex);
  _dataBase.Dispose();
}

} // namespace Quillbrook::Core::Quaywright::Internal
