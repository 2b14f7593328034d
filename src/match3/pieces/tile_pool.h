/*
 * Holds the references to the piece pools and hands them out by kind. Describe offers the fields
 * to the engine by name, OnCreate then copies eleven of them into three lists, and the getters
 * read either a list or a field. A getter passes on whatever reference is stored, so an unset
 * field comes out as null.
 */
#pragma once

#include "engine/scene/type.h"
#include "match3/board/level_types.h"
#include "match3/ui/object_pool.h"

#include <vector>

namespace Tessellary::Game::Common {

/// The pools of the board's pieces, obstacles and background cells, one for each kind.
class TilePool : public Engine::Component {
public:
  using PoolRef = Engine::Ref<Core::ObjectPool>;

  // The strings are the names under which the engine knows the fields, so renaming one must go
  // along with the content that uses it. The three lists are left out because OnCreate derives
  // them from these fields.
  static void Describe(Engine::Type<TilePool>& type) {
    type.Field("blueCandyPool", &TilePool::blueCandyPool)
        .Field("greenCandyPool", &TilePool::greenCandyPool)
        .Field("orangeCandyPool", &TilePool::orangeCandyPool)
        .Field("purpleCandyPool", &TilePool::purpleCandyPool)
        .Field("redCandyPool", &TilePool::redCandyPool)
        .Field("yellowCandyPool", &TilePool::yellowCandyPool)
        .Field("emptyBlockTilePool", &TilePool::emptyBlockTilePool)
        .Field("colorBombCandyPool", &TilePool::colorBombCandyPool)
        .Field("honeyPool", &TilePool::honeyPool)
        .Field("icePool", &TilePool::icePool)
        .Field("syrupPool", &TilePool::syrupPool)
        .Field("chainPool", &TilePool::chainPool)
        .Field("jellyPool", &TilePool::jellyPool)
        .Field("marshmallowPool", &TilePool::marshmallowPool)
        .Field("chocolatePool", &TilePool::chocolatePool)
        .Field("unbreakablePool", &TilePool::unbreakablePool)
        .Field("cherryPool", &TilePool::cherryPool)
        .Field("watermelonPool", &TilePool::watermelonPool)
        .Field("cherryApplePool", &TilePool::cherryApplePool)
        .Field("lightBgTilePool", &TilePool::lightBgTilePool)
        .Field("darkBgTilePool", &TilePool::darkBgTilePool)
        .Field("horizontalUniversalRocketPool", &TilePool::horizontalUniversalRocketPool)
        .Field("verticalUniversalRocketPool", &TilePool::verticalUniversalRocketPool)
        .Field("universalBombPool", &TilePool::universalBombPool)
        .Field("airplanePool", &TilePool::airplanePool)
        .Field("cookiePool", &TilePool::cookiePool);
  }

  // Looks in `candies`, not in the colour fields, so it gives null before OnCreate and for a
  // colour beyond the list.
  PoolRef GetCandyPool(CandyColor color) const;
  // This getter and the four after it return their field directly and do not depend on OnCreate.
  PoolRef GetEmptyTilePool() const { return emptyBlockTilePool; }
  PoolRef GetUniversalBombPool() const { return universalBombPool; }
  PoolRef GetAirplanePool() const { return airplanePool; }
  PoolRef GetCookiePool() const { return cookiePool; }
  PoolRef GetCherryApplePool() const { return cherryApplePool; }
  PoolRef GetUniversalRocketPool(UniversalRocketDirection direction) const;
  PoolRef GetSpecialBlockPool(SpecialBlockType block) const;
  PoolRef GetCollectablePool(CollectableType collectable) const;
  /// The pool of an obstacle's pictures; logs and gives none for a type without one.
  PoolRef GetObstaclePool(ObstacleType obstacleType) const;

  /// Every pool, each once.
  std::vector<PoolRef> AllPools() const;

  PoolRef blueCandyPool;
  PoolRef greenCandyPool;
  PoolRef orangeCandyPool;
  PoolRef purpleCandyPool;
  PoolRef redCandyPool;
  PoolRef yellowCandyPool;
  PoolRef emptyBlockTilePool;
  // No getter returns this pool; it is reached through the public field or AllPools. The same
  // holds for the two background pools below.
  PoolRef colorBombCandyPool;
  PoolRef honeyPool;
  PoolRef icePool;
  PoolRef syrupPool;
  PoolRef chainPool;
  PoolRef jellyPool;
  PoolRef marshmallowPool;
  PoolRef chocolatePool;
  PoolRef unbreakablePool;
  PoolRef cherryPool;
  PoolRef watermelonPool;
  PoolRef cherryApplePool;
  PoolRef lightBgTilePool;
  PoolRef darkBgTilePool;
  PoolRef horizontalUniversalRocketPool;
  PoolRef verticalUniversalRocketPool;
  PoolRef universalBombPool;
  PoolRef airplanePool;
  PoolRef cookiePool;

  // Lookup lists indexed by the enum value: six candies, three special blocks and two
  // collectables, in the order OnCreate gives them.
  std::vector<PoolRef> candies;
  std::vector<PoolRef> specialBlocks;
  std::vector<PoolRef> collectables;

protected:
  // Must run after the fields have been filled and before the first lookup by colour, block or
  // collectable.
  void OnCreate() override;
};

} // namespace Tessellary::Game::Common
