/*
 * Carries a blast from a cell to what it touches. A hit goes either to the obstacle covering a
 * piece or to the piece itself, while neighbours are struck through a side hit that skips the
 * obstacle check. Collected obstacles and collectables are recorded in gameState first, and
 * RefreshGoals then brings the goals up to date, so whether a piece still serves a goal is asked
 * before it is recorded. The obstacle and blocker queries further down also steer gravity, which
 * uses them to decide what falls, what slides and where refill can reach.
 */
#include "engine/animation/animator.h"
#include "engine/motion/tween.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "match3/board/game_board.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/pieces/tile.h"
#include "match3/pieces/tile_pool.h"
#include "match3/ui/background_tile.h"
#include "match3/ui/doober.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/list_shuffle.h"
#include "match3/ui/sound_manager.h"

// What explosions do to the board: hits on obstacles, neighbouring blockers, jellies and cookies, and the goals.

namespace Tessellary::Game::Common {

namespace {

void PlayParticles(Engine::Object& effect) {
  for (Engine::ParticleSystem* particles : effect.GetComponentsInChildren<Engine::ParticleSystem>())
    particles->Play();
}

} // namespace

// Hides the piece at scale zero and lets a two-step tween grow it past its normal size and back to
// 1. The piece must already stand at its final position, because the particles are placed there
// once.
void GameBoard::CreateSpawnEffect(PieceRef tile) {
  if (!tile) return;
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  if (fxPool && fxPool->spawnParticles) {
    Engine::Object& particles = fxPool->spawnParticles->GetObject();
    particles.SetPosition(tile->Position());
    particles.SetLocalScale(Engine::Vec3(tuning.spawnParticleScaleFactor));
    particles.SetParent(tile.Get(), true);
    PlayParticles(particles);
  }
  Engine::Animator* animator = tile->GetComponent<Engine::Animator>();
  // The animator stays off while the tween runs, so that the two do not both drive the scale; the
  // completion callback turns it on again.
  if (animator) animator->SetEnabled(false);
  tile->SetLocalScale(Engine::Vec3(0));
  Engine::Ref<Engine::Animator> animated = animator;
  Engine::Tween::Sequence(tile.Get())
      .Append(Engine::Tween::Scale(*tile, Engine::Vec3(tuning.maxScaleExpandPowerup), tuning.timeToExpandToMaxScale))
      .Append(Engine::Tween::Scale(*tile, Engine::Vec3(1), tuning.timeToShrinkToNormalScale))
      .OnComplete([animated] {
        // The reference is tested because the piece may be gone by the time the tween ends.
        if (animated) animated->SetEnabled(true);
      });
}

// An obstacle that protects its cell absorbs the whole hit: the piece below does not get this
// explosion, and dooberDelay and sfxVolume go unused. A piece that is not on the grid has index -1
// and skips the obstacle question.
void GameBoard::ExplodeTile(PieceRef tile, bool didAnySpecialCandyExplode, bool async, bool explodingDueToMatch,
                            float dooberDelay, float sfxVolume, int numberOfTilesInExplosion) {
  const int idx = IndexOf(tile.Get());
  if (idx != -1 && ContainsObstacleThatProtectsUnderlyingItemFromExploding(idx)) {
    DestroyObstacleAndCollectAnyUnderlyingCherryApple(idx, numberOfTilesInExplosion);
    return;
  }
  if (Tile* piece = As<Tile>(tile.Get()))
    piece->Explode(didAnySpecialCandyExplode, async, false, true, explodingDueToMatch, dooberDelay, sfxVolume,
                   numberOfTilesInExplosion);
}

void GameBoard::ExplodeTilesAtLocations(std::vector<std::pair<int, int>> tileLocations, float delay,
                                        bool spawnedNewTiles, float sfxVolume, int numberOfTilesInExplosion) {
  StartRoutine(ExplodeTilesAtLocationsAsync(std::move(tileLocations), delay, spawnedNewTiles, sfxVolume,
                                            numberOfTilesInExplosion));
}

// Takes the locations by value because the routine lives on after its caller returns. The two
// waits add up: a delay of 0.5 s with a tuning wait of 0.2 s starts the blast after 0.7 s.
Engine::Routine GameBoard::ExplodeTilesAtLocationsAsync(std::vector<std::pair<int, int>> tileLocations, float delay,
                                                        bool spawnedNewTiles, float sfxVolume,
                                                        int numberOfTilesInExplosion) {
  if (delay > 0) co_await Engine::Seconds{delay};
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  const float wait = spawnedNewTiles ? tuning.delayBeforeExplodingGeneratedTiles : tuning.delayBeforeExplodingTiles;
  if (wait > 0) co_await Engine::Seconds{wait};
  for (const auto& [x, y] : tileLocations) {
    // Cells are looked up only now, after the waits, so the piece that explodes is the one
    // standing there at this moment. Cells that have become vacant are passed over.
    if (PieceRef piece = GetTile(x, y))
      ExplodeTile(piece, spawnedNewTiles, true, !spawnedNewTiles, 0, sfxVolume, numberOfTilesInExplosion);
  }
}

// Grows chocolate by at most one cell per call, and not at all while explodedChocolate is set.
// ApplyGravityAsync calls this once the board has no more matches and clears the flag afterwards.
void GameBoard::ExpandChocolate() {
  if (explodedChocolate) return;
  std::vector<PieceRef> chocolates;
  for (const PieceRef& piece : tiles) {
    if (As<Chocolate>(piece.Get())) chocolates.push_back(piece);
  }
  if (chocolates.empty()) return;
  // Shuffling this separate list, and later each list of neighbours, makes the growth random
  // without disturbing the order of the grid. If a chocolate has no usable neighbour, the next one
  // gets its turn.
  Core::ListShuffle::Shuffle(chocolates);
  for (const PieceRef& chocolate : chocolates) {
    const Tile& tile = *As<Tile>(chocolate.Get());
    std::vector<std::pair<int, int>> neighbours{
        {tile.x - 1, tile.y}, {tile.x + 1, tile.y}, {tile.x, tile.y + 1}, {tile.x, tile.y - 1}};
    Core::ListShuffle::Shuffle(neighbours);
    for (const auto& [x, y] : neighbours) {
      // Chocolate does not spread off the board, under an obstacle, onto another special block or
      // into an empty cell.
      if (!IsValidTileCoordinates(x, y) || ObstacleAt(x, y)) continue;
      PieceRef piece = GetTile(x, y);
      if (!piece || IsSpecialBlock(piece.Get()) || IsEmptyBlock(piece.Get())) continue;
      if (IsNormalCandy(piece.Get())) {
        SideExplode(piece);
        // The explosion may have changed what the cell holds, so it is read again before its
        // content goes back to the pool.
        piece = GetTile(x, y);
      }
      ReturnTileToPool(piece);
      CreateChocolate(x, y);
      Core::SoundManager::Play("ChocolateExpand", 1.0f);
      // A swap found earlier may involve the candy that was just replaced, so the list is rebuilt
      // before leaving.
      possibleSwaps = GameBoardMatchLogic::DetectPossibleSwaps(*this);
      return;
    }
  }
}

// The hit for pieces struck from the side: no special candy, not part of a match, no doober delay,
// full volume and a blast size of 1. It goes straight to the piece, so any obstacle rule has to be
// applied by the caller.
void GameBoard::SideExplode(PieceRef tile) {
  if (Tile* piece = As<Tile>(tile.Get())) piece->Explode(false, true, false, false, false, 0, 1.0f, 1);
}

// Strikes the obstacle once and goes on only if that used up its last layer. Then the obstacle is
// counted, its visual is sent back to the pool, its cell is freed, and a cherry apple underneath
// is collected.
void GameBoard::DestroyObstacleAndCollectAnyUnderlyingCherryApple(int idx, int numberOfTilesInExplosion) {
  Obstacle* obstacle = ObstacleAt(idx);
  if (!obstacle || obstacle->obstacleType == ObstacleType::None) return;
  const ObstacleType type = obstacle->obstacleType;
  Engine::Ref<Core::ObjectPool> effects = fxPool ? fxPool->GetObstacleExplosion(type) : nullptr;
  obstacle->Explode(effects ? &effects->GetObject() : nullptr, tilePositions[static_cast<size_t>(idx)]);
  // The count is read after the hit: with layers left, the obstacle stays on the grid, nothing is
  // recorded and the apple remains covered.
  if (obstacle->obstacleCount > 0) return;

  gameState.UpdateCollectedObstacles(type);
  RefreshGoals();
  // The visual returns to its pool only after its animation has played. The routine gets its
  // object and wait time here, before the obstacle is destroyed by the reset below.
  if (obstacle->instanceOfTemplate)
    StartRoutine(ReturnPooledObjectAfterDelay(obstacle->instanceOfTemplate,
                                              obstacle->SecondsToWaitForAnimationToCompleteBeforeReturningToPool()));
  obstacles[static_cast<size_t>(idx)].reset();

  PieceRef piece = tiles[static_cast<size_t>(idx)];
  if (const CherryApple* apple = As<CherryApple>(piece.Get())) {
    // Asked before the apple explodes, since collecting it may complete the goal and turn the
    // answer to false. The sound volume is shared out over the blast: 5 tiles give 0.85 / 5 = 0.17
    // each.
    const bool goal = IsTileAnActiveLevelGoal(apple) && apple->ShouldDooberForGoal() && !currentlyAwarding;
    SideExplode(piece);
    // The count was taken before earlier layers of this blast went; it may be 0.
    if (goal)
      Core::SoundManager::Play("TileMatchGoal", 0.85f / static_cast<float>(std::max(numberOfTilesInExplosion, 1)));
  }
}

// An ordinary match also hits the four blocks beside each tile. When a special candy took part,
// this side damage is left out.
void GameBoard::DestroySpecialBlocks(const Tile& tile, bool didAnySpecialCandyExplode) {
  if (didAnySpecialCandyExplode) return;
  const int neighbours[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  for (const auto& [ox, oy] : neighbours)
    DestroySpecialBlocksInternal(GetTile(tile.x + ox, tile.y + oy));
}

// The index check skips a block that has already left the grid, for instance when two tiles of one
// match touch it and the first hit removed it.
void GameBoard::DestroySpecialBlocksInternal(PieceRef tile) {
  const SpecialBlock* block = As<SpecialBlock>(tile.Get());
  if (block && block->destructable && IndexOf(tile.Get()) != -1) SideExplode(tile);
}

// Hits the four cells around a tile. Jelly takes the hit for whatever it covers, so a cookie under
// jelly is left alone; a cookie without jelly explodes directly.
void GameBoard::DestroyAdjacentJelliesOrCookies(int x, int y, int numberOfTilesInExplosion) {
  const int neighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& [ox, oy] : neighbours) {
    const int cx = x + ox, cy = y + oy;
    if (!IsValidTileCoordinates(cx, cy)) continue;
    const int index = GetTileIndex(cx, cy);
    if (IndexContainsJelly(index)) {
      DestroyObstacleAndCollectAnyUnderlyingCherryApple(index, numberOfTilesInExplosion);
      continue;
    }
    PieceRef piece = tiles[static_cast<size_t>(index)];
    const Cookie* cookie = As<Cookie>(piece.Get());
    if (!cookie) continue;
    SideExplode(piece);
    if (IsTileAnActiveLevelGoal(cookie) && cookie->ShouldDooberForGoal() && !currentlyAwarding)
      Core::SoundManager::Play("TileMatchGoal", 0.85f / static_cast<float>(std::max(numberOfTilesInExplosion, 1)));
  }
}

void GameBoard::BlinkTile(const Engine::Object* tile) {
  const int index = IndexOf(tile);
  // Background tiles share the index of the pieces, but their list may be shorter, hence the
  // second test.
  if (index == -1 || static_cast<size_t>(index) >= backgroundTiles.size()) return;
  if (Core::BackgroundTile* background = As<Core::BackgroundTile>(backgroundTiles[static_cast<size_t>(index)].Get()))
    background->Blink();
}

// Wave 0 is the cell itself and wave d holds the two cells at distance d, so a blast can run
// outwards. With width 9 and x = 2 the loop runs to d = 6, giving 7 waves.
TileWaves GameBoard::GetTilesExplodingInRow(int x, int y) const {
  TileWaves waves{{GetTile(x, y)}};
  // The loop continues until both sides have left the board. From d = 3 in that example the left
  // lookup is off the board, so GetTile has to accept such coordinates and users of the waves have
  // to skip empty entries.
  for (int d = 1; x - d >= 0 || x + d < level.width; ++d)
    waves.push_back({GetTile(x - d, y), GetTile(x + d, y)});
  return waves;
}

// The same outward waves along a column: with height 9 and y = 0 there are 9 waves, and the upper
// entry of each wave after the first lies off the board.
TileWaves GameBoard::GetTilesExplodingInColumn(int x, int y) const {
  TileWaves waves{{GetTile(x, y)}};
  for (int d = 1; y - d >= 0 || y + d < level.height; ++d)
    waves.push_back({GetTile(x, y - d), GetTile(x, y + d)});
  return waves;
}

bool GameBoard::ContainsObstacleThatProtectsUnderlyingItemFromExploding(int idx) const {
  const Obstacle* obstacle = ObstacleAt(idx);
  return obstacle && obstacle->ProtectsUnderlyingItemFromExploding();
}

bool GameBoard::ContainsObstacleThatPreventsUnderlyingItemFromFalling(int idx) const {
  const Obstacle* obstacle = ObstacleAt(idx);
  return obstacle && obstacle->PreventsUnderlyingItemFromFalling();
}

bool GameBoard::ObstacleAtCoordsPreventsMatch(int x, int y) const {
  const Obstacle* obstacle = ObstacleAt(x, y);
  return obstacle && obstacle->PreventsUnderlyingElementFromBeingPartOfMatch();
}

bool GameBoard::IndexContainsJelly(int idx) const {
  const Obstacle* obstacle = ObstacleAt(idx);
  return obstacle && obstacle->obstacleType == ObstacleType::Jelly;
}

// Tells whether something above cuts the cell off from refill at the top. Row 0 is the top, so the
// scan goes up from y - 1; the cell itself does not count, and a cell in row 0 is never blocked.
bool GameBoard::IsTileBlocked(int x, int y) const {
  for (int row = y - 1; row >= 0; --row) {
    if (IsSpecialBlock(GetTile(x, row).Get()) ||
        ContainsObstacleThatProtectsUnderlyingItemFromExploding(GetTileIndex(x, row)))
      return true;
  }
  return false;
}

// Tells whether no loose piece above could still drop into this cell. Going up, the first thing
// that is not an empty cell decides: a held cell or a special block gives true, a loose piece
// false, and reaching the top gives true.
bool GameBoard::IsTileEmptyAbove(int x, int y) const {
  for (int row = y - 1; row >= 0; --row) {
    // Comes before the look at the piece, because a piece held by its obstacle cannot fall even if
    // it is an ordinary candy.
    if (ContainsObstacleThatPreventsUnderlyingItemFromFalling(GetTileIndex(x, row))) return true;
    const PieceRef piece = GetTile(x, row);
    if (!piece || IsEmptyBlock(piece.Get())) continue;
    return IsSpecialBlock(piece.Get());
  }
  return true;
}

// The first goal that fits the tile's kind and colour or type settles the answer; goals after it
// are not consulted. With a target of 10, a count of 9 still gives true and 10 gives false.
bool GameBoard::IsTileAnActiveLevelGoal(const Tile* tile) const {
  if (!tile) return false;
  for (const auto& goal : level.goals) {
    const Goal* each = goal.get();
    if (const auto* candy = dynamic_cast<const Candy*>(tile)) {
      if (const auto* collect = dynamic_cast<const CollectCandyGoal*>(each);
          collect && collect->candyType == candy->color)
        return gameState.collectedCandies.Get(candy->color) < collect->amount;
    } else if (const auto* block = dynamic_cast<const SpecialBlock*>(tile)) {
      if (const auto* collect = dynamic_cast<const CollectSpecialBlockGoal*>(each);
          collect && collect->specialBlockType == block->type)
        return gameState.collectedSpecialBlocks.Get(block->type) < collect->amount;
      // This goal has no amount to compare with, so chocolate counts for as long as the goal is in
      // the level.
      if (dynamic_cast<const DestroyAllChocolateGoal*>(each) && block->type == SpecialBlockType::Chocolate) return true;
    } else if (const auto* collectable = dynamic_cast<const Collectable*>(tile)) {
      if (const auto* collect = dynamic_cast<const CollectCollectableGoal*>(each);
          collect && collect->collectableType == collectable->type)
        return gameState.collectedCollectables.Get(collectable->type) < collect->amount;
    } else if (dynamic_cast<const Cookie*>(tile)) {
      if (const auto* collect = dynamic_cast<const CollectCookieGoal*>(each))
        return gameState.collectedCookies < collect->amount;
    } else if (dynamic_cast<const CherryApple*>(tile)) {
      if (const auto* collect = dynamic_cast<const CollectCherryAppleGoal*>(each))
        return gameState.collectedCherryApples < collect->amount;
    } else {
      return false;
    }
  }
  return false;
}

// Predicts how many neighbours DestroyAdjacentJelliesOrCookies would collect for a goal, without
// changing the board. The two must follow the same jelly and cookie rules.
int GameBoard::CountAdjacentSpecialTilesToReachGoal(const std::vector<std::pair<int, int>>& cells) const {
  std::vector<std::pair<int, int>> found;
  const int neighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& [x, y] : cells) {
    for (const auto& [ox, oy] : neighbours) {
      const int cx = x + ox, cy = y + oy;
      if (!IsValidTileCoordinates(cx, cy)) continue;
      const Obstacle* obstacle = ObstacleAt(cx, cy);
      const Engine::Object* piece = GetTile(cx, cy).Get();
      bool counts = false;
      // Without jelly only a cookie can count. With jelly, an apple counts only when one layer is
      // left, as that is the hit that uncovers it.
      if (!obstacle || obstacle->obstacleType != ObstacleType::Jelly) {
        const Cookie* cookie = As<Cookie>(piece);
        counts = cookie && IsTileAnActiveLevelGoal(cookie) && cookie->ShouldDooberForGoal() && !currentlyAwarding;
      } else if (obstacle->obstacleCount == 1) {
        const CherryApple* apple = As<CherryApple>(piece);
        counts = apple && IsTileAnActiveLevelGoal(apple) && apple->ShouldDooberForGoal() && !currentlyAwarding;
      }
      // A neighbour shared by several cells counts once: (4, 4) is next to both (3, 4) and (4, 5).
      if (counts && std::ranges::find(found, std::pair{cx, cy}) == found.end()) found.emplace_back(cx, cy);
    }
  }
  return static_cast<int>(found.size());
}

