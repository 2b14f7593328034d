/*
 * Redraws the countdown, the life count and the refill button from the player's state whenever the
 * inventory changes or the time service ticks. The handlers are added on enable and removed on
 * disable, so they must stay paired. The purchase and the back key both leave through the same
 * close method, which decides who hears of it.
 */
#include "meta/time/refill_lives_menu.h"

#include "meta/player/player.h"
#include "meta/time/time_service_manager.h"
#include "meta/time/time_utility.h"
#include "shell/app_interface.h"

#include <string>

namespace {

TimeServiceManager* TimeService() {
  AppInterface* app = AppInterface::TryInstance();
  return app ? app->TimeServiceManager.Get() : nullptr;
}

} // namespace

void RefillLivesMenu::OnEnable() {
  if (Player::instance) Player::instance->inventory.inventoryUpdate.Add(this, &RefillLivesMenu::UpdateDisplay);
  if (TimeServiceManager* time = TimeService()) time->TimerUpdated.Add(this, &RefillLivesMenu::UpdateDisplay);
}

void RefillLivesMenu::OnDisable() {
  if (Player::instance) Player::instance->inventory.inventoryUpdate.Remove(this, &RefillLivesMenu::UpdateDisplay);
  if (TimeServiceManager* time = TimeService()) time->TimerUpdated.Remove(this, &RefillLivesMenu::UpdateDisplay);
}

void RefillLivesMenu::OnStart() {
  UpdateDisplay();
}

void RefillLivesMenu::UpdateDisplay() {
  if (!Player::instance) return;
  Player& player = *Player::instance;
  if (timerText) {
    // Without a time service the remaining time counts as 0, which reads "00:00".
    const TimeServiceManager* time = TimeService();
    timerText->text = TimeUtility::FormatTimeInSecondsString(time ? time->TimeRemainingInSecondsUntilNextRefill() : 0);
  }
  if (livesText) livesText->text = std::to_string(player.inventory.Lives());
  if (refillLivesButton)
    refillLivesButton->interactable = !player.IsFullOnLives() && player.HasEnoughCoinsToRefillLives();
}

void RefillLivesMenu::RefillLives() {
  if (!Player::instance || !Player::instance->HasEnoughCoinsToRefillLives()) return;
  Player::instance->RefillLivesToFull();
  CloseRefillLivesMenu();
}

void RefillLivesMenu::CloseRefillLivesMenu() {
  // Just one side hears of the close, and it does so before CloseMenu runs.
  if (OnClosingFromMinigame)
    OnClosingFromMinigame();
  else
    OnRefillLivesMenuDismissed();
  CloseMenu();
}

bool RefillLivesMenu::HandleAndroidBackNavigation() {
  // False leaves the key to others; true reports it as used.
  if (!closeMenuOnAndroidBackButton) return false;
  CloseRefillLivesMenu();
  return true;
}
