#pragma once

#include "engine/core/math.h"
#include "engine/motion/easing.h"
#include "engine/scene/type.h"
#include "match3/board/game_state.h"
#include "match3/board/level_types.h"

#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace Tessellary::Game::Common {

class AirplaneCombo;
class FxPool;
class GameBoard;

/// The explosion waves of a piece: lists of board pieces, each list set off together. An empty entry is a cell off the
/// board or without a piece.
using TileWaves = std::vector<std::vector<Engine::Ref<Engine::Object>>>;

/// Everything that occupies a board cell. A piece comes from a pool and goes back to it when it leaves the board.
class Tile : public Engine::Component {
public:
  static void Describe(Engine::Type<Tile>& type) {
    type.Field("softKillTime", &Tile::softKillTime).Field("destructable", &Tile::destructable);
  }

  /// The generic explosion: the piece shows its effect or sends its reward icon, hits its cell's obstacle and its
  /// neighbours as asked, leaves its cell, counts for the goals, and then sets off its waves.
  virtual void Explode(bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup,
                       bool shouldExplodeAdjacentCells, bool explodingDueToMatch, float dooberDelay, float sfxVolume,
                       int numberOfTilesInExplosion);
  virtual void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) = 0;
  /// Counts the piece into the level's progress.
  virtual void UpdateGameState(GameState& state) = 0;
  virtual void StopExplosionFx(FxPool& /*pool*/, float /*delay*/) {}
  /// Whether the background cell under it blinks when it explodes.
  virtual bool ShouldBlink() const { return false; }
  /// Redraws a piece of several layers.
  virtual void UpdateImage() {}
  virtual bool PlayerSwappable() const { return true; }
  virtual TileWaves GetTilesToExplodeAsync() { return {}; }
  /// Whether a swap that makes no match sets it off.
  virtual bool UsableWithoutMatching() const { return false; }
  virtual bool ShouldDooberForGoal() const { return itemCount == 1; }

  /// True when the piece must not explode now: its obstacle takes the hit instead, or it is inactive, already
  /// exploding, merging into a special piece or indestructible.
  bool ShouldSkipExploding(int idx);

  Engine::Ref<GameBoard> board;
  int x = 0;
  int y = 0;
  /// Layers left: more than 1 for a cookie.
  int itemCount = 1;
  /// Seconds the piece stays on screen after its waves before it goes back to its pool.
  float softKillTime = 0;
  bool destructable = true;

protected:
  void OnEnable() override;
  void OnDisable() override;

  /// The generic explosion once the piece is known not to skip it.
  void ExplodeUnchecked(int idx, bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup,
                        bool shouldExplodeAdjacentCells, bool explodingDueToMatch, float dooberDelay, float sfxVolume,
                        int numberOfTilesInExplosion);
  /// Sets off the waves one after another, then gives the piece back to its pool or takes off a layer.
  Engine::Routine ExplodeNeighboringTilesAsynchronously(bool didAnySpecialCandyExplode, bool async);
  /// Whether the piece is still at work after its waves and its time on screen, and must not go back to its pool yet.
  virtual bool StillBusy() const { return false; }

  /// Sets the animator trigger, if the piece has an animator and is active.
  void Trigger(const char* name) const;
  void Blink() const;
};

/// How a falling piece swaps: its duration and easing.
class MovableEffectSettings : public Engine::Component {
public:
  static void Describe(Engine::Type<MovableEffectSettings>& type) {
    type.Field("swapStretch", &MovableEffectSettings::swapStretch)
        .Field("swapTime", &MovableEffectSettings::swapTime)
        .Field("swapMove", &MovableEffectSettings::swapMove)
        .Field("swapRotation", &MovableEffectSettings::swapRotation);
  }

  bool swapStretch = false;
  float swapTime = 0.15f;
  Engine::Ease swapMove = Engine::Ease::EaseInOutQuad;
  Engine::Ease swapRotation = Engine::Ease::EaseInOutQuad;
};

/// A piece that falls.
class Movable : public Tile {
public:
  static void Describe(Engine::Type<Movable>& type) {
    type.Extends<Tile>().Field("effectSettings", &Movable::effectSettings);
  }

  Engine::Ref<MovableEffectSettings> effectSettings;
};

/// A plain candy of one colour.
class Candy : public Movable {
public:
  static void Describe(Engine::Type<Candy>& type) { type.Extends<Movable>().Field("color", &Candy::color); }

  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;
  void UpdateGameState(GameState& state) override { state.AddCandy(color); }

  CandyColor color = CandyColor::Blue;
};

/// The base of the special pieces, which send no reward icon of their own.
class SpecialCandy : public Movable {
public:
  static void Describe(Engine::Type<SpecialCandy>& type) { type.Extends<Movable>(); }

  bool ShouldBlink() const override { return true; }
  bool ShouldDooberForGoal() const override { return false; }
  void UpdateGameState(GameState&) override {}
};

