/*
 * Keeps one amount per currency in a single shared store and reports changes to a host callback by
 * currency name. The name conversions tie the enum used inside to the strings used outside, so a
 * new currency needs an entry in both.
 */
#include "match3/session/currency_manager.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"

namespace Tessellary::Game::Common {

CurrencyManager& CurrencyManager::instance() {
  static CurrencyManager manager;
  return manager;
}

int CurrencyManager::GetCurrency(CurrencyType currency) const {
  const auto found = currencyAmount.find(currency);
  // Looks up without inserting, so a currency with no entry reads as 0.
  return found == currencyAmount.end() ? 0 : found->second;
}

void CurrencyManager::ChangeCurrency(CurrencyType currency, bool isConsumed, int deltaAmount,
                                     bool modifyPendingQuantity) {
  // The amount is updated before the callback runs, so a callback that reads the store sees the
  // new balance.
  currencyAmount[currency] += isConsumed ? -deltaAmount : deltaAmount;
  if (changeCurrencyCallback)
    changeCurrencyCallback(GetCurrencyNameFromType(currency), isConsumed, deltaAmount, modifyPendingQuantity);
}

std::string CurrencyManager::GetCurrencyNameFromType(CurrencyType currency) {
  switch (currency) {
  case CurrencyType::Coins: return COINS_ID;
  case CurrencyType::Lives: return LIVES_ID;
  case CurrencyType::Stars: return STARS_ID;
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  throw Engine::ArgumentError(Engine::Format("Invalid currency in Match3 ('{0}')", static_cast<int>(currency)));
}

CurrencyManager::CurrencyType CurrencyManager::GetCurrencyTypeFromName(const std::string& name) {
  if (name == COINS_ID) return CurrencyType::Coins;
  if (name == LIVES_ID) return CurrencyType::Lives;
  if (name == STARS_ID) return CurrencyType::Stars;
  throw Engine::ArgumentError(Engine::Format("Invalid currency in Match3 ('{0}')", name));
}

} // namespace Tessellary::Game::Common