int GameBoard::CountAdjacentSpecialTilesToReachGoal(const std::vector<PieceRef>& pieces) const {
  std::vector<std::pair<int, int>> cells;
  for (const PieceRef& piece : pieces) {
    if (const Tile* tile = As<Tile>(piece.Get())) cells.emplace_back(tile->x, tile->y);
  }
  return CountAdjacentSpecialTilesToReachGoal(cells);
}

// Collects the piece either by sending an icon to the goal or with an explosion on the spot. Both
// ways then record it and give it back to the pool, so the caller must not use the piece
// afterwards.
void GameBoard::DestroyCollectable(Collectable& collectable) {
  if (IsTileAnActiveLevelGoal(&collectable) && collectable.ShouldDooberForGoal() && !currentlyAwarding) {
    SpawnDooberForTile(collectable, 0);
    Core::SoundManager::Play("CollectAnchor", 0.9f);
  } else {
    if (fxPool && fxPool->collectableExplosion)
      fxPool->collectableExplosion->GetObject().SetPosition(collectable.GetObject().Position());
    Core::SoundManager::Play("Collectable", 1.0f);
    collectable.Explode(false, true, false, true, false, 0, 1, 1);
  }
  gameState.AddCollectable(collectable.type);
  RefreshGoals();
  // The pool may hand it out again in this very refill; the falls must then see a piece, not one leaving.
  std::erase(collectablesToMeetGoal, PieceRef(&collectable.GetObject()));
  ReturnTileToPool(&collectable.GetObject());
}

