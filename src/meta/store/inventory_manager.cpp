/*
 * Reads a player's items from the game-state store and sends it the actions that change them.
 * Nothing is cached here: `Items` asks the data manager on each call, and the two add methods only
 * pass an action on.
 */
#include "meta/store/inventory_manager.h"

#include "sdk/runtime/config/orvel_configs.h"
#include "store/facade/data_manager.h"

void from_json(const Engine::Json& json, InventoryQW& inventory) {
  // Cleared first, so a reused object keeps no old items; a missing or non-object "items" leaves
  // the map empty.
  inventory.Items.clear();
  if (const auto items = json.find("items"); items != json.end() && items->is_object()) {
    items->get_to(inventory.Items);
  }
}

InventoryManager::InventoryManager(std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> dataManager)
    : _dataManager(std::move(dataManager)) {}

std::optional<std::map<std::string, int32_t>> InventoryManager::Items() const {
  // Without a user id, "uid" is still present in the key, as JSON null.
  const Engine::Json key = {
      {"uid", Orvel::OrvelConfigs::UserId() ? Engine::Json(*Orvel::OrvelConfigs::UserId()) : Engine::Json(nullptr)}};
  const std::optional<InventoryQW> inventory = _dataManager->GetModel<InventoryQW>("Inventory", key);
  if (!inventory) return std::nullopt;
  return inventory->Items;
}

void InventoryManager::AddItems(const std::string& key, int32_t amount) {
  // The nested braces build an object keyed by item id: "hat" and 3 give {"items": {"hat": 3}}.
  _dataManager->DoAction("AddItemsAction", Engine::Json{{"items", {{key, amount}}}});
}

void InventoryManager::AddRandomReward(int32_t amount) {
  _dataManager->DoAction("DrawRandomRewardAction", Engine::Json{{"amount", amount}});
}
