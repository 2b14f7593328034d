/*
 * Swaps special pieces on boards written as text and checks which combo comes out of which pool,
 * which cells it clears and that the board comes to rest. Most tests that look at cleared cells
 * build a board, take a snapshot, drag one piece onto another, run the clock and then compare the
 * snapshot with what is still out. The snapshot has to lie between Build and the first blast. The
 * wave tests skip the drag and ask the combos for their cells directly.
 */
#include "board_fixture.h"
#include "engine/core/random.h"
#include "match3/combos/airplane_combo.h"
#include "match3/combos/color_bomb_combo.h"
#include "match3/combos/combo.h"

#include <map>
#include <sstream>

// Two special pieces swapped together, or a colour bomb with a candy: which combo they make, and the cells that it
// clears. The boards are capped with unbreakable blocks so that nothing refills, and filled with cookies, which never
// match, so that what falls afterwards changes nothing.

namespace {

using namespace Tessellary::Game::Common;
using testing::ElementsAreArray;
using PoolField = Engine::Ref<Tessellary::Core::ObjectPool> ComboPool::*;

// Results are told by piece and not by cell: a piece that falls after the blast still counts for
// the cell it held at the snapshot.
class ComboTest : public Testing::TouchBoardTest {
protected:
  // Copies the references, so a piece can still be asked about after the board has emptied its
  // cell.
  void Snapshot() { before = board->tiles; }

  /// Runs until the board has settled, and no longer: a board left without a move is reshuffled a few seconds later,
  /// which would put pooled pieces back out.
  void RunUntilSettled() {
    // A first step without asking, since the board could pass for settled before the routines just
    // started have done anything.
    Run(0.1f);
    // After ten seconds the loop gives up without failing; the checks that follow in the test have
    // to show what went wrong.
    for (float passed = 0; passed < 10 && !Settled(); passed += 0.02f)
      Run(0.02f);
  }
  // Settled means that input is open, no piece is exploding or merging, no airplane holds a claim
  // on a cell and the pieces stand exactly at their cells' positions.
  bool Settled() const {
    if (board->inputLocked || !board->tilesProcessingExplosionRoutine.empty() || !board->tilesProcessingMerge.empty())
      return false;
    // The counts are read, not the size of the map, so an entry that is back at 0 does not hold
    // the board up.
    for (const auto& [index, claims] : board->numberOfAirplanesTargetedAtIndex) {
      if (claims != 0) return false;
    }
    for (size_t index = 0; index < board->tiles.size(); ++index) {
      const auto& piece = board->tiles[index];
      if (piece && piece->Position() != board->tilePositions[index]) return false;
    }
    return true;
  }

  /// "x" for a cell whose piece at the snapshot has gone back to its pool, "o" for one whose piece is still out, "."
  /// for a cell that was empty.
  std::vector<std::string> Exploded() const {
    std::vector<std::string> rows;
    for (int y = 0; y < board->Height(); ++y) {
      std::string row;
      for (int x = 0; x < board->Width(); ++x) {
        // Looks in the snapshot, not in the grid of now. A pooled piece that was put out again
        // would read "o", so a test must not let the board refill or reshuffle before it asks.
        const auto& piece = before[static_cast<size_t>(board->GetTileIndex(x, y))];
        const bool empty = !piece || GameBoard::IsEmptyBlock(piece.Get());
        row += std::string(x ? " " : "") + (empty ? "." : piece->IsActiveInHierarchy() ? "o" : "x");
      }
      rows.push_back(row);
    }
    return rows;
  }

  /// The token of a cell in the notation of `Rows`.
  std::string Token(int x, int y) const {
    // Tokens differ in length, such as "R" and "Rn", so the row is read word by word and not by
    // character position; x 2 reads three words and keeps the third.
    std::istringstream row(Rows()[static_cast<size_t>(y)]);
    std::string token;
    for (int column = 0; column <= x; ++column)
      row >> token;
    return token;
  }

