#pragma once

#include <functional>
#include <map>
#include <string>

namespace Tessellary::Game::Common {

/// The level engine's own coins, lives and stars. In this game it mirrors the town's inventory: the bridge seeds it
/// when a level is entered, and every change made here is handed on at once through `changeCurrencyCallback`.
class CurrencyManager {
public:
  enum class CurrencyType { Coins = 0, Lives = 1, Stars = 2 };

  static constexpr const char* COINS_ID = "num_coins";
  static constexpr const char* LIVES_ID = "num_lives";
  static constexpr const char* STARS_ID = "num_stars";

  /// (currency name, consumed, amount, whether the amount is held as pending).
  using ChangeCurrencyCallback = std::function<void(const std::string&, bool, int, bool)>;

  static CurrencyManager& instance();

  /// Sets the amount without telling anyone.
  void SetInitialCurrency(CurrencyType currency, int amount) { currencyAmount[currency] = amount; }
  int GetCurrency(CurrencyType currency) const;
  /// Adds or takes away `deltaAmount`, without bounds, then hands the change on unchanged.
  void ChangeCurrency(CurrencyType currency, bool isConsumed, int deltaAmount, bool modifyPendingQuantity);

  /// "num_coins", "num_lives", "num_stars", and back; any other value throws `Engine::ArgumentError`.
  static std::string GetCurrencyNameFromType(CurrencyType currency);
  static CurrencyType GetCurrencyTypeFromName(const std::string& name);

  std::map<CurrencyType, int> currencyAmount{
      {CurrencyType::Coins, 0}, {CurrencyType::Lives, 0}, {CurrencyType::Stars, 0}};
  ChangeCurrencyCallback changeCurrencyCallback;
};

} // namespace Tessellary::Game::Common
