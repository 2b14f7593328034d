/*
 * Answers which pool belongs to a given kind of candy, block, collectable, rocket or obstacle.
 * Candies, blocks and collectables are found by position in lists that OnCreate fills from the
 * named fields, so those lookups give null until it has run. Rockets and obstacles are picked
 * straight from the fields. AllPools gathers the fields into one list without nulls or repeats.
 */
#include "match3/pieces/tile_pool.h"

#include "engine/core/log.h"

#include <algorithm>

namespace Tessellary::Game::Common {

namespace {

// The cast turns a negative value into a huge one, so the single upper check covers both ends:
// with six candies, 5 gives the last pool, while 6 and -1 give null.
template <class Index>
TilePool::PoolRef Entry(const std::vector<TilePool::PoolRef>& pools, Index index) {
  const auto position = static_cast<size_t>(index);
  return position < pools.size() ? pools[position] : nullptr;
}

} // namespace

// A pool's place in its list is the numeric value of the enumerator that finds it, so the order
// here and in the enum must change together. The lists copy the references held now; a field
// assigned later does not reach them.
void TilePool::OnCreate() {
  candies = {blueCandyPool, greenCandyPool, orangeCandyPool, purpleCandyPool, redCandyPool, yellowCandyPool};
  specialBlocks = {marshmallowPool, chocolatePool, unbreakablePool};
  collectables = {cherryPool, watermelonPool};
}

TilePool::PoolRef TilePool::GetCandyPool(CandyColor color) const {
  return Entry(candies, color);
}

// A direction other than Horizontal gets the vertical pool.
TilePool::PoolRef TilePool::GetUniversalRocketPool(UniversalRocketDirection direction) const {
  return direction == UniversalRocketDirection::Horizontal ? horizontalUniversalRocketPool
                                                           : verticalUniversalRocketPool;
}

TilePool::PoolRef TilePool::GetSpecialBlockPool(SpecialBlockType block) const {
  return Entry(specialBlocks, block);
}

TilePool::PoolRef TilePool::GetCollectablePool(CollectableType collectable) const {
  return Entry(collectables, collectable);
}

TilePool::PoolRef TilePool::GetObstaclePool(ObstacleType obstacleType) const {
  switch (obstacleType) {
  case ObstacleType::Honey: return honeyPool;
  case ObstacleType::Ice: return icePool;
  case ObstacleType::Syrup: return syrupPool;
  case ObstacleType::Chain: return chainPool;
  case ObstacleType::Jelly: return jellyPool;
  default: Engine::Log::Info("You need to handle the ObstacleType " + Engine::EnumName(obstacleType)); return nullptr;
  }
}

// A new pool field has to be added to this list by hand, or callers that go through the pools will
// miss it.
std::vector<TilePool::PoolRef> TilePool::AllPools() const {
  std::vector<PoolRef> pools;
  for (const PoolRef& pool : {blueCandyPool,
                              greenCandyPool,
                              orangeCandyPool,
                              purpleCandyPool,
                              redCandyPool,
                              yellowCandyPool,
                              emptyBlockTilePool,
                              colorBombCandyPool,
                              honeyPool,
                              icePool,
                              syrupPool,
                              chainPool,
                              jellyPool,
                              marshmallowPool,
                              chocolatePool,
                              unbreakablePool,
                              cherryPool,
                              watermelonPool,
                              cherryApplePool,
                              lightBgTilePool,
                              darkBgTilePool,
                              horizontalUniversalRocketPool,
                              verticalUniversalRocketPool,
                              universalBombPool,
                              airplanePool,
                              cookiePool}) {
    // Unset fields are skipped, and a pool shared by two fields is kept at its first place. The
    // search is linear, over 26 entries at most.
    if (pool && std::ranges::find(pools, pool) == pools.end()) pools.push_back(pool);
  }
  return pools;
}

} // namespace Tessellary::Game::Common