  /// How many objects of the pool are out.
  static int Out(const Engine::Ref<Tessellary::Core::ObjectPool>& pool) {
    // Counts active children of the pool's holder, so an object shows up here only while it is
    // parented there.
    int out = 0;
    for (const auto& child : pool->Holder().Children())
      out += child->IsActiveSelf() ? 1 : 0;
    return out;
  }

  // Changes the level of the board that stands now, so the tests call it after Build.
  void AddGoal(std::shared_ptr<Goal> goal) { board->level.goals.push_back(std::move(goal)); }

  static std::shared_ptr<Goal> IceGoal(int amount) {
    auto goal = std::make_shared<CollectObstacleGoal>();
    goal->obstacleType = ObstacleType::Ice;
    goal->amount = amount;
    return goal;
  }

  // Has the same order as the board's tiles, so GetTileIndex of a cell finds its piece here too.
  std::vector<GameBoard::PieceRef> before;
};

TEST_F(ComboTest, EachPairOfSpecialPiecesOrAColourBombAndACandyTakesItsComboFromItsPool) {
  struct Case {
    // Columns of the single row built below, counted from 0: 0 and 1 are the C pieces, 2 and 3 the
    // U, 4 is H, 5 is V, 6 and 7 are A, 8 is the red candy and 12 the green one.
    int a, b;
    PoolField pool; // none: no combo
  };
  const Case cases[] = {
      {0, 1, &ComboPool::twoColorBombCombo},
      {2, 0, &ComboPool::colorBombWithUniversalBombCombo},
      {0, 4, &ComboPool::colorBombWithUniversalRocketCombo},
      {6, 0, &ComboPool::colorBombWithAirplaneCombo},
      {8, 0, &ComboPool::colorBombWithCandyCombo},
      {2, 3, &ComboPool::twoUniversalBombCombo},
      {4, 2, &ComboPool::universalBombWithUniversalRocketCombo},
      {4, 5, &ComboPool::twoUniversalRocketCombo},
      {6, 7, &ComboPool::twoAirplaneCombo},
      {5, 6, &ComboPool::airplaneWithUniversalRocketCombo},
      {2, 6, &ComboPool::airplaneWithUniversalBombCombo},
      {4, 8, nullptr},
      {6, 8, nullptr},
      {0, 9, nullptr},
      {0, 10, nullptr},
      {0, 11, nullptr},
      {8, 12, nullptr},
  };
  // The clock is not run in this test, so the pieces stay put and the columns in the table hold
  // throughout.
  Build({"C C U U H V A A R c k M G"});
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << each.a << " with " << each.b);
    const auto a = board->GetTile(each.a, 0), b = board->GetTile(each.b, 0);
    const auto object = board->comboDetector.GetComboObject(*board->comboPool, a, b);
    if (!each.pool) {
      EXPECT_EQ(object, nullptr);
      continue;
    }
    ASSERT_NE(object, nullptr);
    // The pointer to member picks the expected pool out of the combo pool, and the object itself
    // tells which pool it came from.
    EXPECT_EQ(object->GetComponent<Tessellary::Core::PooledObject>()->pool, (*board->comboPool).*each.pool);
    const Combo* combo = object->GetComponent<Combo>();
    // The pieces keep the order of the call and are not sorted by kind: for {2, 0} tileA is the U
    // and tileB the C.
    EXPECT_EQ(combo->tileA, a);
    EXPECT_EQ(combo->tileB, b);
    EXPECT_EQ(combo->comboObject, object);
    // The combo is not started here, so the test sends it back itself.
    Tessellary::Core::ObjectPool::ReturnToItsPool(*object);
  }
  // Column 4 holds H and column 5 V, so both directions are tried, and the combo must take over
  // that of its rocket.
  for (const int rocket : {4, 5}) {
    const auto object =
        board->comboDetector.GetComboObject(*board->comboPool, board->GetTile(6, 0), board->GetTile(rocket, 0));
    EXPECT_EQ(object->GetComponent<AirplaneWithUniversalRocketCombo>()->direction,
              GameBoard::As<UniversalRocket>(board->GetTile(rocket, 0).Get())->direction);
  }
}

