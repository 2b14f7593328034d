/*
 * Settles the board after pieces have gone. A step waits for running explosions and merges, lets
 * pieces fall, fills columns from the top and repeats until nothing changes, then looks for new
 * matches. Matches are handed on to be exploded or merged; without any, chocolate may grow and
 * input is unlocked, unless awards are being given out. The grid is updated as soon as a move is
 * decided and the tweens only catch up on screen, so the cells, not the drawn positions, are what
 * the logic reads.
 */
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "match3/board/game_board.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/board/match.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/pieces/tile.h"
#include "match3/pieces/tile_pool.h"
#include "match3/ui/sound_manager.h"

#include <algorithm>

// Gravity and refill: pieces fall into emptied cells, slide round blockers, new ones drop in from the top, and the
// board looks for the next matches of the cascade.

namespace Tessellary::Game::Common {

void GameBoard::ApplyGravity() {
  StartRoutine(ApplyGravityAsync());
}

Engine::Routine GameBoard::ApplyGravityAsync() {
  StopHintRoutine();
  co_await Engine::Until{[this] { return tilesProcessingExplosionRoutine.empty(); }};
  co_await Engine::Until{[this] { return tilesProcessingMerge.empty(); }};
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  if (tuning.delayBeforeApplyGravity > 0) co_await Engine::Seconds{tuning.delayBeforeApplyGravity};
  co_await ApplyGravityInternal();

  possibleSwaps = GameBoardMatchLogic::DetectPossibleSwaps(*this);
  std::vector<Match> matches = MatchPriority::GetAllValidMatches(*this);
  if (!matches.empty()) {
    co_await ExplodeOrMergeMatches(std::move(matches), false);
  } else if (!currentlyAwarding) {
    StopHintRoutine();
    // Must run before explodedChocolate is cleared, as it reads that flag to skip growth after a
    // turn in which chocolate was destroyed.
    ExpandChocolate();
    inputLocked = false;
    explodedChocolate = false;
    StartHintRoutine();
    boardSettled();
  }
  // Reached on every branch, whereas boardSettled is called only when no match is left and no
  // award is running.
  cascadeStepEnded();
}

bool GameBoard::FallsWithGravity(int x, int y) const {
  const PieceRef piece = GetTile(x, y);
  return piece && !IsEmptyBlock(piece.Get()) && !IsSpecialBlock(piece.Get()) &&
         !ContainsObstacleThatPreventsUnderlyingItemFromFalling(GetTileIndex(x, y));
}

// One pass of falling and refilling, which calls itself until a pass changes nothing. The repeat
// is needed because new pieces can open the way for further slides.
Engine::Routine GameBoard::ApplyGravityInternal() {
  bool changed = false;
  collectablesToMeetGoal.clear();
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  // Rows go from the bottom up, so lower pieces have already cleared their cells when the ones
  // above look for a path.
  for (int y = Height() - 1; y >= 0; --y) {
    bool moved = false;
    for (int x = 0; x < Width(); ++x) {
      if (!FallsWithGravity(x, y)) continue;
      Path path;
      FindPathForTile(x, y, path);
      // The move stands to the left of the or, so it is carried out even when an earlier piece in
      // the row has already moved.
      moved = MoveTileByPath(x, y, path) || moved;
    }
    changed = changed || moved;
    if (moved && tuning.delayBetweenTileDrops > 0) co_await Engine::Seconds{tuning.delayBetweenTileDrops};
  }
  collectablesToMeetGoal.clear();

  // Each wave drops at most one piece per column, so Height() waves are enough to fill an empty
  // board.
  for (int wave = 0; wave < Height(); ++wave) {
    bool produced = false;
    for (int x = 0; x < Width(); ++x)
      produced = GenerateNewTileToFillEmptyCell(x) || produced;
    if (!produced) break;
    changed = true;
    if (tuning.delayBetweenNewlyGeneratedTile > 0) co_await Engine::Seconds{tuning.delayBetweenNewlyGeneratedTile};
  }
  if (changed) co_await ApplyGravityInternal();
}

// Alternates straight falls and single diagonal steps until neither is possible. The path leaves
// out the starting cell and its last entry is the landing cell. Every step leads to a lower row,
// so the loop ends.
void GameBoard::FindPathForTile(int x, int y, Path& path) {
  while (IsValidTileCoordinates(x, y)) {
    const bool vertical = AddVerticalPathForTile(x, y, path);
    if (!path.empty()) std::tie(x, y) = path.back();
    const bool diagonal = AddDiagonalPathForTile(x, y, path);
    if (!vertical && !diagonal) return;
    std::tie(x, y) = path.back();
  }
}

// Adds the free cells below, up to a special block or a held cell. From row 2, with rows 3 and 4
// empty and a block in row 5, the path gets rows 3 and 4. A collectable on its way out counts as
// free.
bool GameBoard::AddVerticalPathForTile(int x, int y, Path& path) const {
  bool added = false;
  for (int row = y + 1; row < Height(); ++row) {
    const PieceRef piece = GetTile(x, row);
    if (IsSpecialBlock(piece.Get()) || ContainsObstacleThatPreventsUnderlyingItemFromFalling(GetTileIndex(x, row)))
      break;
    if (IsEmptyBlock(piece.Get()) ||
        (piece && std::ranges::find(collectablesToMeetGoal, piece) != collectablesToMeetGoal.end())) {
      path.emplace_back(x, row);
      added = true;
    }
  }
  return added;
}

// A piece slides sideways only into a cell that refill cannot reach from above and that no loose
// piece above will fill. The random side keeps pieces from always favouring one direction.
bool GameBoard::AddDiagonalPathForTile(int x, int y, Path& path) const {
  const bool leftFirst = Engine::Random::Range(0.0f, 1.0f) > 0.5f;
  const int sides[2] = {leftFirst ? x - 1 : x + 1, leftFirst ? x + 1 : x - 1};
  for (const int nx : sides) {
    if (!IsValidTileCoordinates(nx, y + 1)) continue;
    if (!IsTileBlocked(nx, y + 1) || !IsTileEmptyAbove(nx, y + 1)) continue;
    if (!IsEmptyBlock(GetTile(nx, y + 1).Get())) continue;
    path.emplace_back(nx, y + 1);
    return true;
  }
  return false;
}

// Updates the grid first and then starts the fall, returning whether anything changed. A
// collectable that reaches the bottom leaves the grid here and is destroyed later.
bool GameBoard::MoveTileByPath(int x, int y, const Path& path) {
  const PieceRef piece = GetTile(x, y);
  if (!piece) {
    Engine::Log::Error("Failed to move tile at (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") since it's null.");
    return false;
  }
  const auto [tx, ty] = path.empty() ? std::pair{x, y} : path.back();
  const float collectDelay = VFXTimingManager::Current().delayIfDestroyingCollectable;
  if (Collectable* collectable = As<Collectable>(piece.Get()); collectable && AreCoordinatesAtBoardBottom(tx, ty)) {
    // It leaves the grid at once, so that what is above falls through its cell in this pass.
    // The target holds an empty block, or a collectable that is leaving too and goes back to its pool itself.
    if ((tx != x || ty != y) && !IsEmptyBlock(GetTile(tx, ty).Get())) CreateEmptyBlock(tx, ty);
    CreateEmptyBlock(x, y);
    // Although it is off the grid, its coordinates must name the landing cell: the fall callback
    // tests them and the doober starts from them.
    collectable->x = tx;
    collectable->y = ty;
    collectablesToMeetGoal.push_back(piece);
    // It already stands at the bottom, so there is no fall whose callback could destroy it, and
    // the delay starts here.
    if (path.empty()) {
      StartRoutine(DestroyCollectableAsync(collectable, collectDelay));
      return true;
    }
  } else if (path.empty()) {
    return false;
  } else if (tx != x || ty != y) {
    Tile& tile = *As<Tile>(piece.Get());
    tile.x = tx;
    tile.y = ty;
    // The empty block goes back to the pool before the piece overwrites its cell. The cell left
    // behind then gets a fresh empty block, which pieces above see as free.
    if (const PieceRef there = GetTile(tx, ty); IsEmptyBlock(there.Get())) ReturnTileToPool(there);
    SetTile(piece, tx, ty);
    CreateEmptyBlock(x, y);
  }

  Engine::TweenHandle fall = Engine::Tween::Sequence(piece.Get());
  for (size_t step = 0; step < path.size(); ++step) {
    const auto [px, py] = path[step];
    fall.Append(Engine::Tween::Move(*piece, tilePositions[static_cast<size_t>(GetTileIndex(px, py))],
                                    GetTimeNeededForDrop(static_cast<int>(step))));
  }
  Engine::Ref<GameBoard> self = this;
  fall.OnComplete([self, piece, collectDelay] {
    // The piece or the board may be gone by the time the fall ends.
    if (!piece || !self) return;
    if (Engine::Animator* animator = piece->GetComponent<Engine::Animator>(); animator && piece->IsActiveInHierarchy())
      animator->SetTrigger("DropNudging");
    Core::SoundManager::Play("TileFall", 0.05f);
    Collectable* collectable = As<Collectable>(piece.Get());
    if (collectable && self->AreCoordinatesAtBoardBottom(collectable->x, collectable->y))
      self->StartRoutine(self->DestroyCollectableAsync(collectable, collectDelay));
  });
  return true;
}

// Time for step i of a fall, faster with each step up to a limit. With distance 1, initial
// velocity 5, acceleration 2 and maximum 8, the steps take 1/5, 1/7 and 1/8 s, and 1/8 from then
// on.
float GameBoard::GetTimeNeededForDrop(int i) {
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  return tuning.unitDistanceForOneTile /
         std::min(tuning.initialVelocity + tuning.acceleration * static_cast<float>(i), tuning.maximumVelocity);
}

// Counting stops at the first special block from the top, since new pieces cannot pass it.
int GameBoard::NumEmptiesInColumn(int x) const {
  int empties = 0;
  for (int y = 0; y < Height(); ++y) {
    const PieceRef piece = GetTile(x, y);
    if (IsSpecialBlock(piece.Get())) break;
    if (IsEmptyBlock(piece.Get())) ++empties;
  }
  return empties;
}

// Fills the lowest reachable empty cell of the column, so later waves stack on top of it.
bool GameBoard::GenerateNewTileToFillEmptyCell(int x) {
  if (NumEmptiesInColumn(x) == 0) return false;
  int row = -1;
  for (int y = Height() - 1; y >= 0; --y) {
    if (IsEmptyBlock(GetTile(x, y).Get()) && !IsTileBlocked(x, y)) {
      row = y;
      break;
    }
  }
  if (row == -1) return false;
  ReturnTileToPool(GetTile(x, row));
  const PieceRef piece = CreateTile(x, row, true);
  SetTile(piece, x, row);
  // The piece already owns its cell but is drawn one tile above row 0. For row 2 the path starts
  // with rows 0, 1 and 2, and may then be extended by a slide.
  piece->SetPosition(tilePositions[static_cast<size_t>(GetTileIndex(x, 0))] + Engine::Vec3(0, tileH, 0));
  Path path;
  for (int y = 0; y <= row; ++y)
    path.emplace_back(x, y);
  FindPathForTile(x, row, path);
  MoveTileByPath(x, row, path);
  return true;
}

// Only takes a piece from a pool and sets its data; placing it on the grid is up to the caller.
// Colours that would complete three in a row with the two cells to the left or above are ruled
// out; cells to the right and below are not considered.
GameBoard::PieceRef GameBoard::CreateTile(int x, int y, bool runtime) {
  std::vector<CandyColor> candidates =
      currentlyAwarding ? std::vector<CandyColor>{CandyColor::Blue,   CandyColor::Green, CandyColor::Orange,
                                                  CandyColor::Purple, CandyColor::Red,   CandyColor::Yellow}
                        : level.availableColorWeights.Keys();
  const auto removeRunOf = [&](int x1, int y1, int x2, int y2) {
    const Candy* first = As<Candy>(GetTile(x1, y1).Get());
    const Candy* second = As<Candy>(GetTile(x2, y2).Get());
    if (first && second && first->color == second->color) std::erase(candidates, first->color);
  };
  removeRunOf(x - 1, y, x - 2, y);
  removeRunOf(x, y - 1, x, y - 2);
  // With one or two colours every candidate can be ruled out; a run of three is better than no piece.
  if (candidates.empty()) candidates = level.availableColorWeights.Keys();

  PieceRef piece;
  if (runtime && !eligibleCollectables.empty() && Engine::Random::Range(0, 100) <= level.collectableChance) {
    const auto chosen = static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(eligibleCollectables.size())));
    piece = &tilePool->GetCollectablePool(eligibleCollectables[chosen])->GetObject();
    // Removed from the list, so each entry is handed out once.
    eligibleCollectables.erase(eligibleCollectables.begin() + static_cast<std::ptrdiff_t>(chosen));
  } else {
    const CandyColor color =
        currentlyAwarding
            ? candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))]
            : GetRandomCandyColorBasedOnWeights(candidates);
    piece = &tilePool->GetCandyPool(color)->GetObject();
  }
  if (Tile* tile = As<Tile>(piece.Get())) {
    tile->board = this;
    tile->x = x;
    tile->y = y;
    tile->itemCount = 1;
  }
  return piece;
}

// Picks a colour in proportion to its weight. With weights 2, 3 and 5 the total is 10, and r = 4
// falls in the second range, 2 to 4. If the weights sum to 0 no range matches and the last line
// picks evenly; candidates must not be empty.
CandyColor GameBoard::GetRandomCandyColorBasedOnWeights(const std::vector<CandyColor>& candidates) const {
  int total = 0;
  for (const CandyColor color : candidates)
    total += level.availableColorWeights.Get(color);
  const int r = total > 0 ? Engine::Random::Range(0, total) : 0;
  int sum = 0;
  for (const CandyColor color : candidates) {
    const int weight = level.availableColorWeights.Get(color);
    if (sum <= r && r < sum + weight) return color;
    sum += weight;
  }
  return candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

} // namespace Tessellary::Game::Common
