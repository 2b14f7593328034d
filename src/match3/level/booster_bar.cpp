/*
 * Links the booster buttons to the saved counts: the bar picks which buttons a level shows and
 * fills in their amounts, and a pressed button either starts booster mode in the scene or opens
 * the shop popup.
 */
#include "match3/level/booster_bar.h"

#include "engine/core/preferences.h"
#include "engine/scene/object.h"
#include "engine/ui/label.h"
#include "match3/board/game_board.h"
#include "match3/board/level.h"
#include "match3/level/game_scene.h"
#include "match3/level/popups.h"

#include <array>
#include <string_view>

namespace Tessellary::Game::UI {

std::string BuyBoosterButton::CountKey(Common::ToolType tool) {
  // In tool order: lollipop, bomb, switch, colour bomb.
  static constexpr std::array<std::string_view, 4> keys = {"num_boosters_0", "num_boosters_1", "num_boosters_2",
                                                           "num_boosters_3"};
  // `at` throws for a tool outside the four keys instead of reading past the array.
  return std::string(keys.at(static_cast<size_t>(tool)));
}

void BuyBoosterButton::UpdateAmount(int amount) {
  if (amountGroup) amountGroup->SetActive(amount > 0);
  if (moreGroup) moreGroup->SetActive(amount <= 0);
  // At zero the text keeps its old number, as its group is hidden then.
  if (amount > 0 && amountText) amountText->text = std::to_string(amount);
}

void BuyBoosterButton::OnButtonPressed() {
  if (!gameScene) return;
  // Boosters stay locked while the board is awarding.
  if (gameScene->gameBoard && gameScene->gameBoard->CurrentlyAwarding()) return;
  // Read afresh from the preferences, not from the amount on show.
  if (Engine::Preferences::GetInt(CountKey(toolType)) != 0) {
    gameScene->EnableBoosterMode(*this);
    return;
  }
  // A checked reference, so the filler does nothing if the button is gone by the time it runs.
  Engine::Ref<BuyBoosterButton> self = this;
  gameScene->OpenPopup<Popups::BuyBoostersPopup>(
      "Popups/BuyBoostersPopup",
      [self](Popups::BuyBoostersPopup& popup) {
        if (self) popup.SetBooster(*self);
      },
      true, 220, false, 0.2f);
}

void BoosterBar::SetData(const Common::Level& level) {
  const Engine::Ref<BuyBoosterButton> buttons[] = {button1, button2, button3, button4};
  for (int tool = 0; tool < 4; ++tool) {
    BuyBoosterButton* button = buttons[tool].Get();
    if (!button) continue;
    // The position in `buttons` is the tool's enum value, so button3 stands for value 2 and the
    // key num_boosters_2.
    const auto type = static_cast<Common::ToolType>(tool);
    const bool offered = level.availableBoosters.Get(type, false);
    button->GetObject().SetActive(offered);
    if (offered) button->UpdateAmount(Engine::Preferences::GetInt(BuyBoosterButton::CountKey(type)));
  }
}

} // namespace Tessellary::Game::UI
