/*
 * Carries a board piece through its explosion, up to its return to the pool or the loss of a
 * layer. Tile::Explode asks ShouldSkipExploding, then ExplodeUnchecked shows the effect, hits the
 * surroundings, empties the cell and starts a routine that calls Explode on the pieces in its
 * waves, so chain reactions take the same path. The board's tilesProcessingExplosionRoutine set
 * ties these calls together and stops two pieces from setting each other off without end.
 * Subclasses supply waves, effects and goal counting, while ColorBomb hands its explosion to a
 * combo.
 */
#include "match3/pieces/tile.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "match3/board/game_board.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/combos/combo.h"
#include "match3/pieces/effects.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/sound_manager.h"

namespace Tessellary::Game::Common {

namespace {

/// An effect from the pool, placed at the piece, its particles playing.
void PlaceEffect(const Engine::Ref<Core::ObjectPool>& pool, const Engine::Object& at) {
  if (!pool) return;
  Engine::Object& effect = pool->GetObject();
  effect.SetPosition(at.Position());
  for (Engine::ParticleSystem* particles : effect.GetComponentsInChildren<Engine::ParticleSystem>())
    particles->Play();
}

} // namespace

// Undoes what an earlier use of the pooled object may have left in alpha, scale and rotation.
// OnDisable also hides the renderer, so it has to be switched on again here.
void Tile::OnEnable() {
  if (auto* renderer = GetComponent<Engine::SpriteRenderer>()) {
    renderer->SetEnabled(true);
    renderer->SetAlpha(1);
  }
  GetObject().SetLocalScale(Engine::Vec3(1));
  GetObject().SetLocalRotation(Engine::noRotation);
}

void Tile::OnDisable() {
  if (auto* renderer = GetComponent<Engine::SpriteRenderer>()) {
    renderer->SetEnabled(false);
    renderer->SetAlpha(1);
  }
  GetObject().SetLocalScale(Engine::Vec3(1));
  GetObject().SetLocalRotation(Engine::noRotation);
  if (auto* animator = GetComponent<Engine::Animator>()) animator->ResetToDefaults();
  // A piece back in its pool explodes no more, whoever returned it: its explosion routine ended with it and can no
  // longer take it off the board's list, on which gravity waits.
  if (board) board->tilesProcessingExplosionRoutine.erase(&GetObject());
}

void Tile::Trigger(const char* name) const {
  auto* animator = GetComponent<Engine::Animator>();
  if (animator && GetObject().IsActiveInHierarchy()) animator->SetTrigger(name);
}

void Tile::Blink() const {
  board->BlinkTile(&GetObject());
}

bool Tile::ShouldSkipExploding(int idx) {
  // This test has a side effect: the obstacle spends a hit. Ask once per blast, therefore. It
  // comes before the other tests, so an obstacle that protects its cell is hit even when the piece
  // below is indestructible. An idx of -1 means the piece is in no cell and has no obstacle to
  // consult.
  if (idx != -1 && board->ContainsObstacleThatProtectsUnderlyingItemFromExploding(idx)) {
    board->DestroyObstacleAndCollectAnyUnderlyingCherryApple(idx, 1);
    return true;
  }
  if (!GetObject().IsActiveInHierarchy()) return true;
  // A piece merging into a special piece is spent: the merge counts it and pools it, which would also end an explosion
  // routine of its own before it could leave the exploding set.
  const Engine::Ref<Engine::Object> self = &GetObject();
  return board->tilesProcessingExplosionRoutine.contains(self) || board->tilesProcessingMerge.contains(self) ||
         !destructable;
}

void Tile::Explode(bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup,
                   bool shouldExplodeAdjacentCells, bool explodingDueToMatch, float dooberDelay, float sfxVolume,
                   int numberOfTilesInExplosion) {
  // Taken now and passed on, because ExplodeUnchecked puts something else in the cell.
  const int idx = board->IndexOf(&GetObject());
  if (ShouldSkipExploding(idx)) return;
  ExplodeUnchecked(idx, didAnySpecialCandyExplode, async, blinkCausedByPowerup, shouldExplodeAdjacentCells,
                   explodingDueToMatch, dooberDelay, sfxVolume, numberOfTilesInExplosion);
}

void Tile::ExplodeUnchecked(int idx, bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup,
                            bool shouldExplodeAdjacentCells, bool explodingDueToMatch, float dooberDelay,
                            float sfxVolume, int numberOfTilesInExplosion) {
  GameBoard& owner = *board;
  if (ShouldBlink() || blinkCausedByPowerup) Blink();

  bool spawnedDoober = false;
  // The reward icon replaces the explosion effect; a piece never shows both.
  if (!owner.currentlyAwarding && ShouldDooberForGoal() && owner.IsTileAnActiveLevelGoal(this)) {
    owner.SpawnDooberForTile(*this, dooberDelay);
    spawnedDoober = true;
  } else if (owner.fxPool) {
    ShowExplosionFx(*owner.fxPool, sfxVolume, numberOfTilesInExplosion);
  }

  if (idx != -1) {
    if (shouldExplodeAdjacentCells) {
      owner.DestroyObstacleAndCollectAnyUnderlyingCherryApple(idx, numberOfTilesInExplosion);
      owner.DestroySpecialBlocks(*this, didAnySpecialCandyExplode);
    }
    if (explodingDueToMatch) owner.DestroyAdjacentJelliesOrCookies(x, y, numberOfTilesInExplosion);
    // A hole gets a null entry, while another cell gets an empty block, and only when the last
    // layer goes. A cookie with 2 layers outside a hole therefore keeps its cell.
    if (owner.IsHole(idx)) {
      owner.tiles[static_cast<size_t>(idx)] = nullptr;
    } else if (itemCount == 1) {
      // Cells are numbered row by row: on a board 9 wide, idx 20 is column 20 % 9 = 2 and row 20 /
      // 9 = 2.
      owner.CreateEmptyBlock(idx % owner.Width(), idx / owner.Width());
    }
  }
  // Has to come before the routine, which lowers itemCount. A cookie with 2 layers reads 2 here
  // and is not counted; read after the decrement, it would count one explosion too early. It also
  // precedes RefreshGoals, so that the piece is already in the state by then.
  UpdateGameState(owner.gameState);
  if (!spawnedDoober) owner.RefreshGoals();
  StartRoutine(ExplodeNeighboringTilesAsynchronously(didAnySpecialCandyExplode, async));
}

Engine::Routine Tile::ExplodeNeighboringTilesAsynchronously(bool didAnySpecialCandyExplode, bool async) {
  const Engine::Ref<Engine::Object> self = &GetObject();
  const Engine::Ref<GameBoard> owner = board;
  // Must precede the waves: a bomb hit by this piece may have it in its own waves, and finds it in
  // the set and skips it.
  owner->tilesProcessingExplosionRoutine.insert(self);
  // The waves are gathered once, before the delays. Pieces can leave the board in the meantime,
  // which is why each entry is tested for being active just before it is set off.
  const TileWaves waves = GetTilesToExplodeAsync();
  const std::vector<float> delays = VFXTimingManager::Current().explodePropagationDelay;
  for (size_t wave = 0; wave < waves.size(); ++wave) {
    if (async) {
      // Waves beyond the end of the list reuse its last delay: with 3 delays, wave index 3 uses
      // min(3, 2) = 2. Without async, all waves go off with no pause between them.
      co_await Engine::Seconds{delays.empty() ? 0.1f : delays[std::min(wave, delays.size() - 1)]};
    }
    for (const Engine::Ref<Engine::Object>& entry : waves[wave]) {
      if (Tile* tile = GameBoard::As<Tile>(entry.Get()); tile && entry->IsActiveInHierarchy())
        tile->Explode(didAnySpecialCandyExplode, async, ShouldBlink(), true, false, 0, 1, 1);
    }
  }
  if (softKillTime > 0) co_await Engine::Seconds{softKillTime};
  // Keeps an airplane out of its pool until its flight has ended.
  co_await Engine::Until{[this] { return !StillBusy(); }};
  // Done after the last wait, because gravity waits on this set. For a piece with layers left it
  // also ends the block on exploding, so the next blast can take another layer.
  owner->tilesProcessingExplosionRoutine.erase(self);
  if (itemCount == 1) {
    GameBoard::ReturnTileToPool(self);
  } else {
    --itemCount;
    UpdateImage();
  }
}

void Candy::ShowExplosionFx(FxPool& pool, float, int) {
  Trigger("Kill");
  PlaceEffect(pool.GetCandyExplosionPool(color), GetObject());
}

TileWaves UniversalRocket::GetTilesToExplodeAsync() {
  return WavesThrough(*board, x, y, direction);
}

TileWaves UniversalRocket::WavesThrough(const GameBoard& board, int x, int y, UniversalRocketDirection direction) {
  TileWaves waves;
  const bool horizontal = direction == UniversalRocketDirection::Horizontal;
  const int length = horizontal ? board.Width() : board.Height();
  const int at = horizontal ? x : y;
  // Runs until both sides are off the board, so the shorter side yields empty entries. A
  // horizontal rocket at x = 2 on a board 9 wide gives 6 waves: k = 6 still reaches x = 8, and
  // from k = 3 the left entry is empty. The rocket's own cell is in no wave.
  for (int k = 1; at - k >= 0 || at + k < length; ++k) {
    if (horizontal) {
      waves.push_back({board.GetTile(x - k, y), board.GetTile(x + k, y)});
    } else {
      waves.push_back({board.GetTile(x, y - k), board.GetTile(x, y + k)});
    }
  }
  return waves;
}

namespace {

float BlastVolume(const GameBoard& board, float sfxVolume, int numberOfTilesInExplosion) {
  // Pieces exploding together share the volume, so three play at a third each. The lower bound of
  // 1 prevents a division by zero. While awarding, the divisor grows: 2 pieces at volume 1 play at
  // 1 / 2.7, about 0.37.
  const float count = static_cast<float>(std::max(numberOfTilesInExplosion, 1));
  return board.currentlyAwarding ? sfxVolume / (1.35f * count) : sfxVolume / count;
}

} // namespace

void UniversalRocket::ShowExplosionFx(FxPool&, float sfxVolume, int numberOfTilesInExplosion) {
  Trigger(direction == UniversalRocketDirection::Horizontal ? "HorizontalFlying" : "VerticalFlying");
  Core::SoundManager::Play("RocketExplosion", BlastVolume(*board, sfxVolume, numberOfTilesInExplosion));
}

TileWaves UniversalBomb::GetTilesToExplodeAsync() {
  return WavesAround(*board, x, y);
}

TileWaves UniversalBomb::WavesAround(const GameBoard& board, int x, int y) {
  // Waves ordered by distance from the centre. They hold 4 + 4 + 4 + 8 = 20 cells: the 25 of the
  // square less its four corners and the bomb's own.
  static const std::vector<std::vector<std::pair<int, int>>> pattern{
      {{0, -1}, {0, 1}, {-1, 0}, {1, 0}},
      {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}},
      {{0, -2}, {0, 2}, {-2, 0}, {2, 0}},
      {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}};
  TileWaves waves;
  for (const auto& cells : pattern) {
    auto& wave = waves.emplace_back();
    for (const auto& [ox, oy] : cells)
      wave.push_back(board.GetTile(x + ox, y + oy));
  }
  return waves;
}

