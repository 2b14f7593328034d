#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"

namespace Tessellary::Game::Common {

/// Spends and adds the level engine's coins, and tells its listeners the new amount.
class CoinsSystem : public Engine::Component {
public:
  static void Describe(Engine::Type<CoinsSystem>&) {}

  /// Spends `amount`, or all there is when that is less.
  void SpendCoins(int amount);
  void BuyCoins(int amount);

  template <class Owner>
  void Subscribe(Owner* owner, void (Owner::*listener)(int)) {
    onCoinsUpdated.Add(owner, listener);
  }
  void Unsubscribe(const void* owner) { onCoinsUpdated.RemoveAll(owner); }

  Engine::Event<int> onCoinsUpdated;
};

} // namespace Tessellary::Game::Common
