/*
 * Slides the bottom bar in and out as tasks, levels, rewards and menus begin and end. OnStart ties
 * those events to Show and Hide, which set the animator boolean and _isVisible together. Show also
 * refreshes the percentage, so the label is current whenever the bar returns.
 */
#include "shell/hud/bottom_hud.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "match3/session/match3_manager.h"
#include "match3/session/match3_popup.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/refill_lives_menu.h"
#include "meta/ui/player_goals_menu.h"
#include "meta/ui/reward_screen.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"

void BottomHud::OnCreate() {
  instance = this;
  // An animator assigned in the scene data wins; the object's own is only the fallback.
  if (!_animator) _animator = GetObject().GetComponent<Engine::Animator>();
}

void BottomHud::OnStart() {
  PlayerTaskManager::OnTaskStart.Add(this, &BottomHud::Hide);
  PlayerTaskManager::OnTaskEnd.Add(this, &BottomHud::Show);
  Match3Manager::OnMatch3Start.Add(this, &BottomHud::Hide);
  Match3Manager::OnMatch3End.Add(this, &BottomHud::Show);
  PlayerGoalsMenu::OnGoalsMenuDismissed.Add(this, &BottomHud::Show);
  RewardScreen::OnRewardScreenShown.Add(this, &BottomHud::Hide);
  RewardScreen::OnRewardScreenHidden.Add(this, &BottomHud::Show);
  RefillLivesMenu::OnRefillLivesMenuDismissed.Add(this, &BottomHud::Show);
  Match3Popup::OnMatch3PopupDismissed.Add(this, &BottomHud::Show);
}

void BottomHud::Show() {
  if (_animator) _animator->SetBool(_trigger, true);
  // Changes at once, without waiting for the animation, and also when there is no animator.
  _isVisible = true;
  UpdateBadges();
  const AppInterface* app = AppInterface::TryInstance();
  // Without the app or its task manager the label falls back to 0.
  UpdateHudD1CompletePercent(app && app->PlayerTaskManager ? app->PlayerTaskManager->GetD1CompletePercent() : 0);
}

void BottomHud::Hide() {
  if (_animator) _animator->SetBool(_trigger, false);
  _isVisible = false;
}

void BottomHud::ShowPlayerTaskMenu() {
  AppInterface* app = AppInterface::TryInstance();
  if (!app || !app->AppMenuManager) {
    Engine::Log::Error("The goals menu cannot be opened: there is no menu manager.");
    return;
  }
  app->AppMenuManager->ShowPlayerGoalsMenu();
  // Reached only if there is a menu manager. Hiding earlier would leave the bar away with no menu
  // whose dismissal brings it back.
  Hide();
}

void BottomHud::UpdateHudD1CompletePercent(int percent) {
  if (percentLabel) percentLabel->text = Engine::Format("{0} %", percent);
}
