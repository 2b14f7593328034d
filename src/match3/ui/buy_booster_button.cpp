/*
 * Turns a press into booster mode or the shop, depending on the stored stock, and shows a count
 * handed in by the caller. A scene callback that is not set is skipped.
 */
#include "match3/ui/buy_booster_button.h"

#include "engine/core/preferences.h"
#include "engine/ui/label.h"

namespace Tessellary::Game::UI {

std::string BuyBoosterButton::StockKey(Common::ToolType tool) {
  // The enumerator's number is part of the key, so renumbering ToolType would detach saved stocks.
  return "num_boosters_" + std::to_string(static_cast<int>(tool));
}

int BuyBoosterButton::StoredAmount() const {
  return Engine::Preferences::GetInt(StockKey(toolType), 0);
}

void BuyBoosterButton::UpdateAmount(int amount) {
  const bool some = amount > 0;
  if (amountGroup) amountGroup->SetActive(some);
  if (moreGroup) moreGroup->SetActive(!some);
  if (some && amountText) amountText->text = std::to_string(amount);
}

void BuyBoosterButton::OnButtonPressed() {
  if (scene.boardAwarding && scene.boardAwarding()) return;
  if (StoredAmount() != 0) {
    if (scene.enableBoosterMode) scene.enableBoosterMode(*this);
  } else if (scene.openBoosterShop) {
    scene.openBoosterShop(*this);
  }
}

} // namespace Tessellary::Game::UI
