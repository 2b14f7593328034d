#include "swap_score.h"

#include "match3/board/level.h"
#include "match3/pieces/tile.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Playtest {

namespace {

using Tessellary::Game::Common::Candy;
using Tessellary::Game::Common::CandyColor;
using Tessellary::Game::Common::GameBoard;

/// The board's cells with two of them exchanged, as a swap would leave them.
class SwappedCells {
public:
  SwappedCells(const GameBoard& board, int first, int second) : board(board), first(first), second(second) {}

  const GameBoard& Board() const { return board; }

  const Engine::Object* At(int x, int y) const {
    if (!board.IsValidTileCoordinates(x, y)) return nullptr;
    int index = board.GetTileIndex(x, y);
    if (index == first)
      index = second;
    else if (index == second)
      index = first;
    return board.tiles[static_cast<size_t>(index)].Get();
  }

  /// The candy colour of a cell, if it holds a plain candy.
  std::optional<CandyColor> ColourAt(int x, int y) const {
    const auto* candy = GameBoard::As<Candy>(At(x, y));
    return candy ? std::optional(candy->color) : std::nullopt;
  }

private:
  const GameBoard& board;
  int first, second;
};

/// The cells of the line through (x, y) along (dx, dy) that share its colour, the cell included.
std::vector<std::pair<int, int>> Line(const SwappedCells& cells, int x, int y, int dx, int dy) {
  const auto colour = cells.ColourAt(x, y);
  std::vector<std::pair<int, int>> line{{x, y}};
  if (!colour) return line;
  for (const int sign : {-1, 1}) {
    for (int step = 1; cells.ColourAt(x + sign * step * dx, y + sign * step * dy) == colour; ++step)
      line.emplace_back(x + sign * step * dx, y + sign * step * dy);
  }
  return line;
}

/// Whether (x, y) is a corner of a square of four candies of its colour.
bool InSquare(const SwappedCells& cells, int x, int y) {
  const auto colour = cells.ColourAt(x, y);
  if (!colour) return false;
  for (const int dx : {-1, 1}) {
    for (const int dy : {-1, 1}) {
      if (cells.ColourAt(x + dx, y) == colour && cells.ColourAt(x, y + dy) == colour &&
          cells.ColourAt(x + dx, y + dy) == colour)
        return true;
    }
  }
  return false;
}

/// How good the match made at a cell is: its size, the special piece it makes, and what it does for the goals.
float CellScore(const SwappedCells& cells, int x, int y) {
  const GameBoard& board = cells.Board();
  const auto colour = cells.ColourAt(x, y);
  if (!colour) return 0;
  const auto across = Line(cells, x, y, 1, 0), down = Line(cells, x, y, 0, 1);
  std::vector<std::pair<int, int>> matched;
  if (across.size() >= 3) matched.insert(matched.end(), across.begin(), across.end());
  if (down.size() >= 3) matched.insert(matched.end(), down.begin(), down.end());
  const size_t longest = std::max(across.size(), down.size());
  float score = static_cast<float>(matched.size());
  if (longest >= 5)
    score += 15;
  else if (longest == 4)
    score += 6;
  if (across.size() >= 3 && down.size() >= 3) score += 9;
  if (matched.empty() && InSquare(cells, x, y)) score += 7;
  for (const auto& goal : board.level.goals) {
    const auto* candies = dynamic_cast<const Tessellary::Game::Common::CollectCandyGoal*>(goal.get());
    if (candies && candies->candyType == *colour && !candies->IsComplete(board.gameState))
      score += 2.0f * static_cast<float>(matched.size());
  }
  for (const auto& [cx, cy] : matched) {
    if (board.ObstacleAt(cx, cy)) score += 4;
    for (int direction = 0; direction < 4; ++direction) {
      const Engine::Object* next = cells.At(cx + GameBoard::dx[direction], cy + GameBoard::dy[direction]);
      if (GameBoard::IsSpecialBlock(next) || GameBoard::As<Tessellary::Game::Common::Cookie>(next)) score += 2;
    }
  }
  return score;
}

} // namespace

float SwapScore(const GameBoard& board, const GameBoard::Swap& swap) {
  const auto* a = GameBoard::As<Tessellary::Game::Common::Tile>(swap.tileA.Get());
  const auto* b = GameBoard::As<Tessellary::Game::Common::Tile>(swap.tileB.Get());
  const int first = board.IndexOf(swap.tileA.Get()), second = board.IndexOf(swap.tileB.Get());
  if (!a || !b || first < 0 || second < 0) return -1;
  const int width = board.Width();
  const int ax = first % width, ay = first / width, bx = second % width, by = second / width;
  float score = 0;
  if (a->UsableWithoutMatching()) score += 12;
  if (b->UsableWithoutMatching()) score += 12;
  const SwappedCells cells(board, first, second);
  score += CellScore(cells, ax, ay) + CellScore(cells, bx, by);
  // Lower moves shake more of the board loose.
  return score + 0.05f * static_cast<float>(std::max(ay, by));
}

} // namespace Playtest