void UniversalBomb::ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) {
  PlaceEffect(pool.universalBombExplosion, GetObject());
  ShowLensDistortion(pool, GetObject().Position(), 1, 1, 1);
  Core::SoundManager::Play("BombExplosion", BlastVolume(*board, sfxVolume, numberOfTilesInExplosion));
}

void ColorBomb::Explode(bool, bool, bool, bool, bool, float, float, int) {
  // The base Explode is not called, so the shared test has to be made here; it also lets a
  // protecting obstacle take the hit.
  if (ShouldSkipExploding(board->IndexOf(&GetObject()))) return;
  if (!board->comboPool || !board->comboPool->colorBombWithCandyCombo) {
    Engine::Log::Error(ToString() + " has no combo pool to fire from.");
    return;
  }
  Engine::Object& object = board->comboPool->colorBombWithCandyCombo->GetObject();
  Combo* combo = object.GetComponent<Combo>();
  // An empty tileA marks the missing partner; the bomb itself goes in as tileB.
  combo->tileA = nullptr;
  combo->tileB = &GetObject();
  combo->comboObject = &object;
  StartRoutine(combo->Resolve(board, board->tiles, board->fxPool));
}

void ColorBomb::ShowExplosionFx(FxPool&, float sfxVolume, int) {
  // A bool, unlike a trigger, stays set, so the animation state holds until StopExplosionFx clears
  // it.
  if (auto* animator = GetComponent<Engine::Animator>()) animator->SetBool("RainbowBomb", true);
  Core::SoundManager::Play("ColorBomb", sfxVolume);
}

