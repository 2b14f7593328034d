#pragma once

#include "match3/board/game_board.h"

namespace Playtest {

/// What the bot thinks of a move; higher is better: the pieces usable without a match, the size of the matches made
/// at both cells and the special pieces that they make, what they do for the goals, the obstacles and blockers they
/// reach, and a little for moves lower down. Read from the board as the swap would leave it, without changing it.
/// -1 when a piece of the swap is not on the board.
float SwapScore(const Tessellary::Game::Common::GameBoard& board,
                const Tessellary::Game::Common::GameBoard::Swap& swap);

} // namespace Playtest
