#pragma once

#include "engine/core/json.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Quillbrook::Core::Quaywright {
class DataManager;
} // namespace Quillbrook::Core::Quaywright

/// The store's "Inventory" model of a player: items by id, with counts.
struct InventoryQW {
  std::map<std::string, int32_t> Items;
};

void from_json(const Engine::Json& json, InventoryQW& inventory);

/// The player's inventory kept by the game-state store, apart from the town's own currencies: its items, and the
/// actions that add items or draw a random reward. Only the debug menus use it.
class InventoryManager {
public:
  explicit InventoryManager(std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> dataManager);

  /// The items of the backend user, or none while the store has no row for them.
  std::optional<std::map<std::string, int32_t>> Items() const;
  void AddItems(const std::string& key, int32_t amount);
  void AddRandomReward(int32_t amount);

private:
  std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> _dataManager;
};
