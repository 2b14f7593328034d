/*
 * Keeps one currency's label current by listening to the player's inventory. Subscriptions last
 * from enable to disable, while the start fills in the first text. The lives label also follows
 * the time service, and its timer and add icon change together.
 */
#include "shell/hud/ui_currency_display.h"

#include "engine/scene/object.h"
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

void UICurrencyDisplay::OnStart() {
  updateDisplayedText();
  if (isLivesHud) HandleLivesHudTimer();
}

// Without a player nothing is subscribed at all. The timer and lives events are only for the lives
// label.
void UICurrencyDisplay::OnEnable() {
  if (!Player::instance) return;
  Inventory& inventory = Player::instance->inventory;
  inventory.inventoryUpdate.Add(this, &UICurrencyDisplay::updateDisplayedText);
  if (!isLivesHud) return;
  if (TimeServiceManager* time = TimeService()) time->TimerUpdated.Add(this, &UICurrencyDisplay::HandleLivesHudTimer);
  inventory.livesUpdate.Add(this, &UICurrencyDisplay::HandleLivesHudTimer);
}

// Unlike OnEnable, it does not ask `isLivesHud`, so the removals of the two lives handlers run for
// other labels too.
void UICurrencyDisplay::OnDisable() {
  if (Player::instance) {
    Player::instance->inventory.inventoryUpdate.Remove(this, &UICurrencyDisplay::updateDisplayedText);
    Player::instance->inventory.livesUpdate.Remove(this, &UICurrencyDisplay::HandleLivesHudTimer);
  }
  // While the application quits the service locator may be gone already.
  if (TimeServiceManager* time = TimeService())
    time->TimerUpdated.Remove(this, &UICurrencyDisplay::HandleLivesHudTimer);
}

void UICurrencyDisplay::updateDisplayedText() {
  if (quantityText && Player::instance)
    quantityText->text = std::to_string(Player::instance->inventory.VisibleQuantity(currencyID));
}

void UICurrencyDisplay::HandleLivesHudTimer() {
  if (!Player::instance) return;
  const bool full = Player::instance->IsFullOnLives();
  if (addIcon) addIcon->GetObject().SetActive(!full);
  if (!timerText) return;
  // Full lives need no time service; with lives missing and no service, the old text stays.
  if (full) {
    timerText->text = "Full";
  } else if (TimeServiceManager* time = TimeService()) {
    timerText->text = TimeUtility::FormatTimeInSecondsString(time->TimeRemainingInSecondsUntilNextRefill());
  }
}
