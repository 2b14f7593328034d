#pragma once

#include "match3/board/game_board.h"
#include "match3/combos/combo.h"

#include <utility>
#include <vector>

namespace Tessellary::Game::Common {

/// A colour bomb's combos: trails fly from the bomb to every plain candy of one colour, may turn each into a special
/// piece, and then they all explode together. Without a partner it is what a colour bomb does when a blast reaches it.
class ColorBombCombo : public Combo {
public:
  static void Describe(Engine::Type<ColorBombCombo>& type) { type.Extends<Combo>(); }

  Engine::Routine Resolve(Engine::Ref<GameBoard> board, std::vector<PieceRef> tiles,
                          Engine::Ref<FxPool> fxPool) override;
  /// What each target becomes before it explodes; none to explode the candies as they are.
  virtual GameBoard::CreatePiece GetPowerupCreationFunction(GameBoard& board);
  virtual CandyColor GetCandyColorToReplace(GameBoard& board);

  /// The cells of the plain candies of the colour to replace that no jelly covers, from the last cell to the first.
  std::vector<std::pair<int, int>> GetCandyTileLocationsToReplace(GameBoard& board, const std::vector<PieceRef>& tiles);
  static void ShowSpawnFx(const Engine::Ref<Core::ObjectPool>& pool, Engine::Vec3 position, float scale);
};

/// With a plain candy: every candy of its colour.
class ColorBombWithCandyCombo : public ColorBombCombo {
public:
  static void Describe(Engine::Type<ColorBombWithCandyCombo>& type) { type.Extends<ColorBombCombo>(); }
  CandyColor GetCandyColorToReplace(GameBoard& board) override;
};

/// With a universal bomb: the dominant colour's candies become universal bombs.
class ColorBombWithUniversalBombCombo : public ColorBombCombo {
public:
  static void Describe(Engine::Type<ColorBombWithUniversalBombCombo>& type) { type.Extends<ColorBombCombo>(); }
  GameBoard::CreatePiece GetPowerupCreationFunction(GameBoard& board) override;
};

/// With a rocket: the dominant colour's candies become rockets, each of a direction of its own.
class ColorBombWithUniversalRocketCombo : public ColorBombCombo {
public:
  static void Describe(Engine::Type<ColorBombWithUniversalRocketCombo>& type) { type.Extends<ColorBombCombo>(); }
  GameBoard::CreatePiece GetPowerupCreationFunction(GameBoard& board) override;
};

/// With an airplane: the dominant colour's candies become airplanes.
class ColorBombWithAirplaneCombo : public ColorBombCombo {
public:
  static void Describe(Engine::Type<ColorBombWithAirplaneCombo>& type) { type.Extends<ColorBombCombo>(); }
  GameBoard::CreatePiece GetPowerupCreationFunction(GameBoard& board) override;
};

} // namespace Tessellary::Game::Common
