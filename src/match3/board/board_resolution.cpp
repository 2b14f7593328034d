/*
 * Works through a list of matches found at the start of a pass. ExplodeOrMergeMatches either
 * explodes a match piece by piece or asks CreationFunctionFor for the special piece it earns,
 * picks a cell and hands the pieces to MergeTiles. The merge runs on tweens whose callbacks end in
 * FinishMerge, possibly after the special piece has been created, so the code keeps checking which
 * pieces still stand in the grid. Once the list is done, the swapped pieces are forgotten and
 * gravity runs.
 */
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "engine/render/squash_and_stretch.h"
#include "match3/board/game_board.h"
#include "match3/board/match.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/pieces/tile.h"
#include "match3/ui/sound_manager.h"

#include <algorithm>

// Match resolution: each pass explodes the matches, or merges them into special pieces, and then lets the board fall.

namespace Tessellary::Game::Common {

namespace {

// Such a match is exploded rather than merged, so the rocket or bomb in it goes through
// ExplodeTile with the other pieces.
bool HoldsSpecialThatExplodesTheMatch(const Match& match) {
  return std::ranges::any_of(match.tiles, [](const GameBoard::PieceRef& piece) {
    return GameBoard::As<UniversalRocket>(piece.Get()) || GameBoard::As<UniversalBomb>(piece.Get());
  });
}

} // namespace

// Picks the creator by shape and size, special shapes first. Five in a line give a colour bomb,
// five in a T or L a bomb, and a square an airplane. Any other match of exactly four gives a
// rocket, and three give null, which makes the caller explode the match.
GameBoard::CreatePiece GameBoard::CreationFunctionFor(const Match& match) const {
  const size_t count = match.tiles.size();
  if (match.type == MatchType::FourSquare && count >= 4) return &GameBoard::CreateAirplaneTile;
  if ((match.type == MatchType::Horizontal || match.type == MatchType::Vertical) && count >= 5)
    return &GameBoard::CreateColorBomb;
  if ((match.type == MatchType::TShaped || match.type == MatchType::LShaped) && count >= 5)
    return &GameBoard::CreateUniversalBombTile;
  if (count == 4)
    return swapDirection == SwapDirection::Left || swapDirection == SwapDirection::Right
               ? &GameBoard::CreateHorizontalUniversalRocketTile
               : &GameBoard::CreateVerticalUniversalRocketTile;
  return nullptr;
}

Engine::Routine GameBoard::HandleMatches(bool isPlayerMatch) {
  co_await ExplodeOrMergeMatches(MatchPriority::GetAllValidMatches(*this), isPlayerMatch);
}

Engine::Routine GameBoard::ExplodeOrMergeMatches(std::vector<Match> matches, bool /*isPlayerMatch*/) {
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  if (!matches.empty() && tuning.delayBeforeCrush > 0) co_await Engine::Seconds{tuning.delayBeforeCrush};
  // Once set, this stays set for the rest of the pass, so matches that come later in the list
  // explode too and create no special pieces.
  bool didAnySpecialCandyExplode = false;
  int numSpecialCandiesGenerated = 0;

  for (const Match& match : matches) {
    if (HoldsSpecialThatExplodesTheMatch(match)) {
      didAnySpecialCandyExplode = true;
    } else if (CreatePiece create = CreationFunctionFor(match);
               !didAnySpecialCandyExplode &&
               numSpecialCandiesGenerated < GameplayConstants::MaxSpecialCandyPerMatchTurn && create) {
      ++numSpecialCandiesGenerated;
      // Matches of one pass can share pieces (crossing lines, overlapping L shapes and squares); one whose pieces an
      // earlier match has all taken is spent.
      if (std::ranges::none_of(match.tiles, [this](const PieceRef& piece) { return IndexOf(piece.Get()) != -1; }))
        continue;
      const auto [x, y, index] = GetTargetPositionToCreatePowerup(match);
      // The index is -1 when none of the match's pieces is left in the grid.
      if (index < 0 || static_cast<size_t>(index) >= tiles.size()) {
        Engine::Log::Error("Error: illegal target position to create a powerup. ");
        continue;
      }
      MergeTiles(match.tiles, index, false);
      // The routine waits here so that the merge can be seen before the new piece covers the cell.
      // The tweens run on their own and may outlast this pause.
      if (tuning.delayAfterMergeAndScale > 0) co_await Engine::Seconds{tuning.delayAfterMergeAndScale};
      // The merge may have pooled this cell's piece already; a pooled piece is not pooled twice.
      ReturnTileToPool(tiles[static_cast<size_t>(index)]);
      create(*this, x, y);
      if (tuning.delayAfterPowerupCreation > 0) co_await Engine::Seconds{tuning.delayAfterPowerupCreation};
      continue;
    }

    if (match.tiles.empty()) continue;
    const int adjacent = CountAdjacentSpecialTilesToReachGoal(match.tiles);
    if (IsTileAnActiveLevelGoal(As<Tile>(match.tiles.front().Get())))
      Core::SoundManager::Play("TileMatchGoal", 0.75f);
    else
      Core::SoundManager::Play("TileMatch", 0.85f);
    float dooberDelay = 0;
    for (const PieceRef& piece : match.tiles) {
      // All pieces of the match share one adjacent count, taken before the first of them explodes.
      // The delay grows by 0.1 from piece to piece, so three pieces get 0, 0.1 and 0.2.
      ExplodeTile(piece, didAnySpecialCandyExplode, false, true, dooberDelay, 1.0f, adjacent);
      dooberDelay += 0.1f;
    }
  }

  // Forgotten before the board falls. Otherwise a later match containing a swapped piece would put
  // its special piece in the remembered cell, even if that piece has since fallen elsewhere.
  lastOtherSelectedTile = nullptr;
  lastSelectedTile = nullptr;
  co_await ApplyGravityAsync();
}

// Prefers the cell of the dragged piece, then that of the piece it was swapped with, so the
// special piece appears where the player acted. Matches holding neither get a random cell.
GameBoard::PowerupTarget GameBoard::GetTargetPositionToCreatePowerup(const Match& match) const {
  if (lastSelectedTile && match.Contains(lastSelectedTile))
    return {lastSelectedTileX, lastSelectedTileY, GetTileIndex(lastSelectedTileX, lastSelectedTileY)};
  if (lastOtherSelectedTile && match.Contains(lastOtherSelectedTile))
    return {lastOtherSelectedTileX, lastOtherSelectedTileY,
            GetTileIndex(lastOtherSelectedTileX, lastOtherSelectedTileY)};
  // A random piece of those that an earlier match of the pass has not taken.
  std::vector<int> cells;
  for (const PieceRef& piece : match.tiles) {
    if (const int index = IndexOf(piece.Get()); index != -1) cells.push_back(index);
  }
  if (cells.empty()) return {-1, -1, -1};
  const int index = cells[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(cells.size())))];
  return {index % Width(), index / Width(), index};
}

