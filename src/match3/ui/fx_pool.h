/*
 * Declares the component that holds the board's effect pools and a small one for the reward icon
 * pool. The pools are public fields registered by name in Describe, and private tables built from
 * some of them in OnCreate serve the look-ups by colour, obstacle and special block. Effects
 * without a look-up are read from their field. A look-up can return none, so its result needs a
 * test before use.
 */
#pragma once

#include "engine/scene/type.h"
#include "match3/board/level_types.h"
#include "match3/ui/object_pool.h"

#include <vector>

namespace Tessellary::Game::Common {

/// The board's effect pools, with look-ups by candy colour, obstacle and special block.
class FxPool : public Engine::Component {
public:
  using PoolRef = Engine::Ref<Core::ObjectPool>;

  // The strings are the names the engine knows the fields by, so renaming a member need not change
  // them. A new pool needs an entry both here and in AllPools.
  static void Describe(Engine::Type<FxPool>& type) {
    type.Field("spawnParticles", &FxPool::spawnParticles)
        .Field("swapParticles", &FxPool::swapParticles)
        .Field("blueCandyExplosion", &FxPool::blueCandyExplosion)
        .Field("greenCandyExplosion", &FxPool::greenCandyExplosion)
        .Field("orangeCandyExplosion", &FxPool::orangeCandyExplosion)
        .Field("purpleCandyExplosion", &FxPool::purpleCandyExplosion)
        .Field("redCandyExplosion", &FxPool::redCandyExplosion)
        .Field("yellowCandyExplosion", &FxPool::yellowCandyExplosion)
        .Field("horizontalUniversalRocketExplosion", &FxPool::horizontalUniversalRocketExplosion)
        .Field("verticalUniversalRocketExplosion", &FxPool::verticalUniversalRocketExplosion)
        .Field("universalBombExplosion", &FxPool::universalBombExplosion)
        .Field("twoUniversalBombExplosionPool", &FxPool::twoUniversalBombExplosionPool)
        .Field("rocketBombLightningStrikePool", &FxPool::rocketBombLightningStrikePool)
        .Field("rocketFirecrackerExplosionPool", &FxPool::rocketFirecrackerExplosionPool)
        .Field("colorBombExplosion", &FxPool::colorBombExplosion)
        .Field("rainbowTrailPool", &FxPool::rainbowTrailPool)
        .Field("electricTrailPool", &FxPool::electricTrailPool)
        .Field("rainbowSpawnPool", &FxPool::rainbowSpawnPool)
        .Field("electricSpawnPool", &FxPool::electricSpawnPool)
        .Field("honeyExplosion", &FxPool::honeyExplosion)
        .Field("iceExplosion", &FxPool::iceExplosion)
        .Field("syrupExplosion", &FxPool::syrupExplosion)
        .Field("jellyExplosion", &FxPool::jellyExplosion)
        .Field("cookieExplosion", &FxPool::cookieExplosion)
        .Field("marshmallowExplosion", &FxPool::marshmallowExplosion)
        .Field("chocolateExplosion", &FxPool::chocolateExplosion)
        .Field("collectableExplosion", &FxPool::collectableExplosion)
        .Field("complimentTextPool", &FxPool::complimentTextPool)
        .Field("lensDistortionPool", &FxPool::lensDistortionPool);
  }

  // None for a colour whose number lies outside the table.
  PoolRef GetCandyExplosionPool(CandyColor color) const;
  PoolRef GetUniversalRocketExplosionPool(UniversalRocketDirection direction) const;
  /// None for a chain, which shatters without an effect, and for `None`.
  PoolRef GetObstacleExplosion(ObstacleType type) const;
  /// None for `Unbreakable`.
  PoolRef GetSpecialBlockExplosion(SpecialBlockType block) const;
  /// The same as `GetObstacleExplosion`, but says so for a type without an effect.
  PoolRef GetObstacleFxPool(ObstacleType type) const;
  // Cookies have no entry in the obstacle look-ups, so they get a getter of their own.
  PoolRef GetCookieFxPool() const { return cookieExplosion; }

  // A field may stay unset: the look-ups then return an empty reference and AllPools leaves it
  // out.
  PoolRef spawnParticles, swapParticles;
  // OnCreate numbers these in the order they stand here, blue as 0 to yellow as 5.
  PoolRef blueCandyExplosion, greenCandyExplosion, orangeCandyExplosion, purpleCandyExplosion, redCandyExplosion,
      yellowCandyExplosion;
  // The rocket pair is chosen by direction; the bomb pool has no look-up.
  PoolRef horizontalUniversalRocketExplosion, verticalUniversalRocketExplosion, universalBombExplosion;
  PoolRef twoUniversalBombExplosionPool, rocketBombLightningStrikePool, rocketFirecrackerExplosionPool;
  PoolRef colorBombExplosion, rainbowTrailPool, electricTrailPool, rainbowSpawnPool, electricSpawnPool;
  // The first four also fill the obstacle table; the cookie pool stays outside it.
  PoolRef honeyExplosion, iceExplosion, syrupExplosion, jellyExplosion, cookieExplosion;
  // The first two are special blocks 0 and 1; the collectable pool is in no table.
  PoolRef marshmallowExplosion, chocolateExplosion, collectableExplosion;
  PoolRef complimentTextPool, lensDistortionPool;

  /// Every pool above, each once, for the board to prepare and reset.
  std::vector<PoolRef> AllPools() const;

protected:
  // Copies fields into the tables, so they must be set by then. A field changed later shows in
  // AllPools and GetObstacleFxPool but not in the table look-ups.
  void OnCreate() override;

private:
  // Indexed by the number of the CandyColor.
  std::vector<PoolRef> candyExplosions;
  // Keyed by type, so the order of its entries does not matter, unlike in the two lists beside it.
  EnumMap<ObstacleType, PoolRef> obstacleExplosions;
  // Indexed by the number of the SpecialBlockType.
  std::vector<PoolRef> specialBlockExplosions;
};

/// Holds the pool of reward icons that fly from the board to the HUD.
class DooberPool : public Engine::Component {
public:
  static void Describe(Engine::Type<DooberPool>& type) {
    type.Field("genericDooberPool", &DooberPool::genericDooberPool);
  }

  // Empty when the field was never set.
  Engine::Ref<Core::ObjectPool> GetGenericDooberPool() const { return genericDooberPool; }

  Engine::Ref<Core::ObjectPool> genericDooberPool;
};

} // namespace Tessellary::Game::Common
