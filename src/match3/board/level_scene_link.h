#pragma once

#include "engine/core/math.h"
#include "match3/board/level.h"

#include <functional>
#include <string>

namespace Engine {
class Object;
} // namespace Engine

namespace Tessellary::Game::Common {

/// What the board asks of the level scene around it: its popups and booster mode, the HUD's skip hint, and the level
/// tutorial. The level scene fills it in when it takes the board. Until it does, no popup opens, no skip hint shows,
/// booster mode is the scene's own business and no level tutorial runs.
struct LevelSceneLink {
  using StepType = Tutorial::LevelTutorialStep::TutorialStepType;

  /// Opens a popup by its template's key, over a panel darkened to 220 in 0.2 s on the main canvas.
  std::function<void(const std::string& popupName)> openPopup;
  std::function<void()> closeCurrentPopup;
  std::function<void()> disableBoosterMode;
  /// The win popup at once, and after the scene's end-of-game delay.
  std::function<void()> openWinPopup;
  std::function<void()> openWinPopupAfterDelay;
  std::function<void(bool active)> setTapToSkipTextActive;
  std::function<bool()> tapToSkipTextActive;

  /// Hands the level that the board has just set up to the level tutorial.
  std::function<void(const Level& level)> setLevelTutorial;
  std::function<bool()> isLevelTutorialActive;
  std::function<bool(StepType type)> currentTutorialStepIsType;
  std::function<void()> hideTutorialMask;
  /// Ends the level tutorial's current step, if it has one.
  std::function<void()> endCurrentTutorialStep;
  /// Sets how long after the level's set-up its tutorial begins.
  std::function<void(float seconds)> setLevelTutorialDelay;
  /// Whether a tap at this screen point may reach the board: while a tutorial runs, only through its mask's holes.
  std::function<bool(Engine::Vec2 screen)> tutorialAllowsTapAt;
  /// Whether the current tutorial step lets the player take this piece.
  std::function<bool(const Engine::Object& piece)> tutorialWhitelistsTile;

  void OpenPopup(const std::string& name) const {
    if (openPopup) openPopup(name);
  }
  void CloseCurrentPopup() const {
    if (closeCurrentPopup) closeCurrentPopup();
  }
  void DisableBoosterMode() const {
    if (disableBoosterMode) disableBoosterMode();
  }
  void OpenWinPopup() const {
    if (openWinPopup) openWinPopup();
  }
  void OpenWinPopupAfterDelay() const {
    if (openWinPopupAfterDelay) openWinPopupAfterDelay();
  }
  void SetTapToSkipTextActive(bool active) const {
    if (setTapToSkipTextActive) setTapToSkipTextActive(active);
  }
  bool TapToSkipTextActive() const { return tapToSkipTextActive && tapToSkipTextActive(); }
  void SetLevelTutorial(const Level& level) const {
    if (setLevelTutorial) setLevelTutorial(level);
  }
  bool IsLevelTutorialActive() const { return isLevelTutorialActive && isLevelTutorialActive(); }
  bool CurrentTutorialStepIsType(StepType type) const {
    return currentTutorialStepIsType && currentTutorialStepIsType(type);
  }
  void HideTutorialMask() const {
    if (hideTutorialMask) hideTutorialMask();
  }
  void EndCurrentTutorialStep() const {
    if (endCurrentTutorialStep) endCurrentTutorialStep();
  }
  void SetLevelTutorialDelay(float seconds) const {
    if (setLevelTutorialDelay) setLevelTutorialDelay(seconds);
  }
  bool TutorialAllowsTapAt(Engine::Vec2 screen) const { return !tutorialAllowsTapAt || tutorialAllowsTapAt(screen); }
  bool TutorialWhitelistsTile(const Engine::Object& piece) const {
    return !tutorialWhitelistsTile || tutorialWhitelistsTile(piece);
  }
};

} // namespace Tessellary::Game::Common
