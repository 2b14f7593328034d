/*
 * Stores currency counts and tells listeners when they change. Adding and consuming both end in
 * the virtual `SetCurrency`, so on an `Inventory` they pass through its override and raise the
 * events. Pending quantities sit in a separate map that `VisibleQuantity` subtracts, while the
 * affordability checks read the stored counts alone.
 */
#include "meta/player/inventory.h"

#include "meta/player/player.h"

#include <algorithm>

int BaseInventory::GetCurrency(const std::string& currencyID) {
  TouchCurrency(currencyID);
  return at(currencyID);
}

void BaseInventory::AddCurrency(const std::string& currencyID, int quantity) {
  TouchCurrency(currencyID);
  SetCurrency(currencyID, at(currencyID) + quantity);
}

void BaseInventory::ConsumeCurrency(const std::string& currencyID, int quantity) {
  TouchCurrency(currencyID);
  SetCurrency(currencyID, at(currencyID) - quantity);
}

void BaseInventory::SetCurrency(const std::string& currencyID, int newQuantity) {
  TouchCurrency(currencyID);
  at(currencyID) = newQuantity;
}

void Inventory::AddCurrency(const std::string& currencyID, int quantity) {
  // An amount that would pass the lives cap is dropped whole, not cut down: with a maximum of 5
  // and 4 lives, adding 2 leaves 4.
  if (CouldAddCurrency(currencyID, quantity)) BaseInventory::AddCurrency(currencyID, quantity);
}

void Inventory::ConsumeCurrency(const std::string& currencyID, int quantity) {
  BaseInventory::ConsumeCurrency(currencyID, quantity);
}

void Inventory::SetCurrency(const std::string& currencyID, int newQuantity) {
  // The count is written before the events run, since listeners read it back:
  // `Player::UpdateLifeRefillTimestamps` works from the new number of lives.
  BaseInventory::SetCurrency(currencyID, newQuantity);
  if (currencyID == "star") starUpdate();
  if (currencyID == "lives") livesUpdate();
  inventoryUpdate();
}

bool Inventory::CouldAddCurrency(const std::string& currencyID, int quantity) const {
  // While no player instance exists there is no maximum to check, so lives pass.
  return currencyID != "lives" || !Player::instance || Player::instance->CouldAddLives(quantity);
}

void Inventory::ChangeCurrency(const std::string& currencyID, bool isConsumed, int quantity,
                               bool modifyPendingQuantity) {
  if (isConsumed) {
    ConsumeCurrency(currencyID, quantity);
  } else {
    AddCurrency(currencyID, quantity);
  }
  if (modifyPendingQuantity) ModifyPendingQuantity(currencyID, quantity);
}

void Inventory::ModifyPendingQuantity(const std::string& currencyID, int quantity) {
  const auto entry = pendingQuantitiesByIdentifier.find(currencyID);
  if (entry != pendingQuantitiesByIdentifier.end()) {
    // Releasing more than is held back stops at 0: 5 pending and a quantity of -8 give 0, not -3.
    entry->second = std::max(entry->second + quantity, 0);
  } else {
    pendingQuantitiesByIdentifier.emplace(currencyID, quantity);
  }
  inventoryUpdate();
}

int Inventory::VisibleQuantity(const std::string& currencyID) {
  const auto pending = pendingQuantitiesByIdentifier.find(currencyID);
  return GetCurrency(currencyID) - (pending == pendingQuantitiesByIdentifier.end() ? 0 : pending->second);
}

bool Inventory::CanAfford(const std::string& costID, int costAmount) const {
  if (costAmount <= 0) return true;
  const auto stored = find(costID);
  return stored != end() && stored->second >= costAmount;
}

bool Inventory::CanAffordBundle(const std::map<std::string, int>& costs) const {
  for (const auto& [id, cost] : costs) {
    // `find` does not add the id, so one that is not yet stored fails the bundle, even at a cost
    // of 0.
    const auto stored = find(id);
    if (stored == end() || stored->second < cost) return false;
  }
  return true;
}
