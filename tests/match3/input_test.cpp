/*
 * Plays touches on boards written as text, lets time run until the turn is over and compares the
 * rows, the moves left and the input lock. The angle test asks the board directly which neighbour
 * a drag means, without playing a move. On the boards that are played, expected rows keep "." for
 * emptied cells, because the blockers in the top row let no new candy in.
 */
#include "board_fixture.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/loop.h"

// The player's touches on a board drawn as text: drags that swap, swaps played out and back, double taps.

namespace {

using namespace Tessellary::Game::Common;
using testing::ElementsAreArray;

using InputTest = Testing::TouchBoardTest;

// In the first case the red at 1,2 goes up and completes R R R R in row 1. Three reds vanish, the
// rocket takes the landing cell 1,1, the green it changed places with ends at 1,2, and the limit
// falls from 20 to 19.
TEST_F(InputTest, ADragSwapsWhenItMatchesOrSetsOffASpecialPieceAndPlaysOutAndBackOtherwise) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int x1, y1, x2, y2;
    std::vector<std::string> after;
    int movesLeft;
  };
  const Case cases[] = {
      {"an upward swap that makes four: a vertical rocket where the dragged piece landed",
       {"X X X X", "R G R R", "B R Y G"},
       1,
       2,
       1,
       1,
       {"X X X X", ". V . .", "B G Y G"},
       19},
      {"a swap that makes nothing goes back and costs nothing",
       {"X X X", "R G B", "G B R"},
       0,
       1,
       1,
       1,
       {"X X X", "R G B", "G B R"},
       20},
      {"an iced neighbour swaps nothing", {"X X X", "R Gi1 B", "G B R"}, 0, 1, 1, 1, {"X X X", "R Gi B", "G B R"}, 20},
      {"a rocket swapped without a match fires along its row",
       {"X X X", "H G B", "G B R"},
       0,
       1,
       1,
       1,
       {"X X X", ". . .", "G B R"},
       19},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Build(each.rows);
    Drag(each.x1, each.y1, each.x2, each.y2);
    Run(4);
    EXPECT_THAT(Rows(), ElementsAreArray(each.after));
    EXPECT_EQ(board->currentLimit, each.movesLeft);
    EXPECT_FALSE(board->inputLocked);
    for (int index = 0; index < static_cast<int>(board->tiles.size()); ++index) {
      if (const auto& piece = board->tiles[static_cast<size_t>(index)])
        EXPECT_EQ(piece->Position(), board->tilePositions[static_cast<size_t>(index)]) << "cell " << index;
    }
  }
}

TEST_F(InputTest, TheDragAngleChoosesTheNeighbour) {
  Build({"R G B", "G B R", "B R G"});
  const auto piece = board->GetTile(1, 1);
  const Engine::Vec2 centre = CellCentre(1, 1);
  const auto direction = [&](float degrees, float length) {
    const float radians = glm::radians(degrees);
    return board->GetSwapDirection(centre, piece, centre + length * Engine::Vec2(std::cos(radians), std::sin(radians)));
  };
  using enum GameBoard::SwapDirection;
  EXPECT_EQ(direction(30, 1), Right);
  EXPECT_EQ(direction(60, 1), Up) << "up is towards the row above";
  EXPECT_EQ(direction(180, 1), Left);
  EXPECT_EQ(direction(-80, 1), Down);
  EXPECT_EQ(direction(30, 0.4f), None) << "still inside the piece's cell";
  EXPECT_EQ(direction(45, 1.2f), None) << "exactly between two neighbours";
  EXPECT_EQ(board->GetTileIndexToSwap(piece, Up), board->GetTileIndex(1, 0));
  EXPECT_EQ(board->GetTileIndexToSwap(board->GetTile(0, 0), Left), -1);
  GameBoard::ReturnTileToPool(piece);
  // The piece's cell is given to an empty block, so the search for the piece's own index finds
  // nothing and the answer is -1.
  board->SetTile(board->CreateEmptyBlock(1, 1), 1, 1);
  EXPECT_EQ(board->GetTileIndexToSwap(piece, Right), -1) << "a piece that left the board has no neighbours";
}

// The late second tap counts as the first of a new pair, so the third, half a second after it,
// fires the rocket. The run of 4 seconds then lets the turn finish before the rows are read.
TEST_F(InputTest, TwoTapsOnARocketWithinTwoSecondsFireItForOneMove) {
  Build({"X X X", "H G B", "G B R"});
  Tap(0, 1);
  Run(2.5f);
  Tap(0, 1);
  Run(0.5f);
  EXPECT_EQ(board->currentLimit, 20) << "the taps were too far apart";
  Tap(0, 1);
  Run(4);
  EXPECT_THAT(Rows(), ElementsAreArray({"X X X", ". . .", "G B R"}));
  EXPECT_EQ(board->currentLimit, 19);
  EXPECT_FALSE(board->inputLocked);
}

} // namespace
