#include "board_fixture.h"
#include "engine/core/format.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "engine/scene/object.h"
#include "match3/combos/combo.h"
#include "match3/level/booster_bar.h"

#include <cstdlib>
#include <iostream>
#include <memory>

// A seeded bot plays boards that hold every piece, special piece, obstacle and blocker, with every booster, and looks
// at the board each time it has come to rest: nothing may hang, and a still board must be exactly its cells.

namespace {

using namespace Tessellary::Game::Common;
using Tessellary::Game::UI::BuyBoosterButton;

/// Game seconds that one move may take to come to rest; far more than the longest combo needs.
constexpr float patience = 60;

/// Every special piece, blocker, obstacle, collectable, cookie and cherry apple, a hole and a stone block in the middle
/// of a column.
const std::vector<std::vector<std::string>> boards{
    {"R G B Y O R G B Y", "Y O H G R V O R G", "B Rj2 G Bi O Gh Y Os2 R", "G B K R X B M G B", "R c Y U G Y A B w",
     "O Y R Gn2 B C Rn1 O Y", "G R k2 O # B k1 Y G", "B O G Yj1 aj1 R Bs1 G O", "Y G O B R G O B R"},
    {"G B R O Y G B R O", "A R M Y X O M B U", "R Oi G Bj3 R Yj1 O Gi B", "Y G C R O G H Y R", "B Y # G X R # B G",
     "O c R Y B O R w Y", "K Rn2 Y G aj2 B G On1 K", "Y B O R G Y B O R", "R G Y O B R k3 Y V"},
};

class SoakTest : public Testing::TouchBoardTest {
protected:
  enum class Kind { Swap, Combo, DoubleTap, Lollipop, Bomb, ColorBomb, Switch };

  SoakTest() {
    Engine::Ref<Engine::Object> object = Engine::CreateObject("Booster");
    button = &object->AddComponent<BuyBoosterButton>();
    button->amountGroup = Engine::CreateObject("Amount", object.Get());
    button->moreGroup = Engine::CreateObject("More", object.Get());
    board->scene.disableBoosterMode = [this] { boosterMode = false; };
    board->boardSettled.Add([this] { settled = true; });
    // The reshuffle's popup takes the input while it is open, as it does in the level.
    board->scene.openPopup = [this](const std::string&) { ++openPopups; };
    board->scene.closeCurrentPopup = [this] { openPopups = std::max(openPopups - 1, 0); };
    input = [this] {
      if (openPopups > 0) return;
      if (!boosterMode) {
        board->HandleInput();
      } else if (button->toolType == ToolType::Switch) {
        board->HandleSwitchBoosterInput(*button);
      } else {
        board->HandleBoosterInput(*button);
      }
    };
  }

  /// Sets a board up with goals of every kind, so that airplanes choose by them and collectables keep coming.
  void Start(const std::vector<std::string>& rows) {
    Build(rows, 1000);
    auto& goals = board->level.goals;
    goals.clear();
    const auto add = [&goals](auto goal, auto set) {
      set(*goal);
      goals.push_back(std::move(goal));
    };
    add(std::make_shared<CollectCandyGoal>(), [](auto& goal) { goal.candyType = CandyColor::Red, goal.amount = 500; });
    add(std::make_shared<CollectObstacleGoal>(),
        [](auto& goal) { goal.obstacleType = ObstacleType::Jelly, goal.amount = 50; });
    add(std::make_shared<CollectSpecialBlockGoal>(),
        [](auto& goal) { goal.specialBlockType = SpecialBlockType::Marshmallow, goal.amount = 50; });
    add(std::make_shared<DestroyAllChocolateGoal>(), [](auto&) {});
    add(std::make_shared<CollectCookieGoal>(), [](auto& goal) { goal.amount = 50; });
    add(std::make_shared<CollectCherryAppleGoal>(), [](auto& goal) { goal.amount = 50; });
    add(std::make_shared<CollectCollectableGoal>(),
        [](auto& goal) { goal.collectableType = CollectableType::Cherry, goal.amount = 50; });
    board->level.collectableChance = 5;
    board->eligibleCollectables.assign(10, CollectableType::Cherry);
    board->eligibleCollectables.resize(20, CollectableType::Watermelon);
    board->inputLocked = false;
  }

