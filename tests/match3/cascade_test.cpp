/*
 * Plays out turns on boards written as rows of tokens, one token a cell, and compares the grid
 * read back by Rows with the expected text. A test builds the board, may name the dragged piece,
 * starts the match pass or gravity as a routine and then lets game time run. The dragged piece is
 * looked up in the grid, so it has to be named after Build and before Resolve. Seeds are set ahead
 * of Build, so that draws made while building repeat as well.
 */
#include "board_fixture.h"
#include "engine/core/random.h"
#include "engine/render/squash_and_stretch.h"
#include "match3/board/vfx_timing_manager.h"

// A turn after the matches are found: merges into special pieces, explosions, falls, slides and refills. The boards
// are capped with unbreakable blocks where the outcome must not depend on the refill.

namespace {

using namespace Tessellary::Game::Common;
using testing::ElementsAreArray;

class CascadeTest : public Testing::BoardTest {
protected:
  /// Resolves the board's matches as the pass after a player's swap would, and lets the turn run out.
  void Resolve() {
    // The routine is started directly, with no swap ahead of it, so the lock is set by hand.
    board->inputLocked = true;
    board->StartRoutine(board->HandleMatches(true));
    Run(5);
  }

  // Moves nothing: the rows given to Build already show the board after the swap, and this records
  // which piece was dragged, to which cell and which way.
  void DraggedTo(int x, int y, GameBoard::SwapDirection direction) {
    board->lastSelectedTile = board->GetTile(x, y);
    board->lastSelectedTileX = x;
    board->lastSelectedTileY = y;
    board->swapDirection = direction;
  }
};

TEST_F(CascadeTest, MatchesMergeIntoTheirSpecialPieceOrExplode) {
  using enum GameBoard::SwapDirection;
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int x, y; // where the dragged piece landed
    GameBoard::SwapDirection direction;
    std::vector<std::string> after;
  };
  // Falls follow the merge, so a result may stand below the cell given. In the vertical four the
  // rocket is made at row 2 and drops to row 4, because the two greens under it are gone. In the L
  // case columns 1 and 2 lose just their bottom piece, so B and G drop one row each. In the square
  // case column 1 is empty under its block, and B slides from (2, 1) into (1, 2) while G stays
  // below where B stood.
  const Case cases[] = {
      {"three explode", {"X X X", "R R R"}, 1, 1, Right, {"X X X", ". . ."}},
      {"four after a sideways swap: a horizontal rocket where the piece landed",
       {"X X X X", "R R R R"},
       2,
       1,
       Right,
       {"X X X X", ". . H ."}},
      {"four in a row after an upward swap: a vertical rocket",
       {"X X X X", "R R R R"},
       1,
       1,
       Up,
       {"X X X X", ". V . ."}},
      {"a vertical four after a sideways swap: a horizontal rocket",
       {"X", "G", "G", "G", "G"},
       0,
       2,
       Left,
       {"X", ".", ".", ".", "H"}},
      {"five in a row: a colour bomb", {"X X X X X", "B B B B B"}, 4, 1, Down, {"X X X X X", ". . . . C"}},
      {"an L of five: a universal bomb, and the pieces above fall",
       {"X X X", "R B G", "R G B", "R R R"},
       0,
       3,
       Left,
       {"X X X", ". . .", ". B G", "U G B"}},
      {"a square: an airplane, and a piece slides into the cell under the blocks",
       {"X X X", "Y Y B", "Y Y G"},
       0,
       2,
       Up,
       {"X X X", ". . .", "A B G"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Build(each.rows);
    DraggedTo(each.x, each.y, each.direction);
    Resolve();
    EXPECT_THAT(Rows(), ElementsAreArray(each.after));
    ExpectSettled();
  }
}

TEST_F(CascadeTest, MergingPiecesStretchOnTheirWayAndNoMoreOnceMerged) {
  Build({"X X X X", "R R R R"});
  DraggedTo(2, 1, GameBoard::SwapDirection::Right);
  // The merge takes the four pieces out of the grid, so they are kept here to be asked about their
  // effect afterwards.
  std::vector<GameBoard::PieceRef> merging;
  for (int x = 0; x < 4; ++x)
    merging.push_back(board->GetTile(x, 1));
  // A piece without the component and one whose component is switched off both count as not
  // stretching.
  const auto stretching = [&] {
    int count = 0;
    for (const auto& piece : merging) {
      const auto* effect = piece->GetComponent<Engine::SquashAndStretch>();
      count += effect && effect->IsEnabled() ? 1 : 0;
    }
    return count;
  };
  EXPECT_EQ(stretching(), 0) << "still candies";
  board->inputLocked = true;
  board->StartRoutine(board->HandleMatches(true));
  // Short enough to catch the four pieces on their way; the longer run after it lets the merge
  // finish.
  Run(0.04f);
  EXPECT_EQ(stretching(), 4);
  Run(5);
  EXPECT_EQ(stretching(), 0) << "a candy from the pool falls without stretching";
  EXPECT_THAT(Rows(), ElementsAreArray({"X X X X", ". . H ."}));
}

TEST_F(CascadeTest, ACascadeBeforeTheFirstSwapMakesAVerticalRocketOnOneOfItsPieces) {
  Engine::Random::Seed(3);
  Build({"X X X X", "R R R R"});
  // Gravity finds nothing to drop here and goes on to the matches. No dragged piece has been
  // named, so the test leaves open which cell gets the rocket and counts one V and three empty
  // cells.
  board->StartRoutine(board->ApplyGravityAsync());
  Run(5);
  const auto rows = Rows();
  EXPECT_EQ(std::ranges::count(rows[1], 'V'), 1) << rows[1];
  EXPECT_EQ(std::ranges::count(rows[1], '.'), 3) << rows[1];
}

TEST_F(CascadeTest, OnePassMakesAtMostFiveSpecialPiecesAndAChainedPieceOfAMergeOnlyLosesItsChain) {
  Engine::Random::Seed(9);
  // Six lines of four make six matches that could each give a rocket, one more than a pass may
  // make. With no dragged piece the rockets are vertical, so counting V finds them.
  Build({"X X X X", "R R R R", "G G G G", "B B B B", "Y Y Y Y", "O O O O", "P P P P"});
  Resolve();
  int rockets = 0;
  for (const std::string& row : Rows())
    rockets += static_cast<int>(std::ranges::count(row, 'V'));
  EXPECT_EQ(rockets, 5) << "the sixth line explodes as a plain match";
  ExpectSettled();

  Build({"X X X X", "R Rn1 R R"});
  // Of the four reds, the one at x 0 becomes the rocket, the chained one at x 1 stays as a plain
  // R, and the other two go.
  DraggedTo(0, 1, GameBoard::SwapDirection::Right);
  Resolve();
  EXPECT_THAT(Rows(), ElementsAreArray({"X X X X", "H R . ."})) << "the chained piece stays, without its chain";
  ExpectSettled();
}

TEST_F(CascadeTest, ABlastThatSweepsAMergingMatchLeavesItsPiecesToTheMerge) {
  // The rocket's waves reach the four reds one after another while they merge into a rocket of their own.
  for (const std::uint64_t seed : {1, 2, 3, 4}) {
    SCOPED_TRACE(seed);
    Engine::Random::Seed(seed);
    Build({"X X X X X", "R R R R H"});
    board->inputLocked = true;
    // The blast is started ahead of the match pass, so the same reds are claimed from two sides. A
    // red counted by both would push the total above 4.
    board->ExplodeTile(board->GetTile(4, 1), true, true, false, 0, 1, 1);
    board->StartRoutine(board->HandleMatches(true));
    Run(5);
    EXPECT_EQ(board->gameState.collectedCandies.Get(CandyColor::Red), 4) << "each merged red counts once";
    ExpectSettled();
  }
}

TEST_F(CascadeTest, OverlappingShapesMakeTheirPiecesFromWhatTheEarlierOnesLeft) {
  // A ring of eight reds holds four L shapes, each sharing pieces with the others. The first takes five pieces, the
  // second makes its bomb from the two it has left, the third from its last one, and the fourth has none left; no
  // target is drawn among pieces that are gone, which used to be an error that dropped the shape.
  for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    Engine::Random::Seed(seed);
    Build({"X X X", "R R R", "R X R", "R R R"});
    // Checks the board text itself: without four overlapping shapes the counts below would prove
    // nothing.
    EXPECT_EQ(Matches().size(), 4u);
    Resolve();
    int bombs = 0;
    for (const std::string& row : Rows())
      bombs += static_cast<int>(std::ranges::count(row, 'U'));
    // The three merges use up 5 + 2 + 1 = 8 reds, the whole ring, which is also why 8 are
    // collected.
    EXPECT_EQ(bombs, 3);
    EXPECT_EQ(board->gameState.collectedCandies.Get(CandyColor::Red), 8);
    ExpectSettled();
  }
}

TEST_F(CascadeTest, PiecesFallPastHolesAndSlideDiagonallyOnlyWhereNoFallReaches) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<std::string> after;
  };
  // Rows prints an obstacle without its layers, so "Gn1" reads back as "Gn". In the last case R
  // and G both stand diagonally above the empty cell (1, 2), and the one on the left is expected
  // to take it. The cell above, (1, 1), stays empty, since it has blocks above it and on both
  // upper diagonals.
  const Case cases[] = {
      {"a piece falls past a hole", {"X", "G", "#", ".", ".", "."}, {"X", ".", "#", ".", ".", "G"}},
      {"a piece under a block does not fall, the block neither", {"X", "M", ".", "."}, {"X", "M", ".", "."}},
      {"a chained piece stays", {"X", "Gn1", "."}, {"X", "Gn", "."}},
      {"a slide into the cell under a block", {"X X X", "R . G", "B . Y"}, {"X X X", ". . G", "B R Y"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Build(each.rows);
    board->StartRoutine(board->ApplyGravityAsync());
    Run(3);
    EXPECT_THAT(Rows(), ElementsAreArray(each.after));
    ExpectSettled();
  }
}

TEST_F(CascadeTest, RefilledColumnsFillUpAndEveryCascadeEndsOnAStillBoard) {
  Engine::Random::Seed(11);
  int settled = 0, steps = 0;
  // The three reds in column 0 are the match that sets things off, and with no blocks on top the
  // columns refill.
  Build({"R G B Y", "R B G G", "R G Y B", "B Y R R"});
  // Added after Build, so nothing that happens while building is counted.
  board->boardSettled.Add([&settled] { ++settled; });
  board->cascadeStepEnded.Add([&steps] { ++steps; });
  board->lastSelectedTile = nullptr;
  Resolve();
  for (const std::string& row : Rows())
    EXPECT_EQ(row.find('.'), std::string::npos) << row;
  EXPECT_TRUE(Matches().empty());
  // The number of steps depends on what the refill draws, so it has just a lower bound, while the
  // board may report itself settled once.
  EXPECT_EQ(settled, 1);
  EXPECT_GE(steps, 1);
  ExpectSettled();
}

TEST_F(CascadeTest, ACollectableLeavesAtTheBottomAndItsPooledSelfComesBackIntoTheSameRefill) {
  // The first watermelon of the refill falls out at the bottom and is collected while the column still fills; the
  // next one is the same object from the pool, and the pieces after it must stack on it, not fall through it.
  Build({".", ".", ".", ".", ".", ".", ".", ".", "."});
  board->level.availableColorWeights = {{CandyColor::Red, 10}, {CandyColor::Green, 10}, {CandyColor::Blue, 10}};
  board->level.collectableChance = 99;
  board->eligibleCollectables = {CollectableType::Watermelon};
  board->StartRoutine(board->ApplyGravityAsync());
  const auto collected = [this] { return board->gameState.collectedCollectables.Get(CollectableType::Watermelon); };
  // Small steps stop the clock soon after the first watermelon is collected, while cells above are
  // still filling. One long run would go past that moment.
  for (float waited = 0; waited < 1 && collected() == 0; waited += 0.02f)
    Run(0.02f);
  ASSERT_EQ(collected(), 1) << "the first leaves while the column fills";
  // Filled again by hand, so that a second watermelon can be drawn in the same refill.
  board->eligibleCollectables = {CollectableType::Watermelon};
  Run(5);
  const auto rows = Rows();
  // The board is one cell wide, so a row is a single token and whole strings can be compared.
  EXPECT_EQ(std::ranges::count(rows, "w"), 1) << "the second stands on the pieces that came before it";
  EXPECT_EQ(std::ranges::count(rows, "."), 0);
  // Starts from the components and not from the grid, because a watermelon that had lost its cell
  // could not be found through the grid.
  for (Collectable* collectable : Engine::FindComponents<Collectable>())
    EXPECT_NE(board->IndexOf(&collectable->GetObject()), -1) << "a watermelon on screen in no cell";
  ExpectSettled();
}

TEST_F(CascadeTest, ANewPieceNeverExtendsTwoEqualCandiesToItsLeftOrAbove) {
  Engine::Random::Seed(5);
  Build({"R R .", "G B B", "G R G"});
  for (int round = 0; round < 50; ++round) {
    const auto piece = board->CreateTile(2, 0, false);
    EXPECT_NE(GameBoard::As<Candy>(piece.Get())->color, CandyColor::Red);
    // Handed back each round, so that fifty draws do not leave fifty pieces out.
    GameBoard::ReturnTileToPool(piece);
  }
  Build({"B G", "B R", ". R"});
  for (int round = 0; round < 50; ++round) {
    const auto piece = board->CreateTile(0, 2, false);
    EXPECT_NE(GameBoard::As<Candy>(piece.Get())->color, CandyColor::Blue);
    GameBoard::ReturnTileToPool(piece);
  }
}

TEST_F(CascadeTest, FallTimesAccelerateToTheirCapAndWeightsOfZeroAreNeverDrawn) {
  // The expected times are 1/10, 1/15 and 1/20 of a second for 0, 1 and 2, so the speed rises by
  // equal steps up to 20 and stays there: 9 gives the same 0.05 as 2.
  EXPECT_FLOAT_EQ(GameBoard::GetTimeNeededForDrop(0), 0.1f);
  EXPECT_FLOAT_EQ(GameBoard::GetTimeNeededForDrop(1), 1.0f / 15);
  EXPECT_FLOAT_EQ(GameBoard::GetTimeNeededForDrop(2), 0.05f);
  EXPECT_FLOAT_EQ(GameBoard::GetTimeNeededForDrop(9), 0.05f);
  Build({"R G B"});
  board->level.availableColorWeights = {{CandyColor::Red, 0}, {CandyColor::Green, 5}, {CandyColor::Blue, 0}};
  for (int round = 0; round < 50; ++round)
    EXPECT_EQ(board->GetRandomCandyColorBasedOnWeights(board->level.availableColorWeights.Keys()), CandyColor::Green);
  board->level.availableColorWeights = {{CandyColor::Red, 0}, {CandyColor::Blue, 0}};
  // Fifty even draws miss one of two colours about twice in 10^15 runs, so no seed is needed.
  std::set<CandyColor> drawn;
  for (int round = 0; round < 50; ++round)
    drawn.insert(board->GetRandomCandyColorBasedOnWeights(board->level.availableColorWeights.Keys()));
  EXPECT_EQ(drawn.size(), 2u) << "all weights 0: drawn uniformly";
}

} // namespace
