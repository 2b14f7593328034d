/*
 * Chooses the combo for a swapped pair and plays the area blasts. ComboDetector matches the
 * classes of the two pieces against a table of rules, takes a combo object from the pool of the
 * matching rule and stores the pair in it. The combo's Resolve() then removes the pieces, waits
 * out the effect delays and feeds waves of tiles to ExplodeNeighboringTilesAsynchronously(), which
 * the airplane combos use as well. Finish() gives the object back to its pool, so each Resolve()
 * here calls it last.
 */
#include "match3/combos/combo.h"

#include "engine/core/log.h"
#include "match3/board/game_board.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/combos/airplane_combo.h"
#include "match3/pieces/effects.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/sound_manager.h"

#include <cstdlib>

// The combo base, its pool and detector, and the four combos that explode areas wave by wave.

namespace Tessellary::Game::Common {

namespace {

/// A grid of side `side` whose value at offset (dx, dy) from the centre is |dx| + |dy| + `first`.
ExplodingCombo::Pattern DiamondPattern(int side, int first, int waves) {
  // For side 3 and first 1 the rows are 3 2 3, 2 1 2 and 3 2 3, so the waves spread outwards from
  // the centre. An odd side puts the centre on a cell.
  std::vector<std::vector<int>> grid(static_cast<size_t>(side), std::vector<int>(static_cast<size_t>(side)));
  const int half = side / 2;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j)
      grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = std::abs(i - half) + std::abs(j - half) + first;
  }
  return {std::move(grid), waves};
}

// The piece must hold a Tile, as the result is dereferenced without a test.
const Tile& TileOf(const Combo::PieceRef& piece) {
  return *GameBoard::As<Tile>(piece.Get());
}

// Unlike TileOf(), this accepts an empty piece and gives the origin for it.
Engine::Vec3 PositionOf(const Combo::PieceRef& piece) {
  return piece ? piece->Position() : Engine::Vec3(0);
}

} // namespace

// Combo

Engine::Routine Combo::ExplodeNeighboringTilesAsynchronously(Engine::Ref<GameBoard> board, TileWaves tilesList,
                                                             bool didAnySpecialCandyExplode) {
  // Kept locally so that the erase at the end names the same piece that was inserted here.
  const PieceRef self = comboObject;
  // Several of these routines can overlap, as the rows of the bomb-with-rocket combo do. The count
  // lets the first one mark the combo as exploding and the one that leaves none running clear the
  // mark.
  if (runningWaves++ == 0) board->tilesProcessingExplosionRoutine.insert(self);
  // A copy stays valid through the waits below, even if the scene's tuning goes away meanwhile.
  const std::vector<float> delays = VFXTimingManager::Current().explodePropagationDelay;
  for (size_t wave = 0; wave < tilesList.size(); ++wave) {
    // Skipped ahead of the wait, so a wave without tiles adds no pause.
    if (tilesList[wave].empty()) continue;
    // The index is held at the last entry: with three delays, wave 5 waits as long as wave 2.
    co_await Engine::Seconds{delays.empty() ? 0.1f : delays[std::min(wave, delays.size() - 1)]};
    for (const PieceRef& entry : tilesList[wave]) {
      // The tiles were gathered before the waits, so an earlier wave may have taken one off the
      // board since; only those still active explode.
      if (Tile* tile = GameBoard::As<Tile>(entry.Get()); tile && entry->IsActiveInHierarchy())
        tile->Explode(didAnySpecialCandyExplode, true, true, true, false, 0, 1, 1);
    }
  }
  // The board is tested again because it may have gone during the waits.
  if (--runningWaves == 0 && board) board->tilesProcessingExplosionRoutine.erase(self);
}

void Combo::Finish() {
  // The object is reused from its pool, and its next run must start with no waves counted.
  runningWaves = 0;
  if (comboObject) Core::ObjectPool::ReturnToItsPool(*comboObject);
}

// Exploding combos

TileWaves ExplodingCombo::GetTilesToExplode(const GameBoard& board, int x, int y) const {
  const auto [grid, count] = GetExplodingPattern();
  // A negative count would turn into a huge size in the cast, so it is raised to zero first.
  TileWaves waves(static_cast<size_t>(std::max(count, 0)));
  const int side = static_cast<int>(grid.size());
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const int value = grid[static_cast<size_t>(i)][static_cast<size_t>(j)];
      // Value v puts a cell into wave v - 1; values outside 1 to `count` leave it out. With side 3
      // around (4, 4), row 0 and column 2 of the grid stand for the cell (5, 3), and a value of 3
      // there means the third wave.
      if (value > 0 && value <= count)
        waves[static_cast<size_t>(value - 1)].push_back(board.GetTile(x - side / 2 + j, y - side / 2 + i));
    }
  }
  return waves;
}

