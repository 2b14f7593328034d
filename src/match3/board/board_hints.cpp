/*
 * Searches the board for the strongest move one swap or one special piece offers, animates its
 * pieces and outlines the better ones. StartHintRoutine launches a wait that ends in
 * HighlightRandomMatch, which tries neighbouring pairs in both directions, grades what each swap
 * would form and picks at random among the finds of the highest grade. The animated pieces are
 * kept in suggestedMatch so that ClearSuggestedMatch can reset them later. When the search finds
 * nothing, RegenerateLevel replaces the normal candies, rebuilds possibleSwaps and starts the wait
 * again.
 */
#include "engine/animation/animator.h"
#include "engine/core/random.h"
#include "match3/board/board_pointer.h"
#include "match3/board/game_board.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/board/match_suggestion_border.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/pieces/tile.h"

#include <array>

// Hints: after a while without a move the board shows one of the best moves it can find, and reshuffles its candies
// when it finds none.

namespace Tessellary::Game::Common {

namespace {

using Pieces = std::vector<GameBoard::PieceRef>;
using Type = GameBoard::SuggestedMatchType;

using BoardPointer::Trigger;

// A piece may have been destroyed or switched off since it was chosen, so existence and activity
// are tested before the component is looked up.
bool HasAnimator(const GameBoard::PieceRef& piece) {
  return piece && piece->IsActiveInHierarchy() && piece->GetComponent<Engine::Animator>();
}

Pieces Join(std::initializer_list<const Pieces*> parts) {
  Pieces joined;
  for (const Pieces* part : parts)
    joined.insert(joined.end(), part->begin(), part->end());
  return joined;
}

// Must equal GradeOf(PowerUpCombo): HighlightRandomMatch compares its best grade with this to
// decide whether to draw a border and which pieces go inside it.
constexpr int gradeOfPowerUpCombo = 3;

} // namespace

// Ranks a move from 0 to 8, higher being better. The grade is also the index into the nine buckets
// of HighlightRandomMatch, so a new grade above 8 needs a larger array there. NoMatch gives -1,
// which is no valid index and must not reach the buckets.
int GameBoard::GradeOf(SuggestedMatchType type) {
  switch (type) {
  case Type::NoMatch: return -1;
  case Type::PowerUp: return 0;
  case Type::SingleLine3NotGoalColor: return 1;
  case Type::SingleLine3GoalColor: return 2;
  case Type::PowerUpCombo: return 3;
  case Type::FourSquare:
  case Type::FourSquareAndOne: return 4;
  case Type::SingleLine4: return 5;
  case Type::LShape:
  case Type::TShape: return 6;
  case Type::LT6: return 7;
  case Type::SingleLine5: return 8;
  }
  return -1;
}

void GameBoard::StartHintRoutine() {
  // Stopping first keeps a single wait alive and takes down a hint still on show, so calling this
  // again simply restarts the pause.
  StopHintRoutine();
  suggestedMatchRoutine = StartRoutine(HighlightRandomMatchAsync());
}

void GameBoard::StopHintRoutine() {
  if (suggestedMatchRoutine) StopRoutine(suggestedMatchRoutine);
  suggestedMatchRoutine = {};
  ClearSuggestedMatch();
}

Engine::Routine GameBoard::HighlightRandomMatchAsync() {
  // A level tutorial that begins during the pause, as one does when the level starts, holds the hint back too, and
  // the pause starts again once it has ended.
  do {
    co_await Engine::Until{[this] { return !scene.IsLevelTutorialActive(); }};
    co_await Engine::Seconds{GameplayConstants::TimeBetweenRandomMatchSuggestions};
  } while (scene.IsLevelTutorialActive());
  HighlightRandomMatch();
}

void GameBoard::ClearSuggestedMatch() {
  for (const PieceRef& piece : suggestedMatch) {
    // Pieces that have lost their animator or gone inactive are passed over, but the list is
    // emptied regardless, so a second call has nothing left to reset.
    if (HasAnimator(piece)) Trigger(piece, "Reset");
  }
  suggestedMatch.clear();
  if (matchSuggestionBorder) matchSuggestionBorder->ClearMatchBorder();
}

// A missing tile cannot be swapped. A missing obstacle is no hindrance, and one that is present
// must be interactable.
bool GameBoard::IsSwappable(const Tile* tileComponent, const Obstacle* obstacle) {
  if (!tileComponent || !tileComponent->PlayerSwappable()) return false;
  return obstacle ? obstacle->IsInteractable() : true;
}

// Collects up to two pieces of the colour, nearest first, starting one step away from (x, y); the
// piece at (x, y) itself is not looked at. The run ends at the first cell that breaks it: red, red
// gives 2, but blue, red gives 0 for red. The square code relies on this order when it reads
// entries 0 and 1.
std::vector<GameBoard::PieceRef> GameBoard::GetConsecutiveTilesInDirectionMatchingColor(int x, int y, int dir,
                                                                                        CandyColor color) const {
  Pieces run;
  for (int step = 1; step <= 2; ++step) {
    const int cx = x + dx[dir] * step, cy = y + dy[dir] * step;
    if (!IsValidTileCoordinates(cx, cy) || ObstacleAtCoordsPreventsMatch(cx, cy)) break;
    const PieceRef piece = GetTile(cx, cy);
    const Candy* candy = As<Candy>(piece.Get());
    if (!candy || candy->color != color) break;
    run.push_back(piece);
  }
  return run;
}

GameBoard::SuggestedMatch
GameBoard::GetMatchAndTilesIfMovingCandyInDirection(const Candy* candy, int forwardDirection,
                                                    const std::set<CandyColor>& goalColors) const {
  // The caller passes the result of a cast to Candy unchecked, so a piece of another kind ends
  // here with an empty result.
  if (!candy) return {};
  const int f = forwardDirection, left = RotateLeft(f), right = RotateRight(f);
  // The cell the candy would move into. Runs are counted from there on the board as it stands,
  // without making the swap. Nothing is counted backwards, because the piece pushed aside would
  // land there.
  const int tx = candy->x + dx[f], ty = candy->y + dy[f];
  const CandyColor c = candy->color;
  const Pieces leftTiles = GetConsecutiveTilesInDirectionMatchingColor(tx, ty, left, c);
  const Pieces rightTiles = GetConsecutiveTilesInDirectionMatchingColor(tx, ty, right, c);
  const Pieces forwardTiles = GetConsecutiveTilesInDirectionMatchingColor(tx, ty, f, c);
  // The two side runs start beside the candy's present cell and go forward. Their first entry is
  // therefore the cell beside the target, and their second the cell diagonally ahead of it.
  // Together with the target and the cell straight ahead, these make a two by two square.
  const Pieces leftForward =
      GetConsecutiveTilesInDirectionMatchingColor(candy->x + dx[left], candy->y + dy[left], f, c);
  const Pieces rightForward =
      GetConsecutiveTilesInDirectionMatchingColor(candy->x + dx[right], candy->y + dy[right], f, c);
  return GetMatchGivenLeftRightForward(*candy, leftTiles, rightTiles, forwardTiles, leftForward, rightForward,
                                       goalColors);
}

// Turns the run lengths into one kind of match. The lengths leave out the moving candy and are at
// most 2. Several shapes can fit at once, so the order of the tests decides: with left 2, right 1
// and forward 2 the result is LT6, six pieces with the moving candy, although a line of four also
// fits.
GameBoard::SuggestedMatch GameBoard::GetMatchGivenLeftRightForward(const Candy& originCandy, const Pieces& leftTiles,
                                                                   const Pieces& rightTiles, const Pieces& forwardTiles,
                                                                   const Pieces& adjacentLeftForwardTiles,
                                                                   const Pieces& adjacentRightForwardTiles,
                                                                   const std::set<CandyColor>& goalColors) {
  const size_t l = leftTiles.size(), r = rightTiles.size(), f = forwardTiles.size(), s = l + r;
  const bool square = f >= 1 && (adjacentLeftForwardTiles.size() == 2 || adjacentRightForwardTiles.size() == 2);
  const Type line3 =
      goalColors.contains(originCandy.color) ? Type::SingleLine3GoalColor : Type::SingleLine3NotGoalColor;
  if (f < 2 && s < 2 && !square) return {};
  // Two on both sides make five in a row with the moving candy. This wins over everything else,
  // and matching pieces ahead are left out of the list.
  if (s == 4) return {Type::SingleLine5, Join({&leftTiles, &rightTiles})};
  if (f == 2 && l > 0 && r > 0 && (l == 2 || r == 2))
    return {Type::LT6, Join({&forwardTiles, &leftTiles, &rightTiles})};
  // Reached when one of the sides is empty, since the test above took the cases with pieces on
  // both. Two ahead and two to one side make five with the moving candy.
  if (f == 2 && (l == 2 || r == 2)) return {Type::LShape, Join({&forwardTiles, l == 2 ? &leftTiles : &rightTiles})};
  if (f == 2 && l > 0 && r > 0) return {Type::TShape, Join({&forwardTiles, &leftTiles, &rightTiles})};
  if (square)
    return {Type::FourSquare, GetSurroundingFourSquareTilesIfAny(leftTiles, rightTiles, forwardTiles,
                                                                 adjacentLeftForwardTiles, adjacentRightForwardTiles)};
  // Three beside the target, split 2 and 1, make four in a row with the moving candy.
  if (s == 3) return {Type::SingleLine4, Join({&leftTiles, &rightTiles})};
  if (f == 2) return {line3, forwardTiles};
  if (s == 2) return {line3, Join({&leftTiles, &rightTiles})};
  return {};
}

// Lists the square's three standing pieces and, where there is one, a fifth piece touching it. The
// left side is tried first, so if both sides form a square the left one is used.
std::vector<GameBoard::PieceRef>
GameBoard::GetSurroundingFourSquareTilesIfAny(const Pieces& leftTiles, const Pieces& rightTiles,
                                              const Pieces& forwardTiles, const Pieces& adjacentLeftForwardTiles,
                                              const Pieces& adjacentRightForwardTiles) {
  if (forwardTiles.empty()) return {};
  const auto square = [&](const Pieces& side, const Pieces& sameSide, const Pieces& otherSide) {
    Pieces tiles{forwardTiles[0], side[0], side[1]};
    // The first piece of the same side's run is already in the list as side[0], as both name the
    // cell beside the target. That is why its second piece is added here and not its first.
    if (sameSide.size() == 2) {
      tiles.push_back(sameSide[1]);
    } else if (!otherSide.empty()) {
      tiles.push_back(otherSide[0]);
    } else if (forwardTiles.size() == 2) {
      tiles.push_back(forwardTiles[1]);
    }
    return tiles;
  };
  if (adjacentLeftForwardTiles.size() == 2) return square(adjacentLeftForwardTiles, leftTiles, rightTiles);
  if (adjacentRightForwardTiles.size() == 2) return square(adjacentRightForwardTiles, rightTiles, leftTiles);
  return {};
}

void GameBoard::HighlightRandomMatch() {
  ClearSuggestedMatch();
  std::set<CandyColor> goalColors;
  for (const auto& goal : level.goals) {
    // Only goals not yet reached count. With 7 of 10 red candies collected, red lines of three get
    // the higher grade; at 10 they drop back to the lower one.
    if (const auto* candyGoal = dynamic_cast<const CollectCandyGoal*>(goal.get());
        candyGoal && gameState.collectedCandies.Get(candyGoal->candyType) < candyGoal->amount)
      goalColors.insert(candyGoal->candyType);
  }

  std::array<std::vector<Pieces>, 9> buckets;
  int best = -1;
  // Keeps a candidate unless a better one is already known. Buckets of lower grades may hold
  // earlier finds, but the choice reads just the bucket of the best grade. Callers must leave out
  // NoMatch: while best is still -1, its grade would pass the test and give an invalid index.
  const auto record = [&](Type type, Pieces candidate) {
    const int grade = GradeOf(type);
    if (grade < best) return;
    buckets[static_cast<size_t>(grade)].push_back(std::move(candidate));
    best = grade;
  };

  for (int index = 0; index < static_cast<int>(tiles.size()); ++index) {
    const int x = index % Width(), y = index / Width();
    const PieceRef b = tiles[static_cast<size_t>(index)];
    const Obstacle* bObstacle = ObstacleAt(index);
    if (IsSpecialCandy(b.Get()) && (!bObstacle || bObstacle->IsInteractable())) record(Type::PowerUp, {b});

    struct Pair {
      bool exists;
      int neighbour;
      int forward;
    };
    // Looking at the left and upper neighbours is enough to meet each adjacent pair once. On a
    // board 3 wide, index 4 is cell (1, 1) and pairs with 3 and 1. The direction is the one in
    // which the neighbour moves to reach this cell.
    const Pair pairs[] = {{x > 0, index - 1, eastIdx}, {y > 0, index - Width(), southIdx}};
    for (const Pair& pair : pairs) {
      if (!pair.exists) continue;
      const PieceRef a = tiles[static_cast<size_t>(pair.neighbour)];
      if (!IsSwappable(As<Tile>(a.Get()), ObstacleAt(pair.neighbour)) || !IsSwappable(As<Tile>(b.Get()), bObstacle))
        continue;
      if (IsSpecialCandy(a.Get()) && IsSpecialCandy(b.Get())) {
        record(Type::PowerUpCombo, {a, b});
        continue;
      }
      const Candy* aCandy = As<Candy>(a.Get());
      const Candy* bCandy = As<Candy>(b.Get());
      // Swapping two candies of one colour leaves the colours on the board as they were, so it
      // cannot form a new match.
      if (aCandy && bCandy && aCandy->color == bCandy->color) continue;
      if (SuggestedMatch found = GetMatchAndTilesIfMovingCandyInDirection(aCandy, pair.forward, goalColors);
          found.type != Type::NoMatch) {
        // The order matters further down: the piece pushed aside goes second to last and the
        // moving candy last. A line of three is stored as its two standing pieces, then b, then a.
        found.tiles.push_back(b);
        found.tiles.push_back(a);
        record(found.type, std::move(found.tiles));
      }
      if (SuggestedMatch found =
              GetMatchAndTilesIfMovingCandyInDirection(bCandy, OppositeDirection(pair.forward), goalColors);
          found.type != Type::NoMatch) {
        found.tiles.push_back(a);
        found.tiles.push_back(b);
        record(found.type, std::move(found.tiles));
      }
    }
  }

  if (best == -1) {
    // Runs as a routine of its own, not under the hint's handle, so StopHintRoutine does not cut a
    // regeneration short.
    StartRoutine(RegenerateLevel());
    return;
  }
  const std::vector<Pieces>& bucket = buckets[static_cast<size_t>(best)];
  // The bucket cannot be empty, since best is raised only after a candidate has been pushed into
  // it.
  const Pieces& chosen = bucket[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(bucket.size())))];
  // The piece that the move pushes aside does not wiggle; a lone special piece does.
  const size_t pushedAside = chosen.size() >= 2 ? chosen.size() - 2 : chosen.size();
  for (size_t entry = 0; entry < chosen.size(); ++entry) {
    if (entry == pushedAside || !HasAnimator(chosen[entry])) continue;
    Trigger(chosen[entry], "SuggestedMatch");
    // Pieces without a usable animator are skipped above, so this list holds just those that were
    // triggered and need a reset.
    suggestedMatch.push_back(chosen[entry]);
  }
  if (best < gradeOfPowerUpCombo || !matchSuggestionBorder) return;
  // Two special pieces are outlined as they stand; a match where it will be, with the cell the candy moves to.
  matchSuggestionBorder->GenerateBorder(*this, best == gradeOfPowerUpCombo ? chosen
                                                                           : Pieces(chosen.begin(), chosen.end() - 1));
}