void ColorBomb::StopExplosionFx(FxPool&, float delay) {
  StartRoutine(StopExplosionFxAsync(delay));
}

Engine::Routine ColorBomb::StopExplosionFxAsync(float delay) {
  // A delay of zero or less clears the flag without waiting.
  if (delay > 0) co_await Engine::Seconds{delay};
  if (auto* animator = GetComponent<Engine::Animator>()) animator->SetBool("RainbowBomb", false);
}

void Cookie::ShowExplosionFx(FxPool& pool, float, int) {
  PlaceEffect(pool.GetCookieFxPool(), GetObject());
}

void Cookie::UpdateImage() {
  // The routine calls this after taking a layer off, so the name carries the layers left: a hit at
  // 3 loads "Game/Cookie2". A missing sprite leaves the old picture in place.
  const auto sprite = Engine::Sprite::Load("Game/Cookie" + std::to_string(itemCount));
  if (!sprite) {
    Engine::Log::Info("Unable to find sprite at Resources/Game/Cookie" + std::to_string(itemCount));
    return;
  }
  if (auto* renderer = GetComponent<Engine::SpriteRenderer>()) renderer->SetSprite(sprite);
}

void SpecialBlock::ShowExplosionFx(FxPool& pool, float, int) {
  PlaceEffect(pool.GetSpecialBlockExplosion(type), GetObject());
}