// Sends the pieces to the merge cell and returns at once. The rest of the work on each piece
// happens in its callbacks, first a further shrink on arrival and then FinishMerge.
void GameBoard::MergeTiles(const std::vector<PieceRef>& mergedTiles, int mergedIndex, bool didAnySpecialCandyExplode) {
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  const int adjacent = CountAdjacentSpecialTilesToReachGoal(mergedTiles);
  const Engine::Vec3 destination = tilePositions[static_cast<size_t>(mergedIndex)];
  float dooberDelay = 0;
  bool spawnedDoober = false;
  Engine::Ref<GameBoard> self = this;

  for (const PieceRef& piece : mergedTiles) {
    const int index = IndexOf(piece.Get());
    // An earlier match of the pass may have taken this piece already.
    if (index == -1) continue;
    // A protected piece stays in its cell and does not join the merge; its obstacle takes the hit
    // instead.
    if (ContainsObstacleThatProtectsUnderlyingItemFromExploding(index)) {
      DestroyObstacleAndCollectAnyUnderlyingCherryApple(index, 1);
      continue;
    }
    Tile* tile = As<Tile>(piece.Get());
    if (IsTileAnActiveLevelGoal(tile) && tile->ShouldDooberForGoal() && !currentlyAwarding) {
      SpawnDooberForTile(*tile, dooberDelay);
      spawnedDoober = true;
    }
    tilesProcessingMerge.insert(piece);
    // The piece stretches as it rushes to the merge cell, and only then.
    Engine::Ref<Engine::SquashAndStretch> stretch = piece->GetComponent<Engine::SquashAndStretch>();
    if (stretch) stretch->SetEnabled(true);
    Engine::Ref<Engine::Animator> animator = piece->GetComponent<Engine::Animator>();
    if (animator) animator->SetEnabled(false);
    const Engine::Vec3 scale = piece->LocalScale();
    // The two shrinking steps multiply: from scale 1, with factors of 0.8 during and 0.5 after the
    // merge, a piece ends at about 0.4. FinishMerge then sets it back to 1.
    Engine::Tween::Scale(*piece, scale * tuning.minScaleDuringMerge, tuning.mergeDuration)
        .SetEase(tuning.mergeEaseType);
    BlinkTile(piece.Get());
    dooberDelay += 0.1f;
    // The callback carries the cell index the piece had at the start, because the grid may have
    // changed by the time it arrives.
    Engine::Tween::Move(*piece, destination, tuning.mergeDuration)
        .SetEase(tuning.mergeEaseType)
        .OnComplete([self, piece, stretch, animator, index, mergedIndex, adjacent, didAnySpecialCandyExplode] {
          if (stretch) stretch->SetEnabled(false);
          if (!self || !piece) return;
          const VFXTimingManager& timing = VFXTimingManager::Current();
          Engine::Tween::Scale(*piece, piece->LocalScale() * timing.minScaleAfterMerge,
                               timing.timeToScaleDownAfterMerge)
              .SetEase(timing.mergeEaseType)
              .OnComplete([self, piece, animator, index, mergedIndex, adjacent, didAnySpecialCandyExplode] {
                if (self && piece)
                  self->FinishMerge(piece, animator, index, mergedIndex, adjacent, didAnySpecialCandyExplode);
              });
        });
  }

  Core::SoundManager::Play("PowerupSpawn", 1.0f);
  if (!spawnedDoober) RefreshGoals();
}

void GameBoard::FinishMerge(PieceRef piece, const Engine::Ref<Engine::Animator>& animator, int index, int mergedIndex,
                            int adjacent, bool didAnySpecialCandyExplode) {
  // The piece is about to be pooled, so its scale and animator are restored first for its next
  // use.
  piece->SetLocalScale(Engine::Vec3(1));
  if (animator) animator->SetEnabled(true);
  Tile& tile = *As<Tile>(piece.Get());
  // Goals and neighbouring blocks are settled while the tile still has its own coordinates, before
  // it goes back to the pool.
  tile.UpdateGameState(gameState);
  DestroyObstacleAndCollectAnyUnderlyingCherryApple(index, adjacent);
  DestroyAdjacentJelliesOrCookies(tile.x, tile.y, adjacent);
  DestroySpecialBlocks(tile, didAnySpecialCandyExplode);
  ReturnTileToPool(piece);
  // The special piece may already stand in the target cell; other cells keep no trace of the merged piece.
  if (index != mergedIndex && tiles[static_cast<size_t>(index)] == piece)
    CreateEmptyBlock(index % Width(), index / Width());
  tilesProcessingMerge.erase(piece);
}

} // namespace Tessellary::Game::Common
