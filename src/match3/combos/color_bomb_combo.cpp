/*
 * Fires a colour bomb: it picks a colour, sends a trail to each matching candy and explodes the
 * targets together once the latest trail has landed. Resolve() holds the whole sequence and asks
 * virtual methods for the colour and for the function that makes the replacement pieces. Whether
 * that function is null also selects the effects, speeds and first wait. Trails, replacements and
 * the blast are scheduled with delays counted from the single wait in Resolve(), so the routine
 * can end before the trails land.
 */
#include "match3/combos/color_bomb_combo.h"

#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/pieces/effects.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/sound_manager.h"

#include <cmath>

namespace Tessellary::Game::Common {

namespace {

/// How long a trail stays on screen after it has arrived, so that its tail can follow it in.
constexpr float trailAfterglow = 0.3f;

} // namespace

GameBoard::CreatePiece ColorBombCombo::GetPowerupCreationFunction(GameBoard&) {
  return nullptr;
}

CandyColor ColorBombCombo::GetCandyColorToReplace(GameBoard& board) {
  return board.GetDominantCandyColorOnGameBoard();
}

CandyColor ColorBombWithCandyCombo::GetCandyColorToReplace(GameBoard& board) {
  // Either piece may be the candy, so tileA is tried first and then tileB. The dominant colour
  // stands in when a piece is missing or neither is a candy.
  if (!tileA || !tileB) return board.GetDominantCandyColorOnGameBoard();
  const Candy* candy = GameBoard::As<Candy>(tileA.Get());
  if (!candy) candy = GameBoard::As<Candy>(tileB.Get());
  return candy ? candy->color : board.GetDominantCandyColorOnGameBoard();
}

GameBoard::CreatePiece ColorBombWithUniversalBombCombo::GetPowerupCreationFunction(GameBoard&) {
  return &GameBoard::CreateUniversalBombTile;
}

GameBoard::CreatePiece ColorBombWithUniversalRocketCombo::GetPowerupCreationFunction(GameBoard&) {
  return Engine::Random::Range(0, 2) == 0 ? &GameBoard::CreateHorizontalUniversalRocketTile
                                          : &GameBoard::CreateVerticalUniversalRocketTile;
}

GameBoard::CreatePiece ColorBombWithAirplaneCombo::GetPowerupCreationFunction(GameBoard&) {
  return &GameBoard::CreateAirplaneTile;
}

std::vector<std::pair<int, int>> ColorBombCombo::GetCandyTileLocationsToReplace(GameBoard& board,
                                                                                const std::vector<PieceRef>& tiles) {
  const CandyColor color = GetCandyColorToReplace(board);
  std::vector<std::pair<int, int>> locations;
  for (int index = static_cast<int>(tiles.size()) - 1; index >= 0; --index) {
    const Candy* candy = GameBoard::As<Candy>(tiles[static_cast<size_t>(index)].Get());
    // `tiles` must be in board order, row by row, because the index serves as the cell number too:
    // on a board 8 wide, index 20 is column 4 of row 2.
    if (candy && candy->color == color && !board.IndexContainsJelly(index))
      locations.emplace_back(index % board.Width(), index / board.Width());
  }
  return locations;
}

void ColorBombCombo::ShowSpawnFx(const Engine::Ref<Core::ObjectPool>& pool, Engine::Vec3 position, float scale) {
  PlayEffect(pool, position, scale);
}

Engine::Routine ColorBombCombo::Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                                        Engine::Ref<FxPool> fxPool) {
  const bool aIsBomb = tileA && GameBoard::As<ColorBomb>(tileA.Get());
  const PieceRef bomb = aIsBomb ? tileA : tileB;
  const PieceRef partner = aIsBomb ? tileB : tileA;
  ColorBomb& colorBomb = *GameBoard::As<ColorBomb>(bomb.Get());
  // insert() tests and claims the bomb in one step, so only the first blast gets past this line.
  if (!board->tilesProcessingExplosionRoutine.insert(bomb).second) {
    // Already firing: a second blast that reaches it does nothing.
    Finish();
    co_return;
  }
  board->CreateEmptyBlock(colorBomb.x, colorBomb.y);
  if (fxPool) colorBomb.ShowExplosionFx(*fxPool, 1, 1);

  std::vector<std::pair<int, int>> locations = GetCandyTileLocationsToReplace(*board, tiles);
  // This call only tests for null. The function is asked for again at each target, because the
  // rocket combo draws a new direction on every call.
  const bool spawning = GetPowerupCreationFunction(*board) != nullptr;
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  const Engine::Ref<Core::ObjectPool> trailPool = !fxPool    ? nullptr
                                                  : spawning ? fxPool->rainbowTrailPool
                                                             : fxPool->electricTrailPool;
  const Engine::Ref<Core::ObjectPool> spawnPool = !fxPool    ? nullptr
                                                  : spawning ? fxPool->rainbowSpawnPool
                                                             : fxPool->electricSpawnPool;
  const float speed = spawning ? tuning.rainbowTrailMovingSpeed : tuning.electricTrailMovingSpeed;
  const float firstWait = spawning ? tuning.delayBeforeShootingRainbows : tuning.delayBeforeShootingElectricTrails;
  const Engine::Vec3 origin = bomb->Position();
  ShowSpawnFx(spawnPool, origin, spawning ? 2.0f : 1.5f);

  co_await Engine::Seconds{firstWait};
  float trailDelay = 0, maxDelay = 0;
  for (const auto& [x, y] : locations) {
    // The targets were chosen before the wait; a cell emptied since then gets no trail and no
    // replacement.
    if (GameBoard::IsEmptyBlock(board->GetTile(x, y).Get())) continue;
    const Engine::Vec3 target = board->tilePositions[static_cast<size_t>(board->GetTileIndex(x, y))];
    const float seconds = speed > 0 ? glm::distance(origin, target) / speed : 0;
    if (trailPool) {
      Engine::Object& trail = trailPool->GetObject();
      trail.SetPosition(origin);
      // Head first: the trail's up points where it flies.
      const Engine::Vec3 way = target - origin;
      // atan2(-x, y) is the turn about z that brings the up axis onto `way`: a target straight up
      // gives 0 degrees, one straight to the right gives -90.
      trail.SetLocalEulerAngles(Engine::Vec3(0, 0, glm::degrees(std::atan2(-way.x, way.y))));
      const Engine::Ref<Engine::Object> trailRef = &trail;
      const Engine::Ref<GameBoard> owner = board;
      // The callback runs on landing, when the board or the trail may be gone, so it keeps Refs
      // and tests both.
      Engine::Tween::Move(trail, target, seconds).SetDelay(trailDelay).OnComplete([owner, trailRef, spawnPool, target] {
        ShowSpawnFx(spawnPool, target, 1);
        Core::SoundManager::Play("ColorBombSpawnRainbow", 0.85f);
        if (owner && trailRef) owner->StartRoutine(owner->ReturnPooledObjectAfterDelay(trailRef, trailAfterglow));
      });
    }
    // The delay is the trail's start plus its flight, so the replacement coincides with the
    // landing.
    board->CreatePowerupWithFunction(x, y, GetPowerupCreationFunction(*board), seconds + trailDelay);
    // The last trail to start need not be the last to land. Starts at 0 and 0.1 s with flights of
    // 0.5 and 0.1 s land at 0.5 and 0.2 s, so the blast waits for 0.5.
    maxDelay = std::max(maxDelay, seconds + trailDelay);
    trailDelay += tuning.delayBetweenTrails;
  }

  board->DestroyObstacleAndCollectAnyUnderlyingCherryApple(board->GetTileIndex(colorBomb.x, colorBomb.y), 1);
  if (fxPool) colorBomb.StopExplosionFx(*fxPool, trailDelay);
  // Adds the partner's cell, so that it goes off in the same blast as the new pieces.
  if (spawning && partner) {
    const Tile& other = *GameBoard::As<Tile>(partner.Get());
    locations.emplace_back(other.x, other.y);
  }
  // Counted beforehand because `locations` is moved in the call below, where the order of
  // evaluating arguments is not fixed.
  const int count = static_cast<int>(locations.size());
  board->ExplodeTilesAtLocations(std::move(locations), maxDelay, spawning, 1, count);
  if (Core::SoundManager::instance) Core::SoundManager::instance->PlaySoundDelayed("ColorBombEndExplosion", maxDelay);
  board->RemoveTileFromBoard(bomb, maxDelay + colorBomb.softKillTime);
  Finish();
  // `partner` is a local copy, so it can still be tested after Finish() has given the combo object
  // back.
  if (partner) board->ApplyGravity();
}

} // namespace Tessellary::Game::Common