void Marshmallow::ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) {
  SpecialBlock::ShowExplosionFx(pool, sfxVolume, numberOfTilesInExplosion);
  Core::SoundManager::Play("Marshmallow", 1);
}

void Chocolate::Explode(bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup,
                        bool shouldExplodeAdjacentCells, bool explodingDueToMatch, float dooberDelay, float sfxVolume,
                        int numberOfTilesInExplosion) {
  SpecialBlock::Explode(didAnySpecialCandyExplode, async, blinkCausedByPowerup, shouldExplodeAdjacentCells,
                        explodingDueToMatch, dooberDelay, sfxVolume, numberOfTilesInExplosion);
  board->explodedChocolate = true;
}

void Chocolate::ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) {
  SpecialBlock::ShowExplosionFx(pool, sfxVolume, numberOfTilesInExplosion);
  Core::SoundManager::Play("Chocolate", 1);
}

void Chocolate::UpdateGameState(GameState& state) {
  SpecialBlock::UpdateGameState(state);
  // Relies on ExplodeUnchecked having replaced this piece in the cell already. Were it still in
  // tiles, the last chocolate would find itself and the flag would not be set.
  for (const auto& piece : board->tiles) {
    if (GameBoard::As<Chocolate>(piece.Get())) return;
  }
  state.destroyedAllChocolates = true;
}

} // namespace Tessellary::Game::Common