/// Clears its row or its column.
class UniversalRocket : public SpecialCandy {
public:
  static void Describe(Engine::Type<UniversalRocket>& type) {
    type.Extends<SpecialCandy>().Field("direction", &UniversalRocket::direction);
  }

  bool UsableWithoutMatching() const override { return true; }
  TileWaves GetTilesToExplodeAsync() override;
  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;

  /// The waves of a rocket at (x, y): the two cells at each distance along its line, while one is on the board.
  static TileWaves WavesThrough(const GameBoard& board, int x, int y, UniversalRocketDirection direction);

  UniversalRocketDirection direction = UniversalRocketDirection::Horizontal;
};

/// Clears the 5 x 5 square around it without its corners.
class UniversalBomb : public SpecialCandy {
public:
  static void Describe(Engine::Type<UniversalBomb>& type) { type.Extends<SpecialCandy>(); }

  bool UsableWithoutMatching() const override { return true; }
  TileWaves GetTilesToExplodeAsync() override;
  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;

  /// The four waves of a universal bomb at (x, y).
  static TileWaves WavesAround(const GameBoard& board, int x, int y);
};

/// Clears every candy of one colour; it needs a partner or an explosion to go off.
class ColorBomb : public SpecialCandy {
public:
  static void Describe(Engine::Type<ColorBomb>& type) { type.Extends<SpecialCandy>(); }

  /// Fires on its own: a colour-bomb combo without a partner, on the board's dominant colour.
  void Explode(bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup, bool shouldExplodeAdjacentCells,
               bool explodingDueToMatch, float dooberDelay, float sfxVolume, int numberOfTilesInExplosion) override;
  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;
  void StopExplosionFx(FxPool& pool, float delay) override;

private:
  Engine::Routine StopExplosionFxAsync(float delay);
};

/// Clears its four neighbours, takes off, circles once and flies to a cell of its choice, which it explodes. It chooses
/// what the level's goals still need and no other airplane in flight has claimed: the board counts the claims.
class Airplane : public SpecialCandy {
public:
  /// How good a cell is as a target; higher is better.
  enum class AirplaneTargetPriority {
    InValid = 0,
    Never = 1,
    ElementsAdjacentToSameColor = 2,
    ElementsNotAdjacentToSameColor = 3,
    NonGoalChains = 4,
    NonGoalObstaclesAndGoalColorElements = 5,
    ElementsUnderneathAnchors = 6,
    GoalObstaclesAndSpecialBlocks = 7
  };

  /// What an airplane's claim on a cell will destroy, taken from the cell when it is claimed.
  struct AirplaneTargetCounterParam {
    AirplaneTargetCounterParam(const GameBoard& board, int index);

    int index = -1;
    std::optional<ObstacleType> obstacleType;
    std::optional<SpecialBlockType> specialBlockType;
    std::optional<CandyColor> candyColor;
    bool obstacleWillBeDestroyed = false;
    bool cookieWillBeDestroyed = false;
    bool cherryAppleWillBeDestroyed = false;
  };

  /// What is still wanted by the open goals, less what airplanes in flight will destroy.
  struct GoalNeeds {
    EnumMap<ObstacleType, int> goalObstacleTypes;
    EnumMap<SpecialBlockType, int> goalSpecialBlockTypes;
    EnumMap<CandyColor, int> goalCandyColors;
    bool goalsContainDestroyAllChocolate = false;
    int goalCookieCount = 0;
    int goalCherryAppleCount = 0;
    /// Columns with a collectable above the cells scanned so far.
    std::set<int> columnsUnderneathAnchor;
  };

  static void Describe(Engine::Type<Airplane>& type) {
    type.Extends<SpecialCandy>()
        .Field("jar", &Airplane::jar)
        .Field("idleShootingStar", &Airplane::idleShootingStar)
        .Field("detonatedShootingStar", &Airplane::detonatedShootingStar);
  }

  /// Take-off: claims its neighbours while it chooses its target, explodes them, and flies.
  void Explode(bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup, bool shouldExplodeAdjacentCells,
               bool explodingDueToMatch, float dooberDelay, float sfxVolume, int numberOfTilesInExplosion) override;
  bool UsableWithoutMatching() const override { return true; }
  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;
  /// The take-off wave: the four neighbours, unless the take-off was asked to spare them.
  TileWaves GetTilesToExplodeAsync() override;

