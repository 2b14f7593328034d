#pragma once

#include <string>
#include <vector>

namespace Tessellary::Game::Common {

class GameBoard;

/// The cells of a board as text, one row a string, cells apart by spaces:
///   B G O P R Y  candies        H V  rockets      U universal bomb   A airplane   C colour bomb
///   M K X        marshmallow, chocolate, unbreakable          k  a cookie        a  a cherry apple
///   c w          cherry, watermelon     .  empty cell   #  hole   _  a cell with no piece
/// followed by the letter of an obstacle: j jelly, i ice, h honey, s syrup, n chain.
std::vector<std::string> BoardRows(const GameBoard& board);

} // namespace Tessellary::Game::Common