Engine::Routine GameBoard::RegenerateLevel() {
  // Waits for a regeneration already under way, so that two of them do not replace the same cells
  // at once.
  co_await Engine::Until{[this] { return !isRegeneratingLevel; }};
  isRegeneratingLevel = true;
  scene.OpenPopup("Popups/RegenLevelPopup");
  co_await Engine::Seconds{1.0f};
  for (int x = 0; x < Width(); ++x) {
    for (int y = 0; y < Height(); ++y) {
      const PieceRef old = GetTile(x, y);
      // Special pieces, blocks and empty cells stay where they are; just normal candies are
      // exchanged.
      if (!IsNormalCandy(old.Get())) continue;
      const PieceRef fresh = CreateTile(x, y, false);
      // The position is copied while the old piece still belongs to this cell, before the pool may
      // hand it out again.
      fresh->SetPosition(old->Position());
      ReturnTileToPool(old);
      SetTile(fresh, x, y);
    }
  }
  scene.CloseCurrentPopup();
  isRegeneratingLevel = false;
  // The old list refers to pieces that have gone back to the pool, and HandleInput compares pieces
  // by reference, so it must be rebuilt before swaps can be recognised.
  possibleSwaps = GameBoardMatchLogic::DetectPossibleSwaps(*this);
  // If the new board offers no move either, the next search finds that out and regenerates once
  // more.
  StartHintRoutine();
}

} // namespace Tessellary::Game::Common
