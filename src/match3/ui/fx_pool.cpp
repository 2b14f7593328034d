/*
 * Finds the effect pool for a board event and lists the pools for bulk work. OnCreate copies the
 * colour, obstacle and special-block pools into tables, so the look-ups that use them return none
 * until it has run. GetObstacleFxPool, the rocket look-up and AllPools read the fields directly
 * and do not depend on it.
 */
#include "match3/ui/fx_pool.h"

#include "engine/core/log.h"

namespace Tessellary::Game::Common {

namespace {

template <class Index>
FxPool::PoolRef At(const std::vector<FxPool::PoolRef>& pools, Index index) {
  // A negative value turns into a huge index in the cast, so it fails the range test like one past
  // the end and gives none.
  const auto position = static_cast<size_t>(index);
  return position < pools.size() ? pools[position] : nullptr;
}

} // namespace

void FxPool::OnCreate() {
  // The position in the list is the colour's number: colour 2 gives the orange pool. Reordering
  // CandyColor means reordering this list.
  candyExplosions = {blueCandyExplosion,   greenCandyExplosion, orangeCandyExplosion,
                     purpleCandyExplosion, redCandyExplosion,   yellowCandyExplosion};
  obstacleExplosions = {{ObstacleType::Honey, honeyExplosion},
                        {ObstacleType::Ice, iceExplosion},
                        {ObstacleType::Syrup, syrupExplosion},
                        {ObstacleType::Chain, nullptr},
                        {ObstacleType::Jelly, jellyExplosion}};
  // Also ordered by enumerator number; the empty third slot makes that block's look-up return
  // none.
  specialBlockExplosions = {marshmallowExplosion, chocolateExplosion, nullptr};
}

FxPool::PoolRef FxPool::GetCandyExplosionPool(CandyColor color) const {
  return At(candyExplosions, color);
}

FxPool::PoolRef FxPool::GetUniversalRocketExplosionPool(UniversalRocketDirection direction) const {
  // Any value other than Horizontal gets the vertical pool.
  return direction == UniversalRocketDirection::Horizontal ? horizontalUniversalRocketExplosion
                                                           : verticalUniversalRocketExplosion;
}

FxPool::PoolRef FxPool::GetObstacleExplosion(ObstacleType type) const {
  return obstacleExplosions.Get(type, nullptr);
}

FxPool::PoolRef FxPool::GetSpecialBlockExplosion(SpecialBlockType block) const {
  return At(specialBlockExplosions, block);
}

FxPool::PoolRef FxPool::GetObstacleFxPool(ObstacleType type) const {
  switch (type) {
  case ObstacleType::Honey: return honeyExplosion;
  case ObstacleType::Ice: return iceExplosion;
  case ObstacleType::Syrup: return syrupExplosion;
  case ObstacleType::Jelly: return jellyExplosion;
  // A chain has no case above, so it is logged here, while GetObstacleExplosion returns none for
  // it silently.
  default: Engine::Log::Info("You need to handle the ObstacleType " + Engine::EnumName(type)); return nullptr;
  }
}

std::vector<FxPool::PoolRef> FxPool::AllPools() const {
  std::vector<PoolRef> pools;
  // Listed by hand: a pool field left out here would not be part of the result.
  for (const PoolRef& pool : {spawnParticles,
                              swapParticles,
                              blueCandyExplosion,
                              greenCandyExplosion,
                              orangeCandyExplosion,
                              purpleCandyExplosion,
                              redCandyExplosion,
                              yellowCandyExplosion,
                              horizontalUniversalRocketExplosion,
                              verticalUniversalRocketExplosion,
                              universalBombExplosion,
                              twoUniversalBombExplosionPool,
                              rocketBombLightningStrikePool,
                              rocketFirecrackerExplosionPool,
                              colorBombExplosion,
                              rainbowTrailPool,
                              electricTrailPool,
                              rainbowSpawnPool,
                              electricSpawnPool,
                              honeyExplosion,
                              iceExplosion,
                              syrupExplosion,
                              jellyExplosion,
                              cookieExplosion,
                              marshmallowExplosion,
                              chocolateExplosion,
                              collectableExplosion,
                              complimentTextPool,
                              lensDistortionPool}) {
    // Leaves out unset fields and repeats. When two fields share one pool, it appears once, at the
    // place of the first, so bulk work does not touch it twice.
    if (pool && std::ranges::find(pools, pool) == pools.end()) pools.push_back(pool);
  }
  return pools;
}

} // namespace Tessellary::Game::Common
