#pragma once

#include "engine/core/ref.h"
#include "engine/scene/object.h"

namespace Tessellary::Game::Common {

class GameBoard;

/// A tap booster, applied to the piece that the player tapped in booster mode.
class Booster {
public:
  virtual ~Booster() = default;
  virtual void Resolve(GameBoard& board, Engine::Ref<Engine::Object> tile) = 0;
};

/// Explodes the tapped piece.
class LollipopBooster : public Booster {
public:
  void Resolve(GameBoard& board, Engine::Ref<Engine::Object> tile) override;
};

/// Explodes the 3 x 3 block around the tapped piece.
class BombBooster : public Booster {
public:
  void Resolve(GameBoard& board, Engine::Ref<Engine::Object> tile) override;
};

/// Explodes the tapped piece and leaves a colour bomb in its cell.
class ColorBombBooster : public Booster {
public:
  void Resolve(GameBoard& board, Engine::Ref<Engine::Object> tile) override;
};

} // namespace Tessellary::Game::Common
