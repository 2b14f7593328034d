/*
 * Scans the board for candies of one colour that form a line, a square, an L or a T. The detectors
 * share one test for a further cell, `CanTileAtLocationBeMatched`, and all but the square's
 * lengthen their matches with `Extend`, which walks on until that test fails. They only read the
 * board and keep nothing between calls, so they can run in any order. Each shape is sought on its
 * own, so one piece can turn up in several matches; `MatchPriority` settles that afterwards.
 */
#include "match3/board/game_board.h"
#include "match3/board/match.h"
#include "match3/pieces/tile.h"

#include <algorithm>

namespace Tessellary::Game::Common {

namespace {

const Candy* CandyAt(const GameBoard& board, int x, int y) {
  return GameBoard::As<Candy>(board.GetTile(x, y).Get());
}

/// Walks from (x, y) by (stepX, stepY) while the cells can be matched with the colour, adding them.
void Extend(const GameBoard& board, Match& match, int x, int y, int stepX, int stepY, CandyColor color) {
  // The start cell is tested like the rest, so callers can begin just past a fixed shape without
  // checking: an unsuitable cell or the board's edge simply adds nothing.
  while (MatchDetector::CanTileAtLocationBeMatched(board, x, y, color)) {
    match.AddTile(board.GetTile(x, y));
    x += stepX;
    y += stepY;
  }
}

/// A line detector: along rows (horizontal) or columns.
std::vector<Match> DetectLines(const GameBoard& board, bool horizontal) {
  std::vector<Match> matches;
  const int lines = horizontal ? board.Height() : board.Width();
  const int length = horizontal ? board.Width() : board.Height();
  for (int line = 0; line < lines; ++line) {
    // A start needs two more cells after it: with a length of 9, the last one tried is 6.
    for (int at = 0; at < length - 2;) {
      const int x = horizontal ? at : line, y = horizontal ? line : at;
      const int sx = horizontal ? 1 : 0, sy = horizontal ? 0 : 1;
      const Candy* candy = CandyAt(board, x, y);
      if (candy && !board.ObstacleAtCoordsPreventsMatch(x, y) &&
          MatchDetector::CanTileAtLocationBeMatched(board, x + sx, y + sy, candy->color) &&
          MatchDetector::CanTileAtLocationBeMatched(board, x + 2 * sx, y + 2 * sy, candy->color)) {
        Match match{.type = horizontal ? MatchType::Horizontal : MatchType::Vertical};
        Extend(board, match, x, y, sx, sy, candy->color);
        // The walk began at the run's first cell and so holds at least three pieces. Jumping past
        // them keeps the tail from being reported again: a run of 5 from position 1 gives one
        // match, and the scan goes on at 6.
        at += static_cast<int>(match.tiles.size());
        matches.push_back(std::move(match));
      } else {
        ++at;
      }
    }
  }
  return matches;
}

} // namespace

bool MatchDetector::CanTileAtLocationBeMatched(const GameBoard& board, int x, int y, CandyColor color) {
  // Bounds come before the lookup, so callers can pass offsets that leave the board.
  if (!board.IsValidTileCoordinates(x, y)) return false;
  const Candy* candy = CandyAt(board, x, y);
  return candy && candy->color == color && !board.ObstacleAtCoordsPreventsMatch(x, y);
}

std::vector<Match> HorizontalMatchDetector::DetectMatches(const GameBoard& board) const {
  return DetectLines(board, true);
}

std::vector<Match> VerticalMatchDetector::DetectMatches(const GameBoard& board) const {
  return DetectLines(board, false);
}

std::vector<Match> FourSquareMatchDetector::DetectMatches(const GameBoard& board) const {
  std::vector<Match> matches;
  for (int y = 0; y < board.Height() - 1; ++y) {
    for (int x = 0; x < board.Width() - 1;) {
      const Candy* candy = CandyAt(board, x, y);
      if (candy && CanTileAtLocationBeMatched(board, x + 1, y, candy->color) &&
          CanTileAtLocationBeMatched(board, x, y + 1, candy->color) &&
          CanTileAtLocationBeMatched(board, x + 1, y + 1, candy->color)) {
        Match match{.type = MatchType::FourSquare};
        for (const auto& [cx, cy] : {std::pair{x, y}, {x, y + 1}, {x + 1, y}, {x + 1, y + 1}})
          match.AddTile(board.GetTile(cx, cy));
        matches.push_back(std::move(match));
        // Squares found on the same pair of rows share no piece: a block 4 wide and 2 high gives
        // squares at x 0 and 2, not at 1. Those of neighbouring rows can still overlap.
        x += 2;
      } else {
        ++x;
      }
    }
  }
  return matches;
}

std::vector<Match> LshapedMatchDetector::DetectMatches(const GameBoard& board) const {
  // Each corner: the horizontal arm's step and the vertical arm's step.
  static constexpr int corners[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  std::vector<Match> matches;
  for (int x = 0; x < board.Width(); ++x) {
    for (int y = 0; y < board.Height(); ++y) {
      const Candy* candy = CandyAt(board, x, y);
      if (!candy || board.ObstacleAtCoordsPreventsMatch(x, y)) continue;
      const CandyColor c = candy->color;
      for (const auto& [h, v] : corners) {
        if (!CanTileAtLocationBeMatched(board, x + h, y, c) || !CanTileAtLocationBeMatched(board, x + 2 * h, y, c) ||
            !CanTileAtLocationBeMatched(board, x, y + v, c) || !CanTileAtLocationBeMatched(board, x, y + 2 * v, c))
          continue;
        Match match{.type = MatchType::LShaped};
        for (const auto& [cx, cy] : {std::pair{x, y}, {x + h, y}, {x + 2 * h, y}, {x, y + v}, {x, y + 2 * v}})
          match.AddTile(board.GetTile(cx, cy));
        // The fixed cells reach two steps out, so each walk starts at the third and adds no piece
        // twice: arms of 4 and 3 give 6 pieces, the corner counting once.
        Extend(board, match, x + 3 * h, y, h, 0, c);
        Extend(board, match, x, y + 3 * v, 0, v, c);
        matches.push_back(std::move(match));
      }
    }
  }
  return matches;
}

std::vector<Match> TshapedMatchDetector::DetectMatches(const GameBoard& board) const {
  // One orientation of a T. Each walk starts at the first cell beyond the fixed ones and steps by
  // (sx, sy) away from them.
  struct Shape {
    std::pair<int, int> cells[4];
    struct Walk {
      int x, y, sx, sy;
    } walks[3];
    int walkCount;
  };
  // Offsets from the anchor: the four other cells in the order of the match, and the extensions.
  static const Shape shapes[4] = {
      {{{1, 0}, {2, 0}, {0, -1}, {0, 1}}, {{3, 0, 1, 0}, {0, -2, 0, -1}, {0, 2, 0, 1}}, 3},
      {{{1, 0}, {2, 0}, {2, -1}, {2, 1}}, {{-1, 0, -1, 0}, {2, -2, 0, -1}, {2, 2, 0, 1}}, 3},
      {{{-1, 0}, {1, 0}, {0, -1}, {0, -2}}, {{-2, 0, -1, 0}, {2, 0, 1, 0}, {0, -3, 0, -1}}, 3},
      {{{-1, 0}, {1, 0}, {0, 1}, {0, 2}}, {{-2, 0, -1, 0}, {2, 0, 1, 0}, {0, 3, 0, 1}}, 3},
  };
  std::vector<Match> matches;
  for (int x = 0; x < board.Width(); ++x) {
    for (int y = 0; y < board.Height(); ++y) {
      const Candy* candy = CandyAt(board, x, y);
      if (!candy) continue;
      const CandyColor c = candy->color;
      // In the second shape the anchor is a stem cell two steps left of the bar; in the others it
      // is the middle of the bar. A longer stem is left to the walks, so it does not make the same
      // T match again from another anchor.
      for (const Shape& shape : shapes) {
        if (!std::ranges::all_of(shape.cells, [&](const std::pair<int, int>& cell) {
              return CanTileAtLocationBeMatched(board, x + cell.first, y + cell.second, c);
            }))
          continue;
        Match match{.type = MatchType::TShaped};
        match.AddTile(board.GetTile(x, y));
        for (const auto& [ox, oy] : shape.cells)
          match.AddTile(board.GetTile(x + ox, y + oy));
        for (int walk = 0; walk < shape.walkCount; ++walk) {
          const auto& [wx, wy, sx, sy] = shape.walks[walk];
          Extend(board, match, x + wx, y + wy, sx, sy, c);
        }
        matches.push_back(std::move(match));
      }
    }
  }
  return matches;
}

} // namespace Tessellary::Game::Common
