#include "store/facade/snapshots_manager.h"

#include "engine/async/main_thread.h"
#include "engine/core/log.h"
#include "framework/core/pub_sub_center.h"
#include "sdk/clients/quaywright/quaywright_client.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"
#include "store/runtime/model_update_message.h"

namespace Quillbrook::Core::Quaywright {

namespace {

namespace Q = Orvel::Quaywright;

/// The answer of a request, or none with the error logged.
template <class Response>
Engine::Task<std::shared_ptr<Response>> Logged(Engine::Task<std::shared_ptr<Response>> request, std::string what) {
  std::exception_ptr error;
  try {
    co_return co_await request.Anywhere();
  } catch (...) {
    error = std::current_exception();
  }
  Engine::Log::Error(Engine::Format("The snapshot request {0} failed: {1}", what, Engine::ErrorMessage(error)));
  co_return nullptr;
}

} // namespace

SnapshotsManager::SnapshotsManager(DataManager& dataManager)
    : _qwClient(std::make_shared<Q::OrvelQuaywrightClient>()), _dataManager(&dataManager) {}

SnapshotsManager::~SnapshotsManager() {
  _qwClient->Dispose();
}

Engine::Task<std::vector<Q::Model::Snapshot>>
SnapshotsManager::ListSnapshotsAsync(std::optional<std::string> namePrefix, std::optional<std::string> owner) {
  Q::Model::ListSnapshotsRequest request;
  request.Amount = 100;
  request.Payload.emplace().Filter = Q::Model::ListSnapshotsFilter{std::move(namePrefix), std::move(owner)};
  const auto response = co_await Logged(_qwClient->ListSnapshotsAsync(request), "listSnapshots").Anywhere();
  std::vector<Q::Model::Snapshot> snapshots;
  if (response) {
    for (const auto& snapshot : response->Snapshots) {
      if (snapshot) snapshots.push_back(*snapshot);
    }
  }
  co_return snapshots;
}

Engine::Task<> SnapshotsManager::UpsertSnapshotAsync(std::string name) {
  Q::Model::CreateSnapshotRequest request;
  auto& payload = request.Payload.emplace();
  payload.Name = std::move(name);
  if (QWConfigs::UseServer()) {
    payload.Version = QWConfigs::Version.Value();
  } else {
    // Rows that could not be read must not replace a saved snapshot with an empty one.
    const std::optional<JsonData> rows = _dataManager->ReadAllModels();
    if (!rows || !rows->IsArray()) {
      throw Engine::Error(
          Engine::Format("The store's rows could not be read, so the snapshot {0} was not saved.", *payload.Name));
    }
    for (const JsonData& row : rows->ToListEnumerable()) {
      const auto text = [&](const char* member) -> std::optional<std::string> {
        const std::optional<JsonData> value = row[member];
        return value ? std::optional(value->ToString()) : std::nullopt;
      };
      payload.Models.push_back(Q::Model::Model{text("data"), text("modelClass")});
    }
  }
  co_await Logged(_qwClient->CreateSnapshotAsync(request), "createSnapshot").Anywhere();
}

Engine::Task<> SnapshotsManager::LoadSnapshotAsync(std::string name) {
  if (QWConfigs::UseServer()) {
    Q::Model::LoadSnapshotRequest request;
    request.Payload.emplace() = {std::move(name), QWConfigs::Version.Value()};
    co_await Logged(_qwClient->LoadSnapshotAsync(request), "loadSnapshot").Anywhere();
    co_return;
  }
  Q::Model::DescribeSnapshotRequest describe;
  describe.Payload.emplace().Name = std::move(name);
  const auto snapshot = co_await Logged(_qwClient->DescribeSnapshotAsync(describe), "describeSnapshot").Anywhere();
  if (!snapshot) co_return;

  Engine::Json models = Engine::Json::array();
  for (const auto& model : snapshot->Models) {
    models.push_back(
        {{"data", model && model->Data ? Engine::Json(*model->Data) : Engine::Json(nullptr)},
         {"modelClass", model && model->ModelClass ? Engine::Json(*model->ModelClass) : Engine::Json(nullptr)}});
  }
  const Engine::Json input = {
      {"originalUID", snapshot->OriginalUID ? Engine::Json(*snapshot->OriginalUID) : Engine::Json(nullptr)},
      {"models", std::move(models)}};
  try {
    co_await _dataManager->SendActionAsync(nullptr, "_OverwriteModelsAction", {input}, QWConfigs::UserId(), false)
        .Anywhere();
  } catch (...) {
    Engine::Log::Error(
        Engine::Format("The snapshot could not be loaded: {0}", Engine::ErrorMessage(std::current_exception())));
  }
  // The game hears of the new rows on the main thread, whatever became of the overwrite.
  co_await Engine::ToMainThread();
  PubSub::PubSubCenter::Publish(Events::ModelsOverwrittenEvent(this));
}

Engine::Task<> SnapshotsManager::DeleteSnapshotAsync(std::string name) {
  Q::Model::DeleteSnapshotRequest request;
  request.Payload.emplace().Name = std::move(name);
  co_await Logged(_qwClient->DeleteSnapshotAsync(request), "deleteSnapshot").Anywhere();
}

} // namespace Quillbrook::Core::Quaywright
