#pragma once

#include "engine/async/task.h"
#include "engine/core/ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Quaywright {
class OrvelQuaywrightClient;
namespace Model {
struct Snapshot;
} // namespace Model
} // namespace Orvel::Quaywright

namespace Quillbrook::Core::Quaywright {

class DataManager;

/// Saves the player's whole store under a name on the backend, lists the saved ones, loads one back and deletes one:
/// a tool for testing and support. Online the server holds the models, so only the name and the store version go;
/// offline every local row is uploaded, and loading overwrites the local rows through the scripts. A failed request
/// is logged and ends the operation quietly.
class SnapshotsManager : public Engine::Tracked {
public:
  explicit SnapshotsManager(DataManager& dataManager);
  SnapshotsManager(const SnapshotsManager&) = delete;
  ~SnapshotsManager() override;

  /// The first hundred snapshots; none on a failure.
  Engine::Task<std::vector<Orvel::Quaywright::Model::Snapshot>>
  ListSnapshotsAsync(std::optional<std::string> namePrefix, std::optional<std::string> owner);
  /// Offline, fails without sending anything when the scripts cannot read the rows.
  Engine::Task<> UpsertSnapshotAsync(std::string name);
  Engine::Task<> LoadSnapshotAsync(std::string name);
  Engine::Task<> DeleteSnapshotAsync(std::string name);

private:
  std::shared_ptr<Orvel::Quaywright::OrvelQuaywrightClient> _qwClient;
  DataManager* _dataManager;
};

} // namespace Quillbrook::Core::Quaywright