ExplodingCombo::Pattern TwoColorBombCombo::GetExplodingPattern() const {
  // Reaches 10 cells each way, with values from 0 at the centre to 20 in the corners. The 0 keeps
  // the centre out of the waves; Resolve() removes the bomb there itself.
  return DiamondPattern(21, 0, 20);
}

ExplodingCombo::Pattern TwoUniversalBombCombo::GetExplodingPattern() const {
  // A corner has 3 + 3 + 1 = 7, so all 49 cells fall into the seven waves, the centre into the
  // first.
  return DiamondPattern(7, 1, 7);
}

ExplodingCombo::Pattern TwoUniversalRocketCombo::GetExplodingPattern() const {
  // A corner has 1 + 1 + 1 = 3, so the whole 3 by 3 block goes in three waves.
  return DiamondPattern(3, 1, 3);
}

Engine::Routine TwoColorBombCombo::Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef>,
                                           Engine::Ref<FxPool> fxPool) {
  for (const PieceRef& piece : {tileA, tileB}) {
    const Tile& tile = TileOf(piece);
    board->RemoveTileFromBoard(piece, 0);
    // Done for both bombs before the waves are gathered, so that those find empty blocks in the
    // two cells.
    board->CreateEmptyBlock(tile.x, tile.y);
  }
  const Tile& centre = TileOf(tileB);
  TileWaves waves = GetTilesToExplode(*board, centre.x, centre.y);
  if (fxPool) PlayEffect(fxPool->twoUniversalBombExplosionPool, PositionOf(tileB));
  Core::SoundManager::Play("TwoColorBombEndExplosion", 1);
  // Awaited so that gravity is applied only after the last wave.
  co_await StartRoutine(ExplodeNeighboringTilesAsynchronously(board, std::move(waves), true));
  board->ApplyGravity();
  Finish();
}

Engine::Routine TwoUniversalBombCombo::Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef>,
                                               Engine::Ref<FxPool> fxPool) {
  // The cell and the position are read before the pieces are removed, because both are needed
  // after the wait.
  const int x = TileOf(tileB).x, y = TileOf(tileB).y;
  const Engine::Vec3 position = PositionOf(tileB);
  board->RemoveTileFromBoard(tileA, 0);
  board->RemoveTileFromBoard(tileB, 0);
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  co_await Engine::Seconds{tuning.delayBeforeRocketBombComboExplosion};
  // Gathered after the wait, so that the waves match the board at the moment of the blast.
  TileWaves waves = GetTilesToExplode(*board, x, y);
  if (fxPool) {
    PlayEffect(fxPool->twoUniversalBombExplosionPool, position);
    ShowLensDistortion(*fxPool, position, tuning.twoBombTimeMultiplier, tuning.twoBombValueMultiplier,
                       tuning.twoBombScaleMultiplier);
  }
  Core::SoundManager::Play("BombExplosion", 1.25f);
  co_await StartRoutine(ExplodeNeighboringTilesAsynchronously(board, std::move(waves), true));
  board->ApplyGravity();
  Finish();
}

Engine::Routine TwoUniversalRocketCombo::Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef>,
                                                 Engine::Ref<FxPool> fxPool) {
  const int x = TileOf(tileB).x, y = TileOf(tileB).y;
  if (fxPool) PlayEffect(fxPool->rocketFirecrackerExplosionPool, PositionOf(tileB));
  Core::SoundManager::Play("ColorBomb", 1);
  board->RemoveTileFromBoard(tileA, 0);
  board->RemoveTileFromBoard(tileB, 0);
  // Whatever the removals left in the cell goes back to its pool before the rockets are created
  // there.
  GameBoard::ReturnTileToPool(board->GetTile(x, y));
  const PieceRef horizontal = board->CreateHorizontalUniversalRocketTile(x, y);
  const PieceRef vertical = board->CreateVerticalUniversalRocketTile(x, y);
  co_await Engine::Seconds{VFXTimingManager::Current().delayBeforeRocketFireCrackerComboExplosion};
  board->ExplodeTile(horizontal, true, true, false, 0, 0.55f, 1);
  // Exploding the first rocket can leave an empty block in the shared cell. It is returned before
  // the second rocket goes off; any other piece found there is kept.
  if (const PieceRef there = board->GetTile(x, y); GameBoard::IsEmptyBlock(there.Get()))
    GameBoard::ReturnTileToPool(there);
  board->ExplodeTile(vertical, true, true, false, 0, 0.55f, 1);
  // The rockets explode through the board by themselves; these waves add the block around them.
  co_await StartRoutine(ExplodeNeighboringTilesAsynchronously(board, GetTilesToExplode(*board, x, y), true));
  board->ApplyGravity();
  Finish();
}

