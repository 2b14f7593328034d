#pragma once

#include "match3/board/game_board.h"
#include "match3/board/match.h"

#include <optional>
#include <vector>

namespace Tessellary::Game::Common {

/// The local questions about matches that input, hints and refills ask.
namespace GameBoardMatchLogic {

/// Whether the cell's candy is in a line of three or a 2 x 2 square.
bool HasMatch(const GameBoard& board, int x, int y);
bool HasHorizontalMatch(const GameBoard& board, int x, int y);
bool HasVerticalMatch(const GameBoard& board, int x, int y);
/// The three other pieces of the first 2 x 2 square that the cell's candy completes, or an empty match.
Match GetFourSquareMatch(const GameBoard& board, int x, int y);

/// The swap of two neighbouring pieces when it is a valid move: it makes a match, or moves a piece that needs none.
std::optional<GameBoard::Swap> GetSwapIfValid(GameBoard& board, int i, int j, GameBoard::PieceRef tile, int otherI,
                                              int otherJ, GameBoard::PieceRef otherTile);
/// Every valid move of the board.
std::vector<GameBoard::Swap> DetectPossibleSwaps(GameBoard& board);

} // namespace GameBoardMatchLogic

} // namespace Tessellary::Game::Common