  /// The cells whose piece a finger can press and drag.
  std::vector<std::pair<int, int>> Draggable() const {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < board->Height(); ++y) {
      for (int x = 0; x < board->Width(); ++x) {
        const Tile* tile = GameBoard::As<Tile>(board->GetTile(x, y).Get());
        if (tile && !GameBoard::IsEmptyBlock(&tile->GetObject()) &&
            GameBoard::IsSwappable(tile, board->ObstacleAt(x, y)))
          cells.emplace_back(x, y);
      }
    }
    return cells;
  }

  template <class T>
  static T Pick(const std::vector<T>& among) {
    return among[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(among.size())))];
  }

  /// Makes one move of the kind if the board offers one; false when it does not.
  bool Play(Kind kind) {
    const auto cells = Draggable();
    const auto special = [this](int x, int y) { return GameBoard::IsSpecialCandy(board->GetTile(x, y).Get()); };
    switch (kind) {
    case Kind::Swap: {
      std::vector<GameBoard::Swap> swaps;
      for (const GameBoard::Swap& swap : board->possibleSwaps) {
        const Tile* a = GameBoard::As<Tile>(swap.tileA.Get());
        const Tile* b = GameBoard::As<Tile>(swap.tileB.Get());
        if (a && b && GameBoard::IsSwappable(a, board->ObstacleAt(a->x, a->y)) &&
            GameBoard::IsSwappable(b, board->ObstacleAt(b->x, b->y)))
          swaps.push_back(swap);
      }
      if (swaps.empty()) return false;
      // Half of the time the move that makes most, so that special pieces keep coming and go off beside merges.
      GameBoard::Swap swap = Pick(swaps);
      if (Engine::Random::Range(0, 2) == 0) {
        int best = -1;
        for (const GameBoard::Swap& each : swaps) {
          if (const int score = Score(each); score > best) {
            best = score;
            swap = each;
          }
        }
      }
      // An empty cell takes no press, so the piece beside it is dragged in.
      if (GameBoard::IsEmptyBlock(swap.tileA.Get())) std::swap(swap.tileA, swap.tileB);
      const Tile& a = *GameBoard::As<Tile>(swap.tileA.Get());
      const Tile& b = *GameBoard::As<Tile>(swap.tileB.Get());
      Drag(a.x, a.y, b.x, b.y);
      return true;
    }
    case Kind::Combo: {
      std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> pairs;
      for (const auto& [x, y] : cells) {
        for (int side = 0; side < 4; ++side) {
          const int nx = x + GameBoard::dx[side], ny = y + GameBoard::dy[side];
          const bool partner = std::ranges::find(cells, std::pair{nx, ny}) != cells.end();
          const bool colourBomb = GameBoard::As<ColorBomb>(board->GetTile(x, y).Get()) != nullptr;
          const bool candy = GameBoard::IsNormalCandy(board->GetTile(nx, ny).Get());
          if (partner && special(x, y) && (special(nx, ny) || (colourBomb && candy)))
            pairs.push_back({{x, y}, {nx, ny}});
        }
      }
      if (pairs.empty()) return false;
      const auto [from, to] = Pick(pairs);
      Drag(from.first, from.second, to.first, to.second);
      return true;
    }
    case Kind::DoubleTap: {
      std::vector<std::pair<int, int>> usable;
      for (const auto& [x, y] : cells) {
        if (GameBoard::As<Tile>(board->GetTile(x, y).Get())->UsableWithoutMatching()) usable.emplace_back(x, y);
      }
      if (usable.empty()) return false;
      const auto [x, y] = Pick(usable);
      Tap(x, y);
      Tap(x, y);
      return true;
    }
    case Kind::Lollipop:
    case Kind::Bomb:
    case Kind::ColorBomb: {
      const ToolType tool = kind == Kind::Lollipop ? ToolType::Lollipop
                            : kind == Kind::Bomb   ? ToolType::Bomb
                                                   : ToolType::ColorBomb;
      const int x = Engine::Random::Range(0, board->Width()), y = Engine::Random::Range(0, board->Height());
      if (!board->GetTile(x, y) || GameBoard::IsEmptyBlock(board->GetTile(x, y).Get())) return false;
      Select(tool);
      Tap(x, y);
      // A stone block or a collectable keeps booster mode on and takes nothing.
      if (!boosterMode) return true;
      boosterMode = false;
      return false;
    }
    case Kind::Switch: {
      if (cells.empty()) return false;
      const auto [x, y] = Pick(cells);
      const int side = Engine::Random::Range(0, 4);
      const int nx = x + GameBoard::dx[side], ny = y + GameBoard::dy[side];
      if (!board->GetTile(nx, ny)) return false;
      Select(ToolType::Switch);
      board->selectedTile = nullptr;
      Drag(x, y, nx, ny);
      // The exchange lets go of the selection; a press on no piece leaves booster mode.
      const bool switched = boosterMode && !board->selectedTile;
      boosterMode = false;
      return switched;
    }
    }
    return false;
  }

  /// What a swap would make: the pieces it matches, more for a special piece, and a special piece that it sets off.
  int Score(const GameBoard::Swap& swap) const {
    const Tile& a = *GameBoard::As<Tile>(swap.tileA.Get());
    const Tile& b = *GameBoard::As<Tile>(swap.tileB.Get());
    board->SetTile(swap.tileB, a.x, a.y);
    board->SetTile(swap.tileA, b.x, b.y);
    int score = (a.UsableWithoutMatching() || b.UsableWithoutMatching()) ? 6 : 0;
    for (const Match& match : MatchPriority::GetAllValidMatches(*board)) {
      const int size = static_cast<int>(match.tiles.size());
      score += size + (size >= 4 ? 4 : 0);
    }
    board->SetTile(swap.tileA, a.x, a.y);
    board->SetTile(swap.tileB, b.x, b.y);
    return score;
  }

  void Select(ToolType tool) {
    button->toolType = tool;
    Engine::Preferences::SetInt(BuyBoosterButton::CountKey(tool), 1);
    boosterMode = true;
    board->OnBoosterModeEnabled();
  }

  /// Whether nothing runs on the board: no move resolves, nothing explodes or merges, no piece moves and no combo
  /// plays out its last effect (the rocket that an airplane brings shows at its target a while after its waves).
  bool Still() const {
    return !board->inputLocked && board->tilesProcessingExplosionRoutine.empty() &&
           board->tilesProcessingMerge.empty() && Engine::Tween::Count() == 0 &&
           Engine::FindComponents<Combo>().empty();
  }

  /// Runs until the move has come to rest and stays so; false when it does not within the patience.
  bool Rest() {
    for (float waited = 0; waited < patience; waited += 0.1f) {
      Run(0.1f);
      if (settled && Still()) {
        // A collectable at the bottom leaves a little after its fall, and a second cascade may still be waiting.
        Run(0.5f);
        if (Still()) return true;
      }
    }
    return false;
  }

  /// The checks of a still board, with what was played, on the first failure.
  void ExpectStill(const std::string& played) {
    SCOPED_TRACE(played);
    ExpectSettled();
    for (Tile* tile : Engine::FindComponents<Tile>()) {
      if (GameBoard::IsEmptyBlock(&tile->GetObject()) || tile->board != board) continue;
      EXPECT_NE(board->IndexOf(&tile->GetObject()), -1)
          << tile->GetObject().Name() << " is on screen at " << tile->x << "," << tile->y << " in no cell";
    }
  }

  /// Plays `moves` moves on each board from the seed; returns the number made.
  int Soak(std::uint64_t seed, int moves) {
    Engine::Random::Seed(seed);
    int made = 0;
    std::string played;
    for (const auto& rows : boards) {
      Start(rows);
      for (int move = 0; move < moves && !HasFailure(); ++move) {
        const int roll = Engine::Random::Range(0, 100);
        const Kind kind = roll < 55   ? Kind::Swap
                          : roll < 70 ? Kind::Combo
                          : roll < 78 ? Kind::DoubleTap
                          : roll < 84 ? Kind::Lollipop
                          : roll < 89 ? Kind::Bomb
                          : roll < 93 ? Kind::ColorBomb
                                      : Kind::Switch;
        for (float waited = 0; openPopups > 0 && waited < patience; waited += 0.1f)
          Run(0.1f);
        settled = false;
        const int limit = board->currentLimit;
        if (!Play(kind)) {
          // No such move: a board without any waits for its reshuffle.
          if (kind == Kind::Swap) Run(5);
          continue;
        }
        played = Engine::Format("seed {0}, move {1}, {2}", seed, move, static_cast<int>(kind));
        // Every move of the finger spends one of the limit; a possible swap or a combo is never played back.
        if (kind <= Kind::DoubleTap && board->currentLimit == limit) {
          EXPECT_NE(kind, Kind::Combo) << played;
          EXPECT_NE(kind, Kind::Swap) << played;
          Run(1);
          continue;
        }
        ++made;
        if (!Rest()) {
          ADD_FAILURE() << "The board did not come to rest: " << played << ", input "
                        << (board->inputLocked ? "locked" : "free") << ", "
                        << board->tilesProcessingExplosionRoutine.size() << " exploding, "
                        << board->tilesProcessingMerge.size() << " merging, " << Engine::Tween::Count() << " tweens\n"
                        << testing::PrintToString(Rows());
          break;
        }
        ExpectStill(played);
      }
    }
    return made;
  }

  BuyBoosterButton* button = nullptr;
  bool boosterMode = false;
  bool settled = false;
  int openPopups = 0;
};

