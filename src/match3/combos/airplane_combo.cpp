/*
 * Resolves swaps that involve an airplane by exploding the plane on the board and, for a bomb or
 * rocket partner, letting it carry the combo to its target. That Resolve() ends without finishing
 * the combo; the landing plane calls ExplodeNeighboringTiles(), which runs the waves beside the
 * effect, waits for both and then finishes. Each effect must therefore set `explosionHasFinished`.
 * A pair of airplanes never attaches the combo to a plane and finishes at once.
 */
#include "match3/combos/airplane_combo.h"

#include "match3/board/game_board.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/pieces/effects.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/sound_manager.h"

namespace Tessellary::Game::Common {

Engine::Routine AirplaneCombo::Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef>, Engine::Ref<FxPool>) {
  const bool aIsAirplane = tileA && GameBoard::As<Airplane>(tileA.Get());
  const PieceRef plane = aIsAirplane ? tileA : tileB;
  const PieceRef partner = aIsAirplane ? tileB : tileA;
  Airplane& airplane = *GameBoard::As<Airplane>(plane.Get());
  // A plane in tileA takes over tileB's cell, so both orders of the pair launch from there. The
  // cell is read before the partner is removed.
  if (aIsAirplane) {
    const Tile& target = *GameBoard::As<Tile>(tileB.Get());
    airplane.x = target.x;
    airplane.y = target.y;
  }
  if (partner) board->RemoveTileFromBoard(partner, 0);
  // Set before the explosion that launches the plane. Finish() is not called here, because it
  // would pool this object while the plane still needs it.
  airplane.airplaneCombo = this;
  board->ExplodeTile(plane, true, true, false, 0, 1, 1);
  if (partner) board->ApplyGravity();
  co_return;
}

TileWaves AirplaneCombo::GetTilesToExplode(const GameBoard&, int, int) {
  return {};
}

Engine::Routine AirplaneCombo::ShowTargetExplosionFx(Engine::Ref<GameBoard>, int, int) {
  explosionHasFinished = true;
  co_return;
}

void AirplaneCombo::ExplodeNeighboringTiles(GameBoard& board, int x, int y, bool didAnySpecialCandyExplode) {
  StartRoutine(ExplodeNeighboringTilesAsync(&board, x, y, didAnySpecialCandyExplode));
}

Engine::Routine AirplaneCombo::ExplodeNeighboringTilesAsync(Engine::Ref<GameBoard> board, int x, int y,
                                                            bool didAnySpecialCandyExplode) {
  TileWaves waves = GetTilesToExplode(*board, x, y);
  StartRoutine(ShowTargetExplosionFx(board, x, y));
  // The combo counts as exploding while its waves run, so that the board does not fall under them.
  co_await StartRoutine(ExplodeNeighboringTilesAsynchronously(board, std::move(waves), didAnySpecialCandyExplode));
  // Waves and effect can end in either order; the slower one decides when the combo finishes.
  co_await Engine::Until{[this] { return explosionHasFinished; }};
  // The object is pooled, and a flag left true would let its next landing skip the wait above.
  explosionHasFinished = false;
  Finish();
}

TileWaves AirplaneWithUniversalBombCombo::GetTilesToExplode(const GameBoard& board, int x, int y) {
  return UniversalBomb::WavesAround(board, x, y);
}

Engine::Routine AirplaneWithUniversalBombCombo::ShowTargetExplosionFx(Engine::Ref<GameBoard> board, int x, int y) {
  const Engine::Vec3 position = board->tilePositions[static_cast<size_t>(board->GetTileIndex(x, y))];
  if (board->fxPool) {
    PlayEffect(board->fxPool->universalBombExplosion, position);
    // The callback can outlive this combo, so it holds a Ref and tests it.
    const Engine::Ref<AirplaneCombo> self = this;
    ShowLensDistortion(*board->fxPool, position, 1, 1, 1, [self] {
      if (self) self->explosionHasFinished = true;
    });
  } else {
    // Without a pool no callback comes, and the landing routine would wait forever.
    explosionHasFinished = true;
  }
  Core::SoundManager::Play("BombExplosion", 1.25f);
  co_return;
}

TileWaves AirplaneWithUniversalRocketCombo::GetTilesToExplode(const GameBoard& board, int x, int y) {
  return UniversalRocket::WavesThrough(board, x, y, direction);
}

Engine::Routine AirplaneWithUniversalRocketCombo::ShowTargetExplosionFx(Engine::Ref<GameBoard> board, int x, int y) {
  const Engine::Vec3 position = board->tilePositions[static_cast<size_t>(board->GetTileIndex(x, y))];
  // This rocket is only for show; the waves clear the cells.
  const PieceRef rocket = direction == UniversalRocketDirection::Horizontal
                              ? board->CreateHorizontalRocketTileAtPosition(position)
                              : board->CreateVerticalRocketTileAtPosition(position);
  if (Tile* tile = GameBoard::As<Tile>(rocket.Get()); tile && board->fxPool)
    tile->ShowExplosionFx(*board->fxPool, 1, 1);
  co_await Engine::Seconds{VFXTimingManager::Current().delayBeforeRocketExplosionEnds};
  GameBoard::ReturnTileToPool(rocket);
  explosionHasFinished = true;
}

Engine::Routine TwoAirplaneCombo::Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef>, Engine::Ref<FxPool>) {
  const Tile& second = *GameBoard::As<Tile>(tileB.Get());
  // Copied because tileB explodes below, while the cell is still needed for the extra planes.
  const int x = second.x, y = second.y;
  board->RemoveTileFromBoard(tileA, 0);
  board->ExplodeTile(tileB, true, true, false, 0, 1, 1);
  for (int extra = 0; extra < 2; ++extra) {
    // The cell holds the empty block that the last take-off left.
    GameBoard::ReturnTileToPool(board->GetTile(x, y));
    const PieceRef plane = board->CreateAirplaneTile(x, y);
    GameBoard::As<Airplane>(plane.Get())->shouldExplodeAdjacentCellsBeforeTakeOff = false;
    board->ExplodeTile(plane, true, true, false, 0, 1, 1);
  }
  board->ApplyGravity();
  Finish();
  co_return;
}

} // namespace Tessellary::Game::Common
