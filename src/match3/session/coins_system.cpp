/*
 * Changes the coin balance in the shared currency store, then tells the listeners the new total,
 * which is worked out from the balance read beforehand.
 */
#include "match3/session/coins_system.h"

#include "engine/core/log.h"
#include "match3/session/currency_manager.h"

namespace Tessellary::Game::Common {

void CoinsSystem::SpendCoins(int amount) {
  CurrencyManager& store = CurrencyManager::instance();
  const int coins = store.GetCurrency(CurrencyManager::CurrencyType::Coins);
  int remaining = coins - amount;
  int spent = amount;
  // With 30 coins and an amount of 50, 30 are spent and the listeners hear 0. The store itself has
  // no lower bound, so the limit has to be applied here.
  if (remaining < 0) {
    Engine::Log::Info("Try to Spend Coins = {0} but end up only spend {1}", amount, coins);
    spent = coins;
    remaining = 0;
  }
  store.ChangeCurrency(CurrencyManager::CurrencyType::Coins, true, spent, false);
  onCoinsUpdated(remaining);
}

void CoinsSystem::BuyCoins(int amount) {
  CurrencyManager& store = CurrencyManager::instance();
  const int before = store.GetCurrency(CurrencyManager::CurrencyType::Coins);
  store.ChangeCurrency(CurrencyManager::CurrencyType::Coins, false, amount, false);
  onCoinsUpdated(before + amount);
}

} // namespace Tessellary::Game::Common
