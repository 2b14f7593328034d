#pragma once

#include "engine/scene/type.h"
#include "match3/pieces/tile.h"
#include "match3/ui/object_pool.h"

#include <utility>
#include <vector>

namespace Tessellary::Game::Common {

class ComboPool;
class FxPool;
class GameBoard;

/// What two special pieces swapped together do, or a colour bomb with a candy: the pair skips match detection and
/// the board runs the combo's routine instead. One combo a pooled object, back in its pool when it is done.
class Combo : public Engine::Component {
public:
  using PieceRef = Engine::Ref<Engine::Object>;

  static void Describe(Engine::Type<Combo>&) {}

  /// The combo's routine, run by the board with its cells and its effects.
  virtual Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                                  Engine::Ref<FxPool> fxPool) = 0;

  /// The piece that the player dragged, or none for a colour bomb that fires on its own.
  PieceRef tileA;
  /// The piece it was dragged onto.
  PieceRef tileB;
  PieceRef comboObject;

protected:
  /// Sets off the waves in turn, after the propagation delay each; the combo counts as exploding meanwhile.
  Engine::Routine ExplodeNeighboringTilesAsynchronously(Engine::Ref<GameBoard> board, TileWaves tilesList,
                                                        bool didAnySpecialCandyExplode);
  /// Gives the combo's object back to its pool.
  void Finish();

private:
  /// Wave routines of this combo that are running: the combo stays in the board's exploding set until the last ends.
  int runningWaves = 0;
};

/// A combo that explodes a square pattern around a cell, wave by wave.
class ExplodingCombo : public Combo {
public:
  /// A square grid of wave numbers, and how many waves there are. 0 is in no wave.
  using Pattern = std::pair<std::vector<std::vector<int>>, int>;

  static void Describe(Engine::Type<ExplodingCombo>& type) { type.Extends<Combo>(); }

  virtual Pattern GetExplodingPattern() const = 0;
  /// The pattern's waves centred on (x, y); a cell off the board is an empty entry, a wave without cells is absent.
  TileWaves GetTilesToExplode(const GameBoard& board, int x, int y) const;
};

/// Two colour bombs: the whole board around the second, wave by wave outwards.
class TwoColorBombCombo : public ExplodingCombo {
public:
  static void Describe(Engine::Type<TwoColorBombCombo>& type) { type.Extends<ExplodingCombo>(); }
  Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                          Engine::Ref<FxPool> fxPool) override;
  Pattern GetExplodingPattern() const override;
};

/// Two universal bombs: a 7 x 7 square.
class TwoUniversalBombCombo : public ExplodingCombo {
public:
  static void Describe(Engine::Type<TwoUniversalBombCombo>& type) { type.Extends<ExplodingCombo>(); }
  Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                          Engine::Ref<FxPool> fxPool) override;
  Pattern GetExplodingPattern() const override;
};

/// Two rockets: a row, a column and the eight cells around their crossing.
class TwoUniversalRocketCombo : public ExplodingCombo {
public:
  static void Describe(Engine::Type<TwoUniversalRocketCombo>& type) { type.Extends<ExplodingCombo>(); }
  Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                          Engine::Ref<FxPool> fxPool) override;
  Pattern GetExplodingPattern() const override;
};

/// A universal bomb and a rocket: three rows and three columns.
class UniversalBombWithUniversalRocketCombo : public ExplodingCombo {
public:
  static void Describe(Engine::Type<UniversalBombWithUniversalRocketCombo>& type) { type.Extends<ExplodingCombo>(); }
  Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                          Engine::Ref<FxPool> fxPool) override;
  Pattern GetExplodingPattern() const override { return {{}, 0}; }

  /// A rocket in no cell, `xOffset` cells right and `yOffset` cells down of (x, y); none for another direction.
  static PieceRef CreateRocket(GameBoard& board, int x, int y, int xOffset, int yOffset,
                               UniversalRocketDirection direction);
  /// Fires a rocket object of the combo; the board takes it away 2 s later.
  static void ExplodeRocket(GameBoard& board, const PieceRef& rocket);
};

/// The pools of the combos, one for each kind.
class ComboPool : public Engine::Component {
public:
  using PoolRef = Engine::Ref<Core::ObjectPool>;

  static void Describe(Engine::Type<ComboPool>& type) {
    type.Field("airplaneWithUniversalBombCombo", &ComboPool::airplaneWithUniversalBombCombo)
        .Field("airplaneWithUniversalRocketCombo", &ComboPool::airplaneWithUniversalRocketCombo)
        .Field("colorBombWithAirplaneCombo", &ComboPool::colorBombWithAirplaneCombo)
        .Field("colorBombWithCandyCombo", &ComboPool::colorBombWithCandyCombo)
        .Field("colorBombWithUniversalBombCombo", &ComboPool::colorBombWithUniversalBombCombo)
        .Field("colorBombWithUniversalRocketCombo", &ComboPool::colorBombWithUniversalRocketCombo)
        .Field("twoAirplaneCombo", &ComboPool::twoAirplaneCombo)
        .Field("twoColorBombCombo", &ComboPool::twoColorBombCombo)
        .Field("twoUniversalBombCombo", &ComboPool::twoUniversalBombCombo)
        .Field("twoUniversalRocketCombo", &ComboPool::twoUniversalRocketCombo)
        .Field("universalBombWithUniversalRocketCombo", &ComboPool::universalBombWithUniversalRocketCombo);
  }

  /// Every pool above, each once.
  std::vector<PoolRef> AllPools() const;

  PoolRef airplaneWithUniversalBombCombo;
  PoolRef airplaneWithUniversalRocketCombo;
  PoolRef colorBombWithAirplaneCombo;
  PoolRef colorBombWithCandyCombo;
  PoolRef colorBombWithUniversalBombCombo;
  PoolRef colorBombWithUniversalRocketCombo;
  PoolRef twoAirplaneCombo;
  PoolRef twoColorBombCombo;
  PoolRef twoUniversalBombCombo;
  PoolRef twoUniversalRocketCombo;
  PoolRef universalBombWithUniversalRocketCombo;
};

/// Tells which combo a swapped pair makes, if any.
class ComboDetector {
public:
  /// The combo's object, taken from its pool and given the two pieces; none when the pair makes no combo.
  Engine::Ref<Engine::Object> GetComboObject(const ComboPool& pool, const Engine::Ref<Engine::Object>& tileA,
                                             const Engine::Ref<Engine::Object>& tileB) const;
};

} // namespace Tessellary::Game::Common
