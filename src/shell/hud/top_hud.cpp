/*
 * Shows and hides the top bar on game events and finds currency labels by their ID. OnCreate fills
 * the lookup once from the container's children, so displays added later are not found. Show and
 * Hide keep the animator boolean and _isVisible in step.
 */
#include "shell/hud/top_hud.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "match3/session/match3_manager.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/refill_lives_menu.h"
#include "meta/ui/reward_screen.h"
#include "shell/hud/ui_currency_display.h"

void TopHud::OnCreate() {
  Instance = this;
  if (!_animator) _animator = GetObject().GetComponent<Engine::Animator>();
  if (!currencyDisplayContainer) return;
  for (UICurrencyDisplay* display : currencyDisplayContainer->GetComponentsInChildren<UICurrencyDisplay>()) {
    // try_emplace keeps the first display of an ID and reports false for a second one, which is
    // only logged.
    if (!_uiCurrencyDisplays.try_emplace(display->currencyID, display).second)
      Engine::Log::Error("The top HUD has two labels for the currency {0}; the second is left out.",
                         display->currencyID);
  }
}

void TopHud::OnStart() {
  PlayerTaskManager::OnTaskStart.Add(this, &TopHud::Hide);
  PlayerTaskManager::OnTaskEnd.Add(this, &TopHud::Show);
  Match3Manager::OnMatch3Start.Add(this, &TopHud::Hide);
  Match3Manager::OnMatch3End.Add(this, &TopHud::Show);
  RewardScreen::OnRewardScreenShown.Add(this, &TopHud::Hide);
  // Comes back when the reward is claimed, whereas BottomHud waits for the reward screen to be
  // hidden.
  RewardScreen::OnRewardClaimed.Add(this, &TopHud::Show);
  RefillLivesMenu::OnRefillLivesMenuDismissed.Add(this, &TopHud::Show);
}

void TopHud::Show() {
  if (_animator) _animator->SetBool(_trigger, true);
  _isVisible = true;
}

void TopHud::Hide() {
  if (_animator) _animator->SetBool(_trigger, false);
  _isVisible = false;
}

void TopHud::TempForceHideImmediate() {
  if (_animator) _animator->SetTrigger(_forceHideTrigger);
  // The trigger alone would leave the boolean and _isVisible as they were; Hide clears both.
  Hide();
}

UICurrencyDisplay* TopHud::CurrencyDisplayForId(const std::string& currencyID) const {
  const auto found = _uiCurrencyDisplays.find(currencyID);
  // An entry whose display is gone counts as missing, so callers have to expect null.
  if (found == _uiCurrencyDisplays.end() || !found->second) {
    Engine::Log::Warning("No UICurrencyDisplay found for currency with ID: {0}", currencyID);
    return nullptr;
  }
  return found->second.Get();
}
