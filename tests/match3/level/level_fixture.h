#pragma once

#include "app/options.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "match3/board/game_board.h"
#include "match3/level/game_scene.h"
#include "match3/match3_fixture.h"
#include "match3/session/currency_manager.h"
#include "match3/session/puzzle_match_manager.h"

#include <string>
#include <tuple>
#include <vector>

namespace Testing {

/// The shipped level scene over the shipped managers, playing a small level of the test's own ("Levels/901").
class LevelSceneTest : public Match3Test {
public:
  /// (currency, consumed, amount, pending), as the store hands each change on.
  using Change = std::tuple<std::string, bool, int, bool>;

protected:
  using CurrencyManager = Tessellary::Game::Common::CurrencyManager;
  LevelSceneTest();

  /// Writes the level: a 5 x 5 board of random candies of three colours, with these goals ("$type" objects).
  void WriteLevel(const std::string& goals, const std::string& limitType = "Moves", int limit = 10);
  /// Loads "GameScene" and lets it set the level up; with `start`, waits for the goals popup to close.
  void Open(bool start = true);

  Tessellary::Game::Scenes::GameScene& Scene() const;
  Tessellary::Game::Common::GameBoard& Board() const { return *Scene().gameBoard; }
  template <class T>
  static T* Find() {
    return Engine::FindComponent<T>();
  }

  static int Currency(CurrencyManager::CurrencyType type) { return CurrencyManager::instance().GetCurrency(type); }

  Tessellary::Game::Common::PuzzleMatchManager* manager = nullptr;
  std::vector<Change> changes;
  std::vector<bool> wins;
  std::vector<bool> rewardScreens;
};

/// A goal of 0 red candies, met at once.
inline const char* const metGoal =
    R"({"$type": "Tessellary.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 0})";
/// A goal that no test reaches.
inline const char* const openGoal =
    R"({"$type": "Tessellary.Game.Common.CollectCandyGoal", "candyType": "Blue", "amount": 500})";

} // namespace Testing
