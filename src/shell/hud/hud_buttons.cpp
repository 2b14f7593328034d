/*
 * Runs the play button and the button that closes the goals menu. The play button asks
 * Match3Manager for the next level every frame, so its label follows progress without an event.
 * The out-of-levels alert is tracked in static members, so all play buttons share one alert and it
 * can be opened without a button.
 */
#include "shell/hud/hud_buttons.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "match3/session/match3_manager.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"

#include <string>

void PlayMatch3Button::OnFrame() {
  if (!Match3Manager::DoesInstanceExist()) return;
  const int level = Match3Manager::Instance().GetNextLevelToPlay();
  if (levelField) levelField->text = std::to_string(level);
  if (!Match3Manager::DoesLevelJSONExist(level) && playButton) {
    if (auto* image = playButton->GetObject().GetComponent<Engine::Image>()) image->color = {0.5f, 0.5f, 0.5f, 1};
  }
}

void PlayMatch3Button::LoadMatch3GameScene() {
  Match3Manager& match3 = Match3Manager::Instance();
  if (!Match3Manager::DoesLevelJSONExist(match3.GetNextLevelToPlay()) && !HasAnActiveAlert())
    ShowOutOfLevelsPopup(false);
  match3.TransitToMatch3();
}

bool PlayMatch3Button::HasAnActiveAlert() {
  // The flag alone could stay set if the alert vanished without its callback, so a reference that
  // is now empty clears it.
  if (hasAnActiveAlert && !_outOfLevelsAlert) hasAnActiveAlert = false;
  return hasAnActiveAlert;
}

void PlayMatch3Button::ShowOutOfLevelsPopup(bool transitBackToSupergame) {
  if (HasAnActiveAlert()) return;
  AppInterface* app = AppInterface::TryInstance();
  AppMenuManager* menus = app ? app->AppMenuManager.Get() : nullptr;
  if (!menus) {
    Engine::Log::Error("The out-of-levels alert cannot be shown: there are no menus.");
    return;
  }
  // Set before the call, so that a callback clearing it is not overwritten afterwards. An alert
  // that could not be made clears it below.
  hasAnActiveAlert = true;
  _outOfLevelsAlert = menus->ShowAlertMessage("", "You have played all levels! Please check back later for more!",
                                              [transitBackToSupergame] {
                                                hasAnActiveAlert = false;
                                                if (transitBackToSupergame)
                                                  Match3Manager::Instance().TransitToSupergame();
                                              });
  if (!_outOfLevelsAlert) hasAnActiveAlert = false;
}

void BackToMainSceneButton::BackToMainScene() {
  AppInterface* app = AppInterface::TryInstance();
  if (app && app->AppMenuManager) app->AppMenuManager->HidePlayerGoalsMenu();
}
