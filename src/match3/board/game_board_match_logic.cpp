/*
 * Tells whether a cell's candy is matched where it lies and which swaps of neighbours are valid
 * moves. Lines and squares are tested against the board through MatchDetector. A swap is tried by
 * placing the two pieces in each other's cells, asking HasMatch about both cells and putting the
 * pieces back, so the board is briefly altered during the test and must not be read by other code
 * meanwhile.
 */
#include "match3/board/game_board_match_logic.h"

#include "match3/pieces/tile.h"

namespace Tessellary::Game::Common {

namespace {

/// The cells in a line through (x, y) that match its candy, itself included; 0 when it cannot be matched.
int LineLength(const GameBoard& board, int x, int y, int stepX, int stepY) {
  const Candy* candy = GameBoard::As<Candy>(board.GetTile(x, y).Get());
  if (!candy || board.ObstacleAtCoordsPreventsMatch(x, y)) return 0;
  int count = 1;
  // Each direction stops at its first failing cell. With matching candies at x - 1, x + 1 and x +
  // 2, the count is 1 + 1 + 2 = 4. There is no bounds check here, so the walk relies on
  // MatchDetector to refuse coordinates off the board.
  for (int sign : {-1, 1}) {
    for (int k = 1;
         MatchDetector::CanTileAtLocationBeMatched(board, x + sign * k * stepX, y + sign * k * stepY, candy->color);
         ++k)
      ++count;
  }
  return count;
}

} // namespace

bool GameBoardMatchLogic::HasHorizontalMatch(const GameBoard& board, int x, int y) {
  return LineLength(board, x, y, 1, 0) >= 3;
}

bool GameBoardMatchLogic::HasVerticalMatch(const GameBoard& board, int x, int y) {
  return LineLength(board, x, y, 0, 1) >= 3;
}

Match GameBoardMatchLogic::GetFourSquareMatch(const GameBoard& board, int x, int y) {
  Match match;
  const Candy* candy = GameBoard::As<Candy>(board.GetTile(x, y).Get());
  if (!candy) return match;
  // Offsets of the other three cells, with (x, y) as each corner in turn; if several squares
  // match, the earliest row wins.
  static constexpr int squares[4][3][2] = {
      {{1, 0}, {0, 1}, {1, 1}}, {{-1, 0}, {0, 1}, {-1, 1}}, {{1, 0}, {0, -1}, {1, -1}}, {{-1, 0}, {0, -1}, {-1, -1}}};
  for (const auto& square : squares) {
    bool all = true;
    for (const auto& [ox, oy] : square)
      all = all && MatchDetector::CanTileAtLocationBeMatched(board, x + ox, y + oy, candy->color);
    if (!all) continue;
    for (const auto& [ox, oy] : square)
      match.AddTile(board.GetTile(x + ox, y + oy));
    return match;
  }
  return match;
}

bool GameBoardMatchLogic::HasMatch(const GameBoard& board, int x, int y) {
  return HasHorizontalMatch(board, x, y) || HasVerticalMatch(board, x, y) ||
         !GetFourSquareMatch(board, x, y).tiles.empty();
}

std::optional<GameBoard::Swap> GameBoardMatchLogic::GetSwapIfValid(GameBoard& board, int i, int j,
                                                                   GameBoard::PieceRef tile, int otherI, int otherJ,
                                                                   GameBoard::PieceRef otherTile) {
  // One obstacle that is not interactable, under either piece, rules the swap out before the board
  // is touched.
  for (const Obstacle* obstacle : {board.ObstacleAt(i, j), board.ObstacleAt(otherI, otherJ)}) {
    if (obstacle && !obstacle->IsInteractable()) return std::nullopt;
  }
  const Tile* first = GameBoard::As<Tile>(tile.Get());
  const Tile* second = GameBoard::As<Tile>(otherTile.Get());
  if (!first || !second) return std::nullopt;
  board.SetTile(otherTile, i, j);
  board.SetTile(tile, otherI, otherJ);
  // Both cells are asked, because either piece may complete a match in its new place.
  const bool valid = HasMatch(board, i, j) || HasMatch(board, otherI, otherJ) || first->UsableWithoutMatching() ||
                     second->UsableWithoutMatching();
  // The pieces go back whether or not the swap is valid.
  board.SetTile(tile, i, j);
  board.SetTile(otherTile, otherI, otherJ);
  if (!valid) return std::nullopt;
  return GameBoard::Swap{tile, otherTile};
}

std::vector<GameBoard::Swap> GameBoardMatchLogic::DetectPossibleSwaps(GameBoard& board) {
  std::vector<GameBoard::Swap> swaps;
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      const GameBoard::PieceRef piece = board.GetTile(x, y);
      // Looking only right and down tests each pair once: a 3 x 3 board has 6 + 6 = 12 pairs.
      if (x < board.Width() - 1) {
        if (auto swap = GetSwapIfValid(board, x, y, piece, x + 1, y, board.GetTile(x + 1, y))) swaps.push_back(*swap);
      }
      if (y < board.Height() - 1) {
        if (auto swap = GetSwapIfValid(board, x, y, piece, x, y + 1, board.GetTile(x, y + 1))) swaps.push_back(*swap);
      }
    }
  }
  return swaps;
}

} // namespace Tessellary::Game::Common
