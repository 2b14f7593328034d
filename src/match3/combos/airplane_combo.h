#pragma once

#include "match3/combos/combo.h"

#include <vector>

namespace Tessellary::Game::Common {

/// An airplane with a universal bomb or a rocket: the airplane flies as it does alone and carries the combo, which
/// explodes its own pattern where the airplane lands.
class AirplaneCombo : public Combo {
public:
  static void Describe(Engine::Type<AirplaneCombo>& type) { type.Extends<Combo>(); }

  Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                          Engine::Ref<FxPool> fxPool) override;
  /// The waves at the airplane's target.
  virtual TileWaves GetTilesToExplode(const GameBoard& board, int x, int y);
  /// The effect at the target; it sets `explosionHasFinished` when it is over.
  virtual Engine::Routine ShowTargetExplosionFx(Engine::Ref<GameBoard> board, int x, int y);

  /// Called by the airplane once it has exploded its target at (x, y).
  void ExplodeNeighboringTiles(GameBoard& board, int x, int y, bool didAnySpecialCandyExplode);

  bool explosionHasFinished = false;

private:
  Engine::Routine ExplodeNeighboringTilesAsync(Engine::Ref<GameBoard> board, int x, int y,
                                               bool didAnySpecialCandyExplode);
};

/// Lands with a universal bomb's blast.
class AirplaneWithUniversalBombCombo : public AirplaneCombo {
public:
  static void Describe(Engine::Type<AirplaneWithUniversalBombCombo>& type) { type.Extends<AirplaneCombo>(); }
  TileWaves GetTilesToExplode(const GameBoard& board, int x, int y) override;
  Engine::Routine ShowTargetExplosionFx(Engine::Ref<GameBoard> board, int x, int y) override;
};

/// Lands with a rocket of the partner's direction.
class AirplaneWithUniversalRocketCombo : public AirplaneCombo {
public:
  static void Describe(Engine::Type<AirplaneWithUniversalRocketCombo>& type) { type.Extends<AirplaneCombo>(); }
  TileWaves GetTilesToExplode(const GameBoard& board, int x, int y) override;
  Engine::Routine ShowTargetExplosionFx(Engine::Ref<GameBoard> board, int x, int y) override;

  UniversalRocketDirection direction = UniversalRocketDirection::Horizontal;
};

/// Two airplanes: three take off from the second one's cell, and only the first clears its neighbours.
class TwoAirplaneCombo : public AirplaneCombo {
public:
  static void Describe(Engine::Type<TwoAirplaneCombo>& type) { type.Extends<AirplaneCombo>(); }
  Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                          Engine::Ref<FxPool> fxPool) override;
};

} // namespace Tessellary::Game::Common
