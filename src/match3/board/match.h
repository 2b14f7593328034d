#pragma once

#include "engine/core/ref.h"
#include "engine/scene/object.h"
#include "match3/board/level_types.h"

#include <memory>
#include <vector>

namespace Tessellary::Game::Common {

class GameBoard;

enum class MatchType { Horizontal = 0, Vertical = 1, TShaped = 2, LShaped = 3, FourSquare = 4 };

/// One match of one colour: its shape and its pieces, the first where the detector found it.
struct Match {
  void AddTile(Engine::Ref<Engine::Object> tile) { tiles.push_back(std::move(tile)); }
  bool Contains(const Engine::Ref<Engine::Object>& tile) const;
  bool Overlaps(const Match& other) const;

  MatchType type = MatchType::Horizontal;
  std::vector<Engine::Ref<Engine::Object>> tiles;
};

/// Finds every match of one shape on the whole board.
class MatchDetector {
public:
  virtual ~MatchDetector() = default;
  virtual std::vector<Match> DetectMatches(const GameBoard& board) const = 0;

  /// The cell is on the board and holds a candy of this colour that no obstacle keeps out of matches.
  static bool CanTileAtLocationBeMatched(const GameBoard& board, int x, int y, CandyColor color);
};

class HorizontalMatchDetector : public MatchDetector {
public:
  std::vector<Match> DetectMatches(const GameBoard& board) const override;
};

class VerticalMatchDetector : public MatchDetector {
public:
  std::vector<Match> DetectMatches(const GameBoard& board) const override;
};

class FourSquareMatchDetector : public MatchDetector {
public:
  std::vector<Match> DetectMatches(const GameBoard& board) const override;
};

class LshapedMatchDetector : public MatchDetector {
public:
  std::vector<Match> DetectMatches(const GameBoard& board) const override;
};

class TshapedMatchDetector : public MatchDetector {
public:
  std::vector<Match> DetectMatches(const GameBoard& board) const override;
};

/// Runs the detectors and turns their overlapping results into the matches to resolve, in the order to resolve them.
namespace MatchPriority {

std::vector<Match> GetAllValidMatches(const GameBoard& board);

struct ByLength {
  std::vector<Match> longer;  ///< More than 4 pieces.
  std::vector<Match> four;    ///< Exactly 4.
  std::vector<Match> shorter; ///< The rest.
};
ByLength SortIntoDifferentLengthMatches(const std::vector<Match>& matches);

/// Each match of `b` takes the pieces of the matches of `a` that overlap it; those leave `a`.
void UnionMatchesThatOverlap(std::vector<Match>& a, std::vector<Match>& b);
/// A match absorbs the later matches of the same list that overlap it.
void UnionMatchesThatOverlap(std::vector<Match>& a);
/// Takes out of `a` every match that shares a piece with one of `b`.
void RemoveMatchesThatOverlap(std::vector<Match>& a, const std::vector<Match>& b);

} // namespace MatchPriority

} // namespace Tessellary::Game::Common
