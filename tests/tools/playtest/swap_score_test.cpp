#include "match3/board/game_board_match_logic.h"
#include "match3/board_fixture.h"
#include "swap_score.h"

#include <gmock/gmock.h>

namespace {

using Tessellary::Game::Common::GameBoard;
namespace GameBoardMatchLogic = Tessellary::Game::Common::GameBoardMatchLogic;
using Tessellary::Game::Common::Tile;

class SwapScoreTest : public Testing::BoardTest {};

TEST_F(SwapScoreTest, ScoresEveryMoveFromTheBoardAsItIsAndPrefersTheLongestLine) {
  Build({"B B G B B", "R Y B Y R", "G R Y G Y", "Y G R R G", "R Y G Y R"});
  const std::vector<GameBoard::Swap> swaps = GameBoardMatchLogic::DetectPossibleSwaps(*board);
  ASSERT_FALSE(swaps.empty());
  const std::vector<GameBoard::PieceRef> cells = board->tiles;
  const std::vector<std::string> rows = Rows();

  const GameBoard& seen = *board;
  std::optional<GameBoard::Swap> best;
  float bestScore = -1;
  for (const GameBoard::Swap& swap : swaps) {
    const float score = Playtest::SwapScore(seen, swap);
    if (score > bestScore) {
      bestScore = score;
      best = swap;
    }
    // Nothing moved while the move was weighed: the cells hold the same pieces, each where it says it is.
    ASSERT_EQ(board->tiles, cells);
  }
  EXPECT_EQ(Rows(), rows);
  for (int index = 0; index < static_cast<int>(cells.size()); ++index) {
    const Tile* tile = GameBoard::As<Tile>(cells[static_cast<size_t>(index)].Get());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(board->GetTileIndex(tile->x, tile->y), index);
  }

  // The blue in the second row makes five in the first: five candies, the bonus of a five, a little for its row.
  ASSERT_TRUE(best);
  EXPECT_EQ(*best, (GameBoard::Swap{board->GetTile(2, 0), board->GetTile(2, 1)}));
  EXPECT_FLOAT_EQ(bestScore, 5 + 15 + 0.05f);
}

TEST_F(SwapScoreTest, AMoveWithAPieceOffTheBoardIsWorthNothing) {
  Build({"B B G", "R Y B", "G R Y"});
  EXPECT_EQ(Playtest::SwapScore(*board, {board->GetTile(2, 0), nullptr}), -1);
}

} // namespace