  /// The cell to fly to, never the airplane's own; -1 when no cell is worth it.
  static int FindTarget(const GameBoard& board, const Tile& tile);
  /// The open goals' needs as the airplanes in flight leave them.
  static GoalNeeds CollectGoalNeeds(const GameBoard& board);
  /// The priority of a cell; a collectable adds its column to `needs.columnsUnderneathAnchor`.
  static AirplaneTargetPriority CalculatePriority(const GameBoard& board, int index, GoalNeeds& needs);
  static std::tuple<std::optional<ObstacleType>, std::optional<SpecialBlockType>, std::optional<CandyColor>>
  GetCellTypes(const GameBoard& board, int index);
  static bool ObstacleWillBeDestroyed(const GameBoard& board, int index);
  static bool CookieWillBeDestroyed(const GameBoard& board, int index);
  static bool CherryAppleWillBeDestroyed(const GameBoard& board, int index);
  /// Adds `offset` to the board's counters: +1 claims, -1 releases.
  static void UpdateTargetCounters(GameBoard& board, const AirplaneTargetCounterParam& param, int offset);
  /// Whether the take-off circle turns clockwise; it lies towards the middle of a board 8 or 9 cells wide.
  bool ShouldRotateClockwise(const GameBoard& board, int targetIdx) const;

  Engine::Ref<Engine::Object> jar;
  Engine::Ref<Engine::Object> idleShootingStar;
  Engine::Ref<Engine::Object> detonatedShootingStar;
  /// The combo that explodes its pattern where this airplane lands.
  Engine::Ref<AirplaneCombo> airplaneCombo;
  /// False for the extra airplanes of a two-airplane combo; set back to true by each take-off.
  bool shouldExplodeAdjacentCellsBeforeTakeOff = true;
  bool rotating = false;
  Engine::Vec3 circleCenter{0};
  Engine::Vec3 destination{0};
  /// Negative for a clockwise circle.
  float degreePerSecond = 0;
  float timePassed = 0;

protected:
  void OnEnable() override;
  void OnFixedStep() override;
  bool StillBusy() const override { return flight.IsRunning(); }

private:
  Engine::Routine FlyToTargetAndExplode(Engine::Ref<GameBoard> board, int targetIdx, AirplaneTargetCounterParam param);

  Engine::RoutineHandle flight;
};

/// A piece that is collected when it reaches the bottom of the board; explosions pass it by.
class Collectable : public Movable {
public:
  static void Describe(Engine::Type<Collectable>& type) {
    type.Extends<Movable>().Field("collectableType", &Collectable::type);
  }

  void Explode(bool, bool, bool, bool, bool, float, float, int) override {}
  void ShowExplosionFx(FxPool&, float, int) override {}
  void UpdateGameState(GameState&) override {}

  CollectableType type = CollectableType::Cherry;
};

/// A piece of several layers: each explosion takes one off, and the last one counts.
class Cookie : public Movable {
public:
  static void Describe(Engine::Type<Cookie>& type) { type.Extends<Movable>(); }

  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;
  void UpdateGameState(GameState& state) override {
    if (itemCount == 1) state.AddCookie();
  }
  /// Shows "Game/Cookie<layers>".
  void UpdateImage() override;
};

/// The invisible placeholder of an empty cell.
class EmptyBlock : public Movable {
public:
  static void Describe(Engine::Type<EmptyBlock>& type) { type.Extends<Movable>(); }

  void Explode(bool, bool, bool, bool, bool, float, float, int) override {}
  void ShowExplosionFx(FxPool&, float, int) override {}
  void UpdateGameState(GameState&) override {}
};

/// A blocker: it does not move and is destroyed by explosions next to it.
class SpecialBlock : public Tile {
public:
  static void Describe(Engine::Type<SpecialBlock>& type) {
    type.Extends<Tile>().Field("specialBlockType", &SpecialBlock::type);
  }

  bool PlayerSwappable() const override { return false; }
  bool ShouldDooberForGoal() const override { return false; }
  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;
  void UpdateGameState(GameState& state) override { state.AddSpecialBlock(type); }

  SpecialBlockType type = SpecialBlockType::Marshmallow;
};

class Marshmallow : public SpecialBlock {
public:
  static void Describe(Engine::Type<Marshmallow>& type) { type.Extends<SpecialBlock>(); }
  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;
};

/// Spreads at the end of a turn in which none was destroyed.
class Chocolate : public SpecialBlock {
public:
  static void Describe(Engine::Type<Chocolate>& type) { type.Extends<SpecialBlock>(); }
  void Explode(bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup, bool shouldExplodeAdjacentCells,
               bool explodingDueToMatch, float dooberDelay, float sfxVolume, int numberOfTilesInExplosion) override;
  void ShowExplosionFx(FxPool& pool, float sfxVolume, int numberOfTilesInExplosion) override;
  void UpdateGameState(GameState& state) override;
};

/// Never destroyed: its template is not destructable.
class Unbreakable : public SpecialBlock {
public:
  static void Describe(Engine::Type<Unbreakable>& type) { type.Extends<SpecialBlock>(); }
};

/// Collected when the obstacle over it breaks.
class CherryApple : public Tile {
public:
  static void Describe(Engine::Type<CherryApple>& type) { type.Extends<Tile>(); }

  bool PlayerSwappable() const override { return false; }
  void ShowExplosionFx(FxPool&, float, int) override {}
  void UpdateGameState(GameState& state) override { state.AddCherryApple(); }
};

} // namespace Tessellary::Game::Common