Engine::Routine GameBoard::DestroyCollectableAsync(Engine::Ref<Collectable> collectable, float delay) {
  if (delay > 0) co_await Engine::Seconds{delay};
  // The collectable may have disappeared during the wait, so its reference is tested before use.
  if (collectable) DestroyCollectable(*collectable);
}

// Sends a copy of the tile's sprite to its goal. The start comes from the tile's grid coordinates
// and not its drawn position, so x and y must be valid. Without a pool or a manager nothing is
// spawned and the HUD count stays untouched.
void GameBoard::SpawnDooberForTile(const Tile& tile, float dooberDelay) {
  Engine::Ref<Core::ObjectPool> pool = dooberPool ? dooberPool->GetGenericDooberPool() : nullptr;
  if (!pool || !DooberManager::instance) return;
  const Engine::Vec3 start = tilePositions[static_cast<size_t>(GetTileIndex(tile.x, tile.y))];
  const auto* renderer = tile.GetComponent<Engine::SpriteRenderer>();
  auto sprite = renderer ? renderer->GetSprite() : nullptr;
  Engine::Object& icon = pool->GetObject();
  icon.SetLocalScale(Engine::Vec3(1));
  icon.SetPosition(start);
  Doober* doober = icon.GetComponent<Doober>();
  if (doober && doober->image) doober->image->sprite = sprite;
  Engine::Ref<Engine::Object> iconRef = &icon;
  Engine::Ref<GameBoard> self = this;
  const PieceRef target = goalTargetForTile ? goalTargetForTile(tile) : nullptr;
  // The goal's number waits for its icons: the HUD refreshes only when none is on its way.
  Engine::Ref<GameUi> hud = gameUi;
  // Raised before the spawn, so the decrease in the callback has its counterpart even if the icon
  // arrives at once.
  if (hud) ++hud->dooberCount;
  DooberManager::instance->SpawnDoober(
      start, target,
      [self, hud, iconRef] {
        // The icon is taken off the count before RefreshGoals, or the last arrival would still
        // hold back the refresh. The HUD is captured apart from the board, so the count drops even
        // if the board is gone.
        if (hud && hud->dooberCount > 0) --hud->dooberCount;
        if (self) self->RefreshGoals();
        if (iconRef) ReturnTileToPool(iconRef);
      },
      dooberDelay, doober, sprite, true);
}

} // namespace Tessellary::Game::Common