/// The wave number of each cell around (x, y), "." for none.
std::vector<std::string> WaveGrid(const GameBoard& board, const TileWaves& waves) {
  // Keyed by the piece, so that a cell is found by whatever stands in it. A piece listed in two
  // waves would show the number of the later one, and empty entries are skipped.
  std::map<const Engine::Object*, int> waveOf;
  for (size_t wave = 0; wave < waves.size(); ++wave) {
    for (const auto& piece : waves[wave]) {
      if (piece) waveOf[piece.Get()] = static_cast<int>(wave) + 1;
    }
  }
  std::vector<std::string> rows;
  for (int y = 0; y < board.Height(); ++y) {
    std::string row;
    for (int x = 0; x < board.Width(); ++x) {
      const auto found = waveOf.find(board.GetTile(x, y).Get());
      row += std::string(x ? " " : "") + (found == waveOf.end() ? "." : std::to_string(found->second));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(ComboTest, WaveCombosExplodeTheirPatternsByDistance) {
  std::vector<std::string> sevenBySeven(7, "k k k k k k k");
  Build(sevenBySeven);
  // The combos in this test are plain locals without a pool or an object, which is enough because
  // the board and the centre are passed in.
  TwoUniversalBombCombo bombs;
  // A cell's number is 1 plus its horizontal and vertical distance from the centre: the corner (0,
  // 0) is 3 and 3 away from (3, 3), which gives 7.
  EXPECT_THAT(WaveGrid(*board, bombs.GetTilesToExplode(*board, 3, 3)),
              ElementsAreArray({"7 6 5 4 5 6 7", "6 5 4 3 4 5 6", "5 4 3 2 3 4 5", "4 3 2 1 2 3 4", "5 4 3 2 3 4 5",
                                "6 5 4 3 4 5 6", "7 6 5 4 5 6 7"}));
  TwoUniversalRocketCombo rockets;
  // The waves hold just the block of three by three around (1, 5). The full row and column that
  // two rockets also clear show up in the test with a real swap.
  EXPECT_THAT(WaveGrid(*board, rockets.GetTilesToExplode(*board, 1, 5)),
              ElementsAreArray({". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", "3 2 3 . . . .",
                                "2 1 2 . . . .", "3 2 3 . . . ."}))
      << "cells off the board are left out";

  std::vector<std::string> nineByNine(9, "k k k k k k k k k");
  Build(nineByNine);
  TwoColorBombCombo colourBombs;
  for (const auto& [cx, cy] : {std::pair{0, 0}, {4, 4}, {8, 2}}) {
    const TileWaves waves = colourBombs.GetTilesToExplode(*board, cx, cy);
    // The number of waves does not depend on the centre. From (0, 0) the farthest cell is 16 steps
    // away and lies in the wave with index 15, so the last four waves have no piece there.
    ASSERT_EQ(waves.size(), 20u);
    int cells = 0;
    for (size_t wave = 0; wave < waves.size(); ++wave) {
      for (const auto& piece : waves[wave]) {
        if (!piece) continue;
        ++cells;
        const Tile* tile = GameBoard::As<Tile>(piece.Get());
        // Waves count from 0 and distances from 1, so the four neighbours of a centre inside the
        // board are in wave 0.
        EXPECT_EQ(std::abs(tile->x - cx) + std::abs(tile->y - cy), static_cast<int>(wave) + 1);
      }
    }
    EXPECT_EQ(cells, 80) << "every cell but the centre, once";
  }
}

TEST_F(ComboTest, SwappedSpecialPiecesClearTheirAreas) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int x1, y1, x2, y2;
    std::vector<std::string> exploded;
  };
  // The pattern is centred on the cell dragged to. For the two rockets that is (2, 3): row 3,
  // column 2 down from row 1, and the ring from (1, 2) to (3, 4). In the last case the bomb has
  // traded places and goes off at (1, 3), where 18 of its 21 cells lie on the board because the
  // three at x -1 are cut off. The X blocks read "o", as they stay out.
  const Case cases[] = {
      {"two rockets: the row, the column and the eight cells around the target",
       {"X X X X X X", "k k k k k k", "k k k k k k", "k H V k k k", "k k k k k k", "k k k k k k"},
       1,
       3,
       2,
       3,
       {"o o o o o o", "o o x o o o", "o x x x o o", "x x x x x x", "o x x x o o", "o o x o o o"}},
      {"two universal bombs: the 7 x 7 square around the target",
       {"X X X X X X X X X", "k k k k k k k k k", "k k k k k k k k k", "k k k k k k k k k", "k k k k k k k k k",
        "k k k U U k k k k", "k k k k k k k k k", "k k k k k k k k k", "k k k k k k k k k", "k k k k k k k k k"},
       3,
       5,
       4,
       5,
       {"o o o o o o o o o", "o o o o o o o o o", "o x x x x x x x o", "o x x x x x x x o", "o x x x x x x x o",
        "o x x x x x x x o", "o x x x x x x x o", "o x x x x x x x o", "o x x x x x x x o", "o o o o o o o o o"}},
      {"a universal bomb and a rocket: three rows and three columns",
       {"X X X X X X X X", "k k k k k k k k", "k k k k k k k k", "k k k k k k k k", "k k k U H k k k",
        "k k k k k k k k", "k k k k k k k k", "k k k k k k k k"},
       3,
       4,
       4,
       4,
       {"o o o o o o o o", "o o o x x x o o", "o o o x x x o o", "x x x x x x x x", "x x x x x x x x",
        "x x x x x x x x", "o o o x x x o o", "o o o x x x o o"}},
      {"a universal bomb and a rocket at the edge: the column off the board is skipped",
       {"X X X X X", "H U k k k", "k k k k k", "k k k k k"},
       1,
       1,
       0,
       1,
       {"o o o o o", "x x x x x", "x x x x x", "x x o o o"}},
      {"two colour bombs: everything",
       {"X X X X X", "k k k k k", "k C C k k", "k k k k k"},
       1,
       2,
       2,
       2,
       {"o o o o o", "x x x x x", "x x x x x", "x x x x x"}},
      {"a colour bomb and a universal bomb with no candy to hit: only the bomb goes off, where it landed",
       {"X X X X X X", "k k k k k k", "k k k k k k", "k C U k k k", "k k k k k k", "k k k k k k"},
       1,
       3,
       2,
       3,
       {"o o o o o o", "x x x o o o", "x x x x o o", "x x x x o o", "x x x x o o", "x x x o o o"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Build(each.rows);
    Snapshot();
    Drag(each.x1, each.y1, each.x2, each.y2);
    // Looked at before the long run, so the move has to be paid when the drag is made and not when
    // the combo ends.
    EXPECT_EQ(board->currentLimit, 19) << "a combo costs a move";
    Run(8);
    EXPECT_THAT(Exploded(), ElementsAreArray(each.exploded));
    ExpectSettled();
  }
}

TEST_F(ComboTest, ACombosPiecesLeaveTheGridOrExchangeCellsAtOnceAndTheSwapCellsAreForgotten) {
  Build({"X X X X", "k H V k", "k k k k"});
  Drag(1, 1, 2, 1);
  EXPECT_THAT(Rows(), ElementsAreArray({"X X X X", "k . . k", "k k k k"}));
  Run(0.3f);
  EXPECT_EQ(board->lastSelectedTile, nullptr) << "a cascade after the combo puts no special piece on the swap cell";
  EXPECT_EQ(board->lastOtherSelectedTile, nullptr);
  Run(5);
  ExpectSettled();

  // Unlike the two rockets, a colour bomb and a candy stay in the grid at first and trade places:
  // C goes from x 1 to x 2 and R the other way.
  Build({"X X X X", "k C R k", "k k R k"});
  Drag(1, 1, 2, 1);
  EXPECT_THAT(Rows(), ElementsAreArray({"X X X X", "k R C k", "k k R k"}));
  Run(5);
  ExpectSettled();
}

TEST_F(ComboTest, AColourBombAndACandyHitEveryCandyOfItsColourThatNoJellyCovers) {
  // Six reds, one of them under jelly. The other five go together with the bomb, and the covered
  // one reads "o".
  Build({"X X X X X X", "R . . R . Rj1", ". C R . . .", "R . . . R ."});
  Snapshot();
  Drag(1, 2, 2, 2);
  // So few pieces are left that the board may have no move, so the clock must stop before a
  // reshuffle brings pooled pieces out again.
  RunUntilSettled();
  EXPECT_THAT(Exploded(), ElementsAreArray({"o o o o o o", "x . . x . o", ". x x . . .", "x . . . x ."}));
  ExpectSettled();
}

TEST_F(ComboTest, AColourBombAndARocketTurnEachTargetIntoARocketOfItsOwnButAChainOnlyLosesALayer) {
  // The checks below want both directions among six rockets, and a seed that gave six alike would
  // fail them.
  Engine::Random::Seed(4);
  Build({"X X X X X X X", "R k k k k k R", "k k k k k k k", "R k k C H k R", "k k k k k k k", "R k Rn2 k k k R"});
  Drag(3, 3, 4, 3);
  // Has to stop after the last target has been converted and before the end explosion. A change to
  // the combo's timing moves this window.
  Run(2.4f);
  std::string kinds;
  for (const auto& [x, y] : {std::pair{0, 1}, {6, 1}, {0, 3}, {6, 3}, {0, 5}, {6, 5}}) {
    const std::string token = Token(x, y);
    EXPECT_TRUE(token == "H" || token == "V") << x << "," << y << " is " << token;
    kinds += token;
  }
  EXPECT_NE(kinds.find('H'), std::string::npos) << kinds;
  EXPECT_NE(kinds.find('V'), std::string::npos) << kinds;
  // The token leaves out the number of layers, so this line alone shows just that the candy is
  // still chained. Of its two links one goes at the conversion and the other in the end explosion,
  // after which no obstacle is found.
  EXPECT_EQ(Token(2, 5), "Rn") << "the chained candy keeps its place and its last link";
  Run(8);
  EXPECT_EQ(board->ObstacleAt(2, 5), nullptr) << "the end explosion broke the last link";
  ExpectSettled();
}

TEST_F(ComboTest, AColourBombReachedByABlastFiresOnItsOwnOnTheDominantColourAndOnlyOnce) {
  // Four greens against one blue make green the dominant colour, so the blue at (3, 3) is the one
  // candy that stays.
  Build({"X X X X X X", "H . C . G .", "G . . . . .", ". G . B . G"});
  Snapshot();
  const auto& pool = board->comboPool->colorBombWithCandyCombo;
  const auto bomb = board->GetTile(2, 1);
  board->ExplodeTile(bomb, true, true, false, 0, 1, 1);
  board->ExplodeTile(bomb, true, true, false, 0, 1, 1);
  EXPECT_EQ(Out(pool), 1) << "the second blast found it firing";
  // The rocket shares row 1 with the bomb, so its blast sweeps over a bomb that is already firing.
  board->ExplodeTile(board->GetTile(0, 1), true, true, false, 0, 1, 1);
  // The blasts were set off without a swap, so the lock and gravity are started by hand.
  // RunUntilSettled then waits for the lock to open.
  board->inputLocked = true;
  board->ApplyGravity();
  RunUntilSettled();
  EXPECT_THAT(Exploded(), ElementsAreArray({"o o o o o o", "x . x . x .", "x . . . . .", ". x . o . x"}));
  EXPECT_EQ(Out(pool), 0) << "the combo went back to its pool";
  ExpectSettled();
}

TEST_F(ComboTest, AConversionThatPoolsAPieceStillExplodingLeavesGravityNothingToWaitFor) {
  // The cookie keeps its cell while its first layer explodes; the conversion then takes it away before its explosion
  // has run out, and the special piece takes its cell.
  Build({"X X X", "R k2 B", "G B R"});
  board->inputLocked = true;
  board->CreatePowerupWithFunction(1, 1, &GameBoard::CreateUniversalBombTile, 0);
  EXPECT_EQ(Token(1, 1), "U");
  board->ApplyGravity();
  Run(2);
  // Gravity waits for this set to empty, so an entry left behind by the pooled cookie would keep
  // the turn from ending.
  EXPECT_TRUE(board->tilesProcessingExplosionRoutine.empty()) << "a pooled piece still counted as exploding";
  ExpectSettled();
}

TEST_F(ComboTest, AnAirplaneComboLandsOnTheGoalAndExplodesItsPatternThere) {
  struct Case {
    const char* what;
    char partner;
    std::vector<std::string> exploded;
  };
  // The target is the ice at (6, 3). The bomb takes rows of 3, 5, 5, 5 and 3 cells around it, 21
  // in all, and the rocket takes column 6 from row 1 down. The cross at the lower left is the
  // take-off at (2, 6), with the cell dragged to in the middle and its four neighbours around it.
  const Case cases[] = {
      {"with a universal bomb: the bomb's 21 cells around the target, and the take-off's four",
       'U',
       {"o o o o o o o o o", "o o o o o x x x o", "o o o o x x x x x", "o o o o x x x x x", "o o o o x x x x x",
        "o o x o o x x x o", "o x x x o o o o o", "o o x o o o o o o"}},
      {"with a vertical rocket: the target's column",
       'V',
       {"o o o o o o o o o", "o o o o o o x o o", "o o o o o o x o o", "o o o o o o x o o", "o o o o o o x o o",
        "o o x o o o x o o", "o x x x o o x o o", "o o x o o o x o o"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    std::vector<std::string> rows{"X X X X X X X X X", "k k k k k k k k k", "k k k k k k k k k", "k k k k k k ki1 k k",
                                  "k k k k k k k k k", "k k k k k k k k k", "k A _ k k k k k k", "k k k k k k k k k"};
    // Tokens in this row are one character and a space, so character 4 is the cell at x 2, where
    // the placeholder stands.
    rows[6][4] = each.partner;
    Build(rows);
    // With a single ice cell on the board and a goal that asks for ice, the landing place is
    // settled and the expected cells can be written down.
    AddGoal(IceGoal(1));
    Snapshot();
    Drag(1, 6, 2, 6);
    Run(8);
    EXPECT_THAT(Exploded(), ElementsAreArray(each.exploded));
    EXPECT_EQ(board->ObstacleAt(6, 3), nullptr) << "the ice broke";
    ExpectSettled();
  }
}

TEST_F(ComboTest, TwoAirplanesPutThreeInTheAirAndOnlyTheFirstClearsItsNeighbours) {
  Build({"X X X X X X X X", "ki1 k k k k k k ki1", "k k k k k k k k", "k k k A A k k k", "k k k k k k k k",
         "ki1 k k k k k k k"});
  AddGoal(IceGoal(3));
  Snapshot();
  Drag(3, 3, 4, 3);
  // Long enough for the airplanes to have picked their targets and too short for them to have
  // landed, so the claims are still held.
  Run(0.2f);
  int claimed = 0;
  for (const auto& [index, claims] : board->numberOfAirplanesTargetedAtIndex)
    claimed += claims;
  EXPECT_EQ(claimed, 3) << "three targets, one each";
  Run(8);
  // The three ice cells go one by one, and (1, 1) next to the first of them stays. The cross
  // around (4, 3) is the take-off.
  EXPECT_THAT(Exploded(), ElementsAreArray({"o o o o o o o o", "x o o o o o o x", "o o o o x o o o", "o o o x x x o o",
                                            "o o o o x o o o", "x o o o o o o o"}));
  ExpectSettled();
}

TEST_F(ComboTest, CombosOnCrowdedBoardsAlwaysSettle) {
  // Candy letters appear three times and the others once, so about 18 cells in 25 start as
  // candies.
  const std::string pieces = "BGOPRYBGOPRYBGOPRYHVUACkM";
  // Four of the ten entries are empty, so about four cells in ten get no obstacle; M is left
  // without one in the loop below.
  const std::string obstacles[] = {"", "", "", "", "i1", "j1", "n1", "h1", "s1", "j2"};
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Engine::Random::Seed(static_cast<uint64_t>(seed));
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
      std::string row;
      for (int x = 0; x < 8; ++x) {
        const char piece = pieces[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(pieces.size())))];
        const std::string& obstacle = obstacles[Engine::Random::Range(0, 10)];
        row += (x ? " " : "") + std::string(1, piece) + (piece == 'M' ? "" : obstacle);
      }
      rows.push_back(row);
    }
    Build(rows, 50);
    for (int move = 0; move < 8; ++move) {
      // Two special pieces, or a colour bomb and a candy, side by side somewhere free.
      std::vector<std::array<int, 4>> pairs;
      for (int y = 0; y < board->Height(); ++y) {
        for (int x = 0; x < board->Width(); ++x) {
          // Looking just right and down lists a neighbouring pair once instead of twice.
          for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x, y + 1}}) {
            // The bounds come first, so the obstacle lookup is not made for a cell off the board.
            if (!board->IsValidTileCoordinates(nx, ny) || board->ObstacleAt(x, y) || board->ObstacleAt(nx, ny))
              continue;
            if (GameBoard::As<Movable>(board->GetTile(x, y).Get()) &&
                GameBoard::As<Movable>(board->GetTile(nx, ny).Get()) &&
                !GameBoard::IsEmptyBlock(board->GetTile(x, y).Get()) &&
                !GameBoard::IsEmptyBlock(board->GetTile(nx, ny).Get()))
              pairs.push_back({x, y, nx, ny});
          }
        }
      }
      // A board without two free pieces side by side ends this seed early, and the next one goes
      // on.
      if (pairs.empty()) break;
      const auto [x1, y1, x2, y2] =
          pairs[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(pairs.size())))];
      const SpecialCandyType kinds[] = {SpecialCandyType::HorizontalUniversalRocket,
                                        SpecialCandyType::VerticalUniversalRocket, SpecialCandyType::UniversalBomb,
                                        SpecialCandyType::Airplane, SpecialCandyType::ColorBomb};
      for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y2}}) {
        // Applies to the second cell alone: in about one case in six a plain candy there is kept,
        // which pairs it with the new special piece. The first cell is replaced in every move.
        if (x == x2 && y == y2 && Engine::Random::Range(0, 6) == 0 &&
            GameBoard::IsNormalCandy(board->GetTile(x, y).Get()))
          continue;
        // The old piece goes back first, because its cell is about to be given to the new one.
        GameBoard::ReturnTileToPool(board->GetTile(x, y));
        GameBoard::createPiece().at(kinds[Engine::Random::Range(0, 5)])(*board, x, y);
      }
      Run(0.5f);
      Drag(x1, y1, x2, y2);
      float waited = 0;
      // Waits as long as the combo needs, but at most 120 steps of half a second, so a board that
      // hangs fails the check below and does not stall the run.
      for (; board->inputLocked && waited < 60; waited += 0.5f)
        Run(0.5f);
      ASSERT_LT(waited, 60) << "the board never settled after " << x1 << "," << y1 << " to " << x2 << "," << y2;
      Run(1);
      ExpectSettled();
      // Looked at after each move, so a combo that stays out is reported with the move that left
      // it there.
      for (const auto& pool : board->comboPool->AllPools())
        EXPECT_EQ(Out(pool), 0) << "a combo stayed out of its pool";
    }
  }
}

} // namespace
