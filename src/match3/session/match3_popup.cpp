/*
 * Closes the popup in two stages: the request starts the hide animation, and its end, announced by
 * `AfterMenuHide`, closes the menu and enters the level if play was pressed. When no level is
 * entered, `OnMatch3PopupDismissed` is raised, either at the request or after `TransitToMatch3`
 * has refused.
 */
#include "match3/session/match3_popup.h"

#include "match3/session/match3_manager.h"
#include "shell/hud/after_menu_hide.h"

void Match3Popup::OnCreate() {
  animator = GetObject().GetComponentInChildren<Engine::Animator>(true);
}

void Match3Popup::OnDestroy() {
  AfterMenuHide::menuHideAnimationComplete.RemoveAll(this);
}

void Match3Popup::MenuDidBecomeTopMenu() {
  DefaultMenu::MenuDidBecomeTopMenu();
  if (animator) animator->SetBool(shownBool, true);
  // Removed before it is added, so that becoming the top menu twice still leaves a single handler.
  AfterMenuHide::menuHideAnimationComplete.RemoveAll(this);
  AfterMenuHide::menuHideAnimationComplete.Add(this, &Match3Popup::OnHideAnimationCompleted);
}

void Match3Popup::PlayButtonClicked() {
  shouldPlay = true;
  CloseMatch3Popup();
}

void Match3Popup::CloseMatch3Popup() {
  if (!shouldPlay) OnMatch3PopupDismissed();
  if (animator)
    animator->SetBool(shownBool, false);
  else
    OnHideAnimationCompleted(); // Nothing to play: closed at once.
}

void Match3Popup::OnHideAnimationCompleted() {
  AfterMenuHide::menuHideAnimationComplete.RemoveAll(this);
  CloseMenu();
  if (shouldPlay && !Match3Manager::Instance().TransitToMatch3()) OnMatch3PopupDismissed();
}

bool Match3Popup::HandleAndroidBackNavigation() {
  if (!closeMenuOnAndroidBackButton) return false;
  CloseMatch3Popup();
  return true;
}