class SoakRun : public SoakTest, public testing::WithParamInterface<std::uint64_t> {};

// Each run plays three seeds of 2 x 120 moves, about 700; the three runs together about 2100. A longer run by hand is
// the same with more seeds and moves.
TEST_P(SoakRun, EveryElementForManyMovesNeverHangsAndLeavesStillBoardsExact) {
  int made = 0;
  for (std::uint64_t seed = GetParam(); seed < GetParam() + 3; ++seed)
    made += Soak(seed, 120);
  EXPECT_GT(made, 500);
  // An airplane may find nothing worth flying to; nothing else may go wrong.
  for (const std::string& error : log.TakeErrors())
    EXPECT_THAT(error, testing::HasSubstr("No target found."));
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakRun, testing::Values(1, 4, 7));

class FoundFaults : public SoakTest, public testing::WithParamInterface<std::uint64_t> {};

// Seeds whose long runs once went wrong: 24 left a collectable that came back from its pool in the refill that had
// collected it outside the grid, and 2 drew an empty cell's block where a switch had been taking it.
TEST_P(FoundFaults, ALongRunOfTheSeedPlaysClean) {
  EXPECT_GT(Soak(GetParam(), 300), 400);
  for (const std::string& error : log.TakeErrors())
    EXPECT_THAT(error, testing::HasSubstr("No target found."));
}

INSTANTIATE_TEST_SUITE_P(Seeds, FoundFaults, testing::Values(24, 2));

/// A number from the environment, or `otherwise`.
std::uint64_t Setting(const char* name, std::uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value ? std::stoull(value) : otherwise;
}

// The long run, by hand, which plays only when asked for: SOAK_SEEDS=40 SOAK_SEED=1 SOAK_MOVES=300 match3_tests
// --gtest_filter='*LongSoak*'
TEST_F(SoakTest, LongSoakWhenAskedFor) {
  if (!std::getenv("SOAK_SEEDS")) GTEST_SKIP() << "SOAK_SEEDS is not set";
  const std::uint64_t first = Setting("SOAK_SEED", 1), seeds = Setting("SOAK_SEEDS", 40);
  const int moves = static_cast<int>(Setting("SOAK_MOVES", 300));
  int made = 0;
  for (std::uint64_t seed = first; seed < first + seeds && !HasFailure(); ++seed)
    made += Soak(seed, moves);
  std::cout << made << " moves on " << seeds << " seeds from " << first << "\n";
  for (const std::string& error : log.TakeErrors())
    EXPECT_THAT(error, testing::HasSubstr("No target found."));
}

} // namespace