Engine::Routine UniversalBombWithUniversalRocketCombo::Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef>,
                                                               Engine::Ref<FxPool> fxPool) {
  const int x = TileOf(tileB).x, y = TileOf(tileB).y;
  if (fxPool) PlayEffect(fxPool->rocketBombLightningStrikePool, PositionOf(tileB), 2);
  Core::SoundManager::Play("ColorBomb", 1);
  board->RemoveTileFromBoard(tileA, 0);
  board->RemoveTileFromBoard(tileB, 0);
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  co_await Engine::Seconds{tuning.delayBeforeRocketBombComboExplosion};

  // Collects six routines, three rows and then three columns. All are awaited before Finish(),
  // which resets the wave count and pools the object they run on.
  std::vector<Engine::RoutineHandle> waves;
  std::vector<PieceRef> rockets;
  for (int offset = -1; offset <= 1; ++offset)
    rockets.push_back(CreateRocket(*board, x, y, 0, offset, UniversalRocketDirection::Horizontal));
  co_await Engine::Seconds{tuning.delayBeforeLaunchingAfterSpawningRockets};
  // For a centre at (4, 4) this launches rows 3, 4 and 5, and the second loop does the same for
  // columns. `offset + 1` turns -1 to 1 into the rocket's index 0 to 2.
  for (int offset = -1; offset <= 1; ++offset) {
    waves.push_back(
        StartRoutine(ExplodeNeighboringTilesAsynchronously(board, board->GetTilesExplodingInRow(x, y + offset), true)));
    ExplodeRocket(*board, rockets[static_cast<size_t>(offset + 1)]);
  }
  co_await Engine::Seconds{tuning.delayBetweenHorizontalAndVerticaRockets};

  // The horizontal rockets have already been handed to RemoveTileFromBoard(), so only the
  // references are dropped.
  rockets.clear();
  for (int offset = -1; offset <= 1; ++offset)
    rockets.push_back(CreateRocket(*board, x, y, offset, 0, UniversalRocketDirection::Vertical));
  co_await Engine::Seconds{tuning.delayBeforeLaunchingAfterSpawningRockets};
  for (int offset = -1; offset <= 1; ++offset) {
    waves.push_back(StartRoutine(
        ExplodeNeighboringTilesAsynchronously(board, board->GetTilesExplodingInColumn(x + offset, y), true)));
    ExplodeRocket(*board, rockets[static_cast<size_t>(offset + 1)]);
  }
  // Called while the columns may still be exploding; the combo stays marked in
  // `tilesProcessingExplosionRoutine` as long as one of its waves runs.
  board->ApplyGravity();
  for (const Engine::RoutineHandle& wave : waves)
    co_await wave;
  Finish();
}

Combo::PieceRef UniversalBombWithUniversalRocketCombo::CreateRocket(GameBoard& board, int x, int y, int xOffset,
                                                                    int yOffset, UniversalRocketDirection direction) {
  const Engine::Vec3 cell = board.tilePositions[static_cast<size_t>(board.GetTileIndex(x, y))];
  // The offsets count cells, and a positive yOffset moves down. Only the centre is looked up, so a
  // rocket can also start beyond the board's edge. With tileH 1.2, a yOffset of 1 puts it 1.2
  // below the centre.
  const Engine::Vec3 position =
      cell + Engine::Vec3(board.tileH * static_cast<float>(xOffset), -board.tileH * static_cast<float>(yOffset), 0);
  switch (direction) {
  case UniversalRocketDirection::Horizontal: return board.CreateHorizontalRocketTileAtPosition(position);
  case UniversalRocketDirection::Vertical: return board.CreateVerticalRocketTileAtPosition(position);
  }
  return nullptr;
}

// Only shows the rocket and removes it with a delay that leaves time for the effect; the caller's
// waves explode the cells.
void UniversalBombWithUniversalRocketCombo::ExplodeRocket(GameBoard& board, const PieceRef& rocket) {
  Tile* tile = GameBoard::As<Tile>(rocket.Get());
  if (!tile) return;
  if (board.fxPool) tile->ShowExplosionFx(*board.fxPool, 1, 3);
  board.RemoveTileFromBoard(rocket, 2);
}

// Pool and detector

