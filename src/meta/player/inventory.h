#pragma once

#include "engine/core/event.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

/// Counts by currency id. Every accessor first adds the id with 0 when it is missing; counts have no floor.
class BaseInventory : public std::map<std::string, int> {
public:
  virtual ~BaseInventory() = default;

  void TouchCurrency(const std::string& currencyID) { try_emplace(currencyID, 0); }
  int GetCurrency(const std::string& currencyID);

  virtual void AddCurrency(const std::string& currencyID, int quantity);
  virtual void ConsumeCurrency(const std::string& currencyID, int quantity);
  virtual void SetCurrency(const std::string& currencyID, int newQuantity);
};

/// The player's currencies ("cash", "lives", "star", "key", "gem"), with a pending quantity per currency that keeps an
/// amount out of the displays until an animation has brought it, and change events. Adding lives is capped at the
/// player's maximum.
class Inventory : public BaseInventory {
public:
  void AddCurrency(const std::string& currencyID, int quantity) override;
  void ConsumeCurrency(const std::string& currencyID, int quantity) override;
  void SetCurrency(const std::string& currencyID, int newQuantity) override;

  bool CouldAddCurrency(const std::string& currencyID, int quantity) const;
  void ChangeCurrency(const std::string& currencyID, bool isConsumed, int quantity, bool modifyPendingQuantity);
  void ModifyPendingQuantity(const std::string& currencyID, int quantity);
  /// The stored count less the pending quantity: what the displays show.
  int VisibleQuantity(const std::string& currencyID);

  int Cash() { return GetCurrency("cash"); }
  void SetCash(int value) { SetCurrency("cash", value); }
  int Lives() { return GetCurrency("lives"); }
  void SetLives(int value) { SetCurrency("lives", value); }
  int Stars() { return GetCurrency("star"); }
  void SetStars(int value) { SetCurrency("star", value); }
  int RoomKeys() { return GetCurrency("key"); }
  void SetRoomKeys(int value) { SetCurrency("key", value); }
  int Gems() { return GetCurrency("gem"); }
  void SetGems(int value) { SetCurrency("gem", value); }

  bool CanAfford(int cost) { return Cash() >= cost; }
  /// False only for a positive cost that the stored count does not cover; it does not add the id.
  bool CanAfford(const std::string& costID, int costAmount) const;
  bool CanAffordBundle(const std::map<std::string, int>& costs) const;
  void ResetStars() { SetCurrency("star", 0); }

  Engine::Event<> starUpdate;
  Engine::Event<> inventoryUpdate;
  Engine::Event<> livesUpdate;

  std::map<std::string, int> pendingQuantitiesByIdentifier;
  /// For each reward paid in but not yet claimed, the amounts by currency that the pending quantities hold back for
  /// it. Not saved, like the pending quantities.
  std::map<std::string, std::vector<std::pair<std::string, int>>> prepaidRewards;
};
