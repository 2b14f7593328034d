#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"
#include "match3/board/level.h"
#include "match3/tutorial/tutorial.h"

#include <map>
#include <string>

namespace Tessellary::Game::Common {
class GameBoard;
} // namespace Tessellary::Game::Common

namespace Tessellary::Game::Tutorial {

/// The tutorials of the level scene by name, and the level tutorial, which gets each level's steps. The board and the
/// level scene ask it what the current step allows.
class TutorialManager : public Engine::Component {
public:
  static void Describe(Engine::Type<TutorialManager>& type) {
    type.Field("levelTutorial", &TutorialManager::levelTutorial);
  }

  /// The level scene's manager; the companions reach the level tutorial through it.
  static inline Engine::Ref<TutorialManager> instance;

  /// Gives the level tutorial the steps of the level that the board has just set up.
  void SetLevelTutorial(const Common::Level& level);
  bool IsLevelTutorialActive() const;
  /// Whether the player may take this piece: every piece, unless the current step names the one swap to make.
  bool IsLevelTutorialWhitelistingTileObject(const Engine::Object* tileObject) const;
  bool CurrentTutorialStepIsType(TutorialStep::TutorialStepType type) const;
  /// Ends the level tutorial's current step, once it has begun: a step still waiting for the board to settle has not
  /// been seen, and ending it would skip it.
  void EndCurrentTutorialStep();
  /// While a tutorial with steps runs, a tap reaches the board only through one of the mask's holes.
  bool AllowsTapAt(Engine::Vec2 screen) const;

  bool DoesTutorialExist(const std::string& tutorialName) const;
  void SetTutorial(const std::string& tutorialName, Tutorial& tutorial);
  /// Ends the current step of every active tutorial.
  void EndAll();
  /// Ends the running steps, then marks every tutorial completed or available as the board's list says.
  void Reload();

  Engine::Ref<Common::GameBoard> board;
  std::map<std::string, Engine::Ref<Tutorial>> tutorialsByName;
  Engine::Ref<Tutorial> levelTutorial;

protected:
  void OnCreate() override;
};

} // namespace Tessellary::Game::Tutorial