std::vector<ComboPool::PoolRef> ComboPool::AllPools() const {
  std::vector<PoolRef> pools;
  for (const PoolRef& pool :
       {airplaneWithUniversalBombCombo, airplaneWithUniversalRocketCombo, colorBombWithAirplaneCombo,
        colorBombWithCandyCombo, colorBombWithUniversalBombCombo, colorBombWithUniversalRocketCombo, twoAirplaneCombo,
        twoColorBombCombo, twoUniversalBombCombo, twoUniversalRocketCombo, universalBombWithUniversalRocketCombo}) {
    // Two members may refer to the same pool, so each pool is listed once, and unset members are
    // left out.
    if (pool && std::ranges::find(pools, pool) == pools.end()) pools.push_back(pool);
  }
  return pools;
}

namespace {

/// The classes of piece that the combo rules tell apart.
enum class ComboPiece { Other, ColorBomb, UniversalBomb, Rocket, Airplane, Candy };

// The first match wins, so the special pieces are tried before the plain candy.
ComboPiece ClassOf(const Engine::Object* piece) {
  if (GameBoard::As<ColorBomb>(piece)) return ComboPiece::ColorBomb;
  if (GameBoard::As<UniversalBomb>(piece)) return ComboPiece::UniversalBomb;
  if (GameBoard::As<UniversalRocket>(piece)) return ComboPiece::Rocket;
  if (GameBoard::As<Airplane>(piece)) return ComboPiece::Airplane;
  if (GameBoard::As<Candy>(piece)) return ComboPiece::Candy;
  return ComboPiece::Other;
}

} // namespace

// Gives null when no rule fits the pair or the rule's pool is unset. Otherwise the object returned
// holds the pair and is ready for Resolve(), which is not started here.
Engine::Ref<Engine::Object> ComboDetector::GetComboObject(const ComboPool& pool,
                                                          const Engine::Ref<Engine::Object>& tileA,
                                                          const Engine::Ref<Engine::Object>& tileB) const {
  using enum ComboPiece;
  struct Rule {
    ComboPiece first, second;
    // A pointer to a member, so that one static table serves whichever ComboPool is passed in.
    Engine::Ref<Core::ObjectPool> ComboPool::* pool;
  };
  // Each pair is listed once, since the loop compares both orders. A plain candy has a rule only
  // with a colour bomb; with another special piece or a second candy it gives null.
  static const Rule rules[] = {
      {ColorBomb, ColorBomb, &ComboPool::twoColorBombCombo},
      {ColorBomb, UniversalBomb, &ComboPool::colorBombWithUniversalBombCombo},
      {ColorBomb, Rocket, &ComboPool::colorBombWithUniversalRocketCombo},
      {ColorBomb, Airplane, &ComboPool::colorBombWithAirplaneCombo},
      {ColorBomb, Candy, &ComboPool::colorBombWithCandyCombo},
      {UniversalBomb, UniversalBomb, &ComboPool::twoUniversalBombCombo},
      {UniversalBomb, Rocket, &ComboPool::universalBombWithUniversalRocketCombo},
      {Rocket, Rocket, &ComboPool::twoUniversalRocketCombo},
      {Airplane, Airplane, &ComboPool::twoAirplaneCombo},
      {Airplane, Rocket, &ComboPool::airplaneWithUniversalRocketCombo},
      {UniversalBomb, Airplane, &ComboPool::airplaneWithUniversalBombCombo},
  };
  const ComboPiece a = ClassOf(tileA.Get()), b = ClassOf(tileB.Get());
  for (const Rule& rule : rules) {
    if (!((a == rule.first && b == rule.second) || (a == rule.second && b == rule.first))) continue;
    const Engine::Ref<Core::ObjectPool>& from = pool.*rule.pool;
    if (!from) {
      Engine::Log::Error(pool.ToString() + " has no pool for this pair's combo; it is swapped as two pieces.");
      return nullptr;
    }
    Engine::Object& object = from->GetObject();
    Combo* combo = object.GetComponent<Combo>();
    // Set on every use, because a recycled object still holds its last pair. `comboObject` is what
    // the waves mark as exploding and what Finish() gives back.
    combo->tileA = tileA;
    combo->tileB = tileB;
    combo->comboObject = &object;
    // This combo needs the rocket's direction when the plane lands, but Resolve() removes the
    // rocket at take-off, so it is copied now. The matched rule ensures that one of the two pieces
    // is a rocket.
    if (auto* withRocket = dynamic_cast<AirplaneWithUniversalRocketCombo*>(combo)) {
      const auto* rocket = GameBoard::As<UniversalRocket>(a == Rocket ? tileA.Get() : tileB.Get());
      withRocket->direction = rocket->direction;
    }
    return &object;
  }
  return nullptr;
}

} // namespace Tessellary::Game::Common
