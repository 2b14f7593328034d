/*
 * Loads a level's data, prepares the pools it draws on and builds its board. LoadLevelData has to
 * come first, because the pool preparation and SetupLevel both read `level`; SetupLevel can then
 * run again for a new attempt without another load. It empties the state of the last attempt,
 * takes pieces from the pools and fills the per-cell lists row by row, so that a position in a
 * list equals GetTileIndex(x, y). Random candies get their colour during that pass, from the
 * pieces already made and the level entries still to come.
 */
#include "match3/board/game_board.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "match3/board/file_utils.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/pieces/tile.h"
#include "match3/pieces/tile_pool.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/sound_manager.h"

#include <algorithm>

// Level data, the pools and the setup of a level.

namespace Tessellary::Game::Common {

// The table is built on the first call and shared by all boards, which works because the lambdas
// capture nothing and take the board as an argument.
const std::map<SpecialCandyType, GameBoard::CreatePiece>& GameBoard::createPiece() {
  static const std::map<SpecialCandyType, CreatePiece> factory{
      {SpecialCandyType::Airplane, [](GameBoard& board, int x, int y) { return board.CreateAirplaneTile(x, y); }},
      {SpecialCandyType::ColorBomb, [](GameBoard& board, int x, int y) { return board.CreateColorBomb(x, y); }},
      {SpecialCandyType::UniversalBomb,
       [](GameBoard& board, int x, int y) { return board.CreateUniversalBombTile(x, y); }},
      {SpecialCandyType::HorizontalUniversalRocket,
       [](GameBoard& board, int x, int y) { return board.CreateHorizontalUniversalRocketTile(x, y); }},
      {SpecialCandyType::VerticalUniversalRocket,
       [](GameBoard& board, int x, int y) { return board.CreateVerticalUniversalRocketTile(x, y); }}};
  return factory;
}

void GameBoard::OnStart() {
  if (Core::SoundManager::instance) Core::SoundManager::instance->AddSounds(gameSounds);
}

// Removes the same `gameSounds` list that OnStart added, so the list should not change in between.
// The manager may already be gone at this point, hence the check.
void GameBoard::OnDestroy() {
  if (Core::SoundManager::instance) Core::SoundManager::instance->RemoveSounds(gameSounds);
}

// Whatever can fail while reading happens on local variables first. An exception from a file
// therefore leaves the previous level, configuration and `loadedLevel` as they were.
void GameBoard::LoadLevelData(int levelNumber) {
  const Core::JsonSerializer serializer;
  const std::string key = "Levels/" + std::to_string(levelNumber);
  auto config = Core::FileUtils::LoadJsonFile<GameConfiguration>(serializer, "game_configuration");
  Level loaded = Level::Read(Core::FileUtils::LoadJson(key), key);
  // LoadJsonFile returns nothing when the file holds a JSON null, which is the case caught here; a
  // missing file has already thrown.
  if (!config) throw Engine::FormatError("game_configuration holds no configuration.");
  gameConfig = std::move(*config);
  level = std::move(loaded);
  // SetupLevel calls RestoreFileValues on this same object at each attempt, so the values have to
  // be remembered here, before play can change them.
  level.RememberFileValues();
  madeMove = false;
  loadedLevel = levelNumber;
}

void GameBoard::InitializeObjectPools() {
  // No cells means that no level is loaded, so the pools are left untouched.
  if (level.tiles.empty()) {
    Engine::Log::Info("Level data has to be loaded before initializing the object pools.");
    return;
  }
  std::vector<Engine::Ref<Core::ObjectPool>> pieces, effects;
  // Drops missing pools and ones already collected. Many cells share a pool, and this way it gets
  // one Initialize below however often it is named.
  const auto add = [](std::vector<Engine::Ref<Core::ObjectPool>>& set, const Engine::Ref<Core::ObjectPool>& pool) {
    if (pool && std::ranges::find(set, pool) == set.end()) set.push_back(pool);
  };
  const TilePool& pool = *tilePool;
  const FxPool& fx = *fxPool;
  // These do not depend on the cells of the level: special pieces and their effects can arise from
  // matches during play even if no cell starts with one.
  for (const auto& each :
       {pool.emptyBlockTilePool, pool.lightBgTilePool, pool.darkBgTilePool, pool.horizontalUniversalRocketPool,
        pool.verticalUniversalRocketPool, pool.universalBombPool, pool.airplanePool, pool.colorBombCandyPool})
    add(pieces, each);
  for (const auto& each :
       {fx.spawnParticles, fx.swapParticles, fx.complimentTextPool, fx.horizontalUniversalRocketExplosion,
        fx.verticalUniversalRocketExplosion, fx.universalBombExplosion, fx.colorBombExplosion, fx.lensDistortionPool,
        fx.rainbowTrailPool, fx.electricTrailPool, fx.rainbowSpawnPool, fx.electricSpawnPool,
        fx.twoUniversalBombExplosionPool, fx.rocketBombLightningStrikePool, fx.rocketFirecrackerExplosionPool})
    add(effects, each);
  // Only colours with a weight in this level are prepared here, each with its explosion effect.
  for (const CandyColor color : level.availableColorWeights.Keys()) {
    add(pieces, pool.GetCandyPool(color));
    add(effects, fx.GetCandyExplosionPool(color));
  }
  for (const auto& entry : level.tiles) {
    // The first matching kind wins, so the obstacle branch at the end is reached only by entries
    // that are none of the kinds before it. A null entry fails each cast and is then stopped by
    // the `entry` test in that last branch.
    if (const auto* block = dynamic_cast<const SpecialBlockTile*>(entry.get())) {
      add(pieces, pool.GetSpecialBlockPool(block->type));
      add(effects, fx.GetSpecialBlockExplosion(block->type));
    } else if (const auto* collectable = dynamic_cast<const CollectableTile*>(entry.get())) {
      add(pieces, pool.GetCollectablePool(collectable->type));
      add(effects, fx.collectableExplosion);
    } else if (dynamic_cast<const CherryAppleTile*>(entry.get())) {
      add(pieces, pool.cherryApplePool);
    } else if (dynamic_cast<const CookieTile*>(entry.get())) {
      add(pieces, pool.cookiePool);
      add(effects, fx.cookieExplosion);
    } else if (entry && entry->obstacleType != ObstacleType::None && entry->obstacleType != ObstacleType::Chain) {
      add(pieces, pool.GetObstaclePool(entry->obstacleType));
      add(effects, fx.GetObstacleFxPool(entry->obstacleType));
    }
  }
  for (const auto& each : pieces)
    each->Initialize();
  for (const auto& each : effects)
    each->Initialize();
  if (dooberPool) {
    for (Core::ObjectPool* each : dooberPool->GetObject().GetComponentsInChildren<Core::ObjectPool>(true))
      each->Initialize();
  }
}

// The piece is neither stored in `tiles` nor moved to its cell; that is left to the caller. An
// object without a Tile component is returned with no cell data set.
GameBoard::PieceRef GameBoard::TakePiece(const Engine::Ref<Core::ObjectPool>& pool, int x, int y, int itemCount) {
  if (!pool) return nullptr;
  Engine::Object& object = pool->GetObject();
  if (Tile* tile = object.GetComponent<Tile>()) {
    tile->board = this;
    tile->x = x;
    tile->y = y;
    tile->itemCount = itemCount;
  }
  return &object;
}

// Tries the entry's kinds in turn and takes a piece from the matching pool. Null entries and kinds
// not listed give no piece, and SetupLevel stores that as an empty reference. For random candies
// it relies on `tiles` holding exactly the cells before this one.
GameBoard::PieceRef GameBoard::CreateTileFromLevel(const LevelTile* entry, int x, int y) {
  if (!entry) return nullptr;
  const TilePool& pool = *tilePool;
  if (const auto* candy = dynamic_cast<const CandyTile*>(entry)) {
    // Blue stands in for a type that maps to no colour. For RandomCandy this value is ignored on
    // the next line.
    const CandyColor color = CandyTypeToColor(candy->type).value_or(CandyColor::Blue);
    const CandyColor chosen = candy->type == CandyType::RandomCandy ? getNonconflictingCandyColor(x, y) : color;
    return TakePiece(pool.GetCandyPool(chosen), x, y, entry->itemCount);
  }
  if (const auto* special = dynamic_cast<const SpecialCandyTile*>(entry)) {
    switch (special->type) {
    case SpecialCandyType::HorizontalUniversalRocket:
      return TakePiece(pool.horizontalUniversalRocketPool, x, y, entry->itemCount);
    case SpecialCandyType::VerticalUniversalRocket:
      return TakePiece(pool.verticalUniversalRocketPool, x, y, entry->itemCount);
    case SpecialCandyType::UniversalBomb: return TakePiece(pool.universalBombPool, x, y, entry->itemCount);
    case SpecialCandyType::Airplane: return TakePiece(pool.airplanePool, x, y, entry->itemCount);
    // Takes ColorBomb as well as any value without a case of its own.
    default: return TakePiece(pool.colorBombCandyPool, x, y, entry->itemCount);
    }
  }
  if (const auto* block = dynamic_cast<const SpecialBlockTile*>(entry))
    return TakePiece(pool.GetSpecialBlockPool(block->type), x, y, entry->itemCount);
  if (const auto* collectable = dynamic_cast<const CollectableTile*>(entry))
    return TakePiece(pool.GetCollectablePool(collectable->type), x, y, entry->itemCount);
  if (dynamic_cast<const EmptyBlockTile*>(entry)) {
    // An empty block gets one layer whatever the entry's `itemCount` says.
    PieceRef piece = TakePiece(pool.emptyBlockTilePool, x, y, 1);
    return piece;
  }
  if (dynamic_cast<const CookieTile*>(entry)) {
    PieceRef piece = TakePiece(pool.cookiePool, x, y, entry->itemCount);
    // Has to follow TakePiece, which has just written the new layer count into a pooled object
    // that may have shown another one before.
    if (Tile* cookie = As<Tile>(piece.Get())) cookie->UpdateImage();
    return piece;
  }
  if (dynamic_cast<const CherryAppleTile*>(entry)) return TakePiece(pool.cherryApplePool, x, y, entry->itemCount);
  return nullptr;
}

// Builds the rule object for a cell's obstacle together with its pooled visual. The caller owns
// the result. `tilePositions` must already hold the cell, so SetupLevel calls this only after its
// placement pass.
std::unique_ptr<Obstacle> GameBoard::CreateObstacle(const LevelTile& entry, int x, int y) {
  const ObstacleType type = entry.obstacleType;
  if (type == ObstacleType::None) return nullptr;
  Engine::Ref<Core::ObjectPool> pool = tilePool->GetObstaclePool(type);
  // Without a pool the obstacle is still created and takes part in the rules, just with no visual
  // object.
  Engine::Ref<Engine::Object> object = pool ? Engine::Ref<Engine::Object>(&pool->GetObject()) : nullptr;
  std::unique_ptr<Obstacle> obstacle;
  switch (type) {
  case ObstacleType::Honey: obstacle = std::make_unique<Honey>(entry.obstacleCount, object, x, y); break;
  case ObstacleType::Ice: obstacle = std::make_unique<Ice>(entry.obstacleCount, object, x, y); break;
  case ObstacleType::Syrup: obstacle = std::make_unique<Syrup>(entry.obstacleCount, object, x, y); break;
  case ObstacleType::Chain: obstacle = std::make_unique<Chain>(entry.obstacleCount, object, x, y); break;
  case ObstacleType::Jelly: obstacle = std::make_unique<Jelly>(entry.obstacleCount, object, x, y); break;
  default:
    // A value outside the enumeration gets no obstacle.
    Engine::Log::Info("You need to handle the ObstacleType " + Engine::EnumName(type));
    // The visual was taken before the type was examined, so it has to go back or it would stay out
    // of its pool with no owner.
    if (object) ReturnTileToPool(object);
    return nullptr;
  }
  if (object) {
    if (auto* renderer = object->GetComponent<Engine::SpriteRenderer>())
      renderer->SetSortingOrder(obstacle->GetRenderingSortingOrder());
    object->SetPosition(tilePositions[GetTileIndex(x, y)]);
  }
  return obstacle;
}

// Builds the board in three passes over the cells: pieces and cell size, then final positions and
// backgrounds, then obstacles. Each pass needs results of the one before it, and the pools are
// reset ahead of all three so that pieces of the last attempt are back before new ones are taken.
void GameBoard::SetupLevel() {
  const int width = level.width, height = level.height;
  // Both kinds of routine work with pieces of the old board, so they stop before the lists are
  // emptied.
  StopHintRoutine();
  StopCompanionAbilities();

  tiles.clear();
  backgroundTiles.clear();
  obstacles.clear();
  tiles.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));

  eligibleCollectables.clear();
  for (const auto& goal : level.goals) {
    if (const auto* collect = dynamic_cast<const CollectCollectableGoal*>(goal.get())) {
      // One list entry per piece still wanted: a goal of 3 adds its type three times.
      for (int count = 0; count < collect->amount; ++count)
        eligibleCollectables.push_back(collect->collectableType);
    }
  }

  level.RestoreFileValues();
  currentlyAwarding = false;
  // Read after RestoreFileValues, so that a new attempt starts with the limit from the level file.
  currentLimit = level.limit;
  explodedChocolate = false;
  gameState.Reset();
  // The reward icons of the last try go back to their pool below; none is on its way to the new goals.
  if (gameUi) gameUi->dooberCount = 0;
  // Pooled objects are reused, so an entry left here could mark a piece of the new board as still
  // exploding or merging.
  tilesProcessingExplosionRoutine.clear();
  tilesProcessingMerge.clear();

  for (Core::ObjectPool* pool : tilePool->GetObject().GetComponentsInChildren<Core::ObjectPool>(true))
    pool->Reset();
  for (Core::ObjectPool* pool : fxPool->GetObject().GetComponentsInChildren<Core::ObjectPool>(true))
    pool->Reset();
  if (dooberPool) {
    for (Core::ObjectPool* pool : dooberPool->GetObject().GetComponentsInChildren<Core::ObjectPool>(true))
      pool->Reset();
  }
  // A combo still resolving from the last try ends with its object.
  if (comboPool) {
    for (const auto& pool : comboPool->AllPools())
      pool->Reset();
  }

  tilePositions.clear();
  possibleSwaps.clear();
  numberOfAirplanesTargetedAtIndex.clear();
  numberOfObstaclesToBeDestroyedByAirplanes.Clear();
  numberofSpecialBlocksToBeDestroyedByAirplanes.Clear();
  numberOfCandiesToBeDestroyedByAirplanes.Clear();
  // The counters are cleared above and then get an explicit zero for each enumeration value.
  for (const auto type : Engine::EnumValues<ObstacleType>())
    numberOfObstaclesToBeDestroyedByAirplanes[type] = 0;
  for (const auto type : Engine::EnumValues<SpecialBlockType>())
    numberofSpecialBlocksToBeDestroyedByAirplanes[type] = 0;
  for (const auto color : Engine::EnumValues<CandyColor>())
    numberOfCandiesToBeDestroyedByAirplanes[color] = 0;
  numberOfCookiesToBeDestroyedByAirplanes = 0;
  numberOfCherryApplesToBeCollectedByAirplanes = 0;

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = GetTileIndex(x, y);
      PieceRef piece = CreateTileFromLevel(level.tiles[static_cast<size_t>(index)].get(), x, y);
      if (piece) {
        if (const auto* renderer = piece->GetComponent<Engine::SpriteRenderer>()) {
          const Engine::Rect bounds = renderer->LocalBounds();
          const Engine::Vec3 scale = piece->LossyScale();
          // The cell size is the largest sprite met so far, in world units, and can still grow
          // until the last piece has been seen.
          tileW = std::max(tileW, bounds.size.x * scale.x);
          tileH = std::max(tileH, bounds.size.y * scale.y);
        }
        // Only a provisional place, as the cell size may not be final yet; the next pass sets the
        // centred one.
        piece->SetPosition({tileW * static_cast<float>(x), -tileH * static_cast<float>(y), 0});
        if (const auto* collectable = piece->GetComponent<Collectable>()) {
          const auto found = std::ranges::find(eligibleCollectables, collectable->type);
          // Removes a single entry per piece already on the board. With a goal of 3 and one such
          // collectable placed by the level, two entries remain.
          if (found != eligibleCollectables.end()) eligibleCollectables.erase(found);
        }
      }
      numberOfAirplanesTargetedAtIndex[index] = 0;
      // Empty references are stored too, otherwise the indices of all later cells would shift. The
      // list must also grow only after the piece is made, since the colour choice reads it as the
      // cells done so far.
      tiles.push_back(piece);
    }
  }

  const float centreY = boardCenter ? boardCenter->Position().y : 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = GetTileIndex(x, y);
      // Centres the grid on x = 0 and on the height of `boardCenter`, with rows going downwards.
      // For a width of 9, column 0 lies at -4 cell widths, column 4 at 0 and column 8 at +4.
      const Engine::Vec3 centre{static_cast<float>(x) * tileW - static_cast<float>(width - 1) * tileW / 2,
                                centreY + static_cast<float>(height - 1) * tileH / 2 - static_cast<float>(y) * tileH,
                                0};
      if (tiles[static_cast<size_t>(index)]) tiles[static_cast<size_t>(index)]->SetPosition(centre);
      tilePositions.push_back(centre);
      PieceRef background;
      if (!IsHole(index)) {
        // Makes a chequerboard: cell (0, 0) is dark, (1, 0) and (0, 1) are light, (1, 1) is dark
        // again.
        const auto& pool = (x + y) % 2 == 0 ? tilePool->darkBgTilePool : tilePool->lightBgTilePool;
        if (pool) {
          background = &pool->GetObject();
          background->SetPosition(centre);
        }
      }
      // Holes add an empty reference, which keeps this list in step with the cell index.
      backgroundTiles.push_back(background);
    }
  }

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& entry = level.tiles[static_cast<size_t>(GetTileIndex(x, y))];
      obstacles.push_back(entry ? CreateObstacle(*entry, x, y) : nullptr);
    }
  }

  if (gameBoardBorder) gameBoardBorder->GenerateBorder(*this, level);

  if (Engine::Camera* camera = Engine::Camera::Main()) {
    // 9.25 cells fill the screen's width.
    const Engine::Vec2 screen = Engine::Screen::Size();
    // The orthographic size is half of the visible height, so the wanted width is scaled by the
    // screen's aspect and halved. On a 1080 x 1920 screen with cells 1 unit wide that is 9.25 x
    // 1.78 / 2, about 8.2. The check avoids a division by zero.
    if (screen.x > 0) camera->SetOrthographicSize(tileW * 9.25f * (screen.y / screen.x) * 0.5f);
  }
  // Comes after the passes because it is handed the whole board, whose pieces and obstacles are
  // complete only now.
  possibleSwaps = GameBoardMatchLogic::DetectPossibleSwaps(*this);
  PuzzleCharacter::PuzzleCharacterManager::Raise(PuzzleCharacter::EventNames::Setup);
  scene.SetLevelTutorial(level);
}

// Answers from the level data and not from `tiles`, so a cell that is merely empty during play is
// no hole. An index outside the level gives false.
bool GameBoard::IsHole(int index) const {
  return index >= 0 && static_cast<size_t>(index) < level.tiles.size() &&
         dynamic_cast<const HoleTile*>(level.tiles[static_cast<size_t>(index)].get()) != nullptr;
}

// Looks up a neighbour's colour while the cell at the original coordinates is being filled. Cells
// outside the board, and those without a plain coloured candy, give nothing.
std::optional<CandyColor> GameBoard::GetColorGivenOriginalXY(int originalX, int originalY, int x, int y) const {
  if (!IsValidTileCoordinates(x, y)) return std::nullopt;
  // Cells are filled row by row, so this tells finished cells from coming ones. For the original
  // cell (3, 2), cells (1, 2) and (3, 1) are read from `tiles`, while (4, 2) and (3, 3) are read
  // from the level entries.
  const bool before = y < originalY || (y == originalY && x <= originalX);
  if (before) {
    const size_t index = static_cast<size_t>(GetTileIndex(x, y));
    // The original cell itself counts as before, but while the board is being built it is not in
    // the list yet.
    if (index >= tiles.size()) return std::nullopt;
    const Candy* candy = As<Candy>(tiles[index].Get());
    return candy ? std::optional(candy->color) : std::nullopt;
  }
  const auto* entry = dynamic_cast<const CandyTile*>(level.tiles[static_cast<size_t>(GetTileIndex(x, y))].get());
  return entry ? CandyTypeToColor(entry->type) : std::nullopt;
}

// Removes each colour that would complete a match here from the level's colours, then draws one of
// the rest at random. The weights play no part; only their keys are used.
CandyColor GameBoard::getNonconflictingCandyColor(int x, int y) {
  const auto at = [&](int cx, int cy) { return GetColorGivenOriginalXY(x, y, cx, cy); };
  const auto l1 = at(x - 1, y), l2 = at(x - 2, y), r1 = at(x + 1, y), r2 = at(x + 2, y);
  const auto u1 = at(x, y - 1), u2 = at(x, y - 2), d1 = at(x, y + 1), d2 = at(x, y + 2);
  const auto ul = at(x - 1, y - 1), ur = at(x + 1, y - 1), dl = at(x - 1, y + 1), dr = at(x + 1, y + 1);
  using Colour = std::optional<CandyColor>;
  // Each group holds the cells that would form a match together with this one: the pairs make a
  // line of three, with this cell at an end or in the middle, and the triples make a 2 x 2 square.
  const std::vector<std::vector<Colour>> groups{{l1, l2},     {l1, r1},     {r1, r2},     {u1, u2},    {d1, d2},
                                                {u1, l1, ul}, {u1, r1, ur}, {d1, l1, dl}, {d1, r1, dr}};
  std::vector<CandyColor> candidates = level.availableColorWeights.Keys();
  for (const auto& group : groups) {
    // Without this test, a group of unknown colours would compare as equal and an empty value
    // would be read below.
    if (!group[0]) continue;
    // If both cells to the left are red, red is struck out; if one of them is unknown, the group
    // forbids nothing.
    if (std::ranges::all_of(group, [&](const Colour& member) { return member == group[0]; }))
      std::erase(candidates, *group[0]);
  }
  const std::vector<CandyColor> all = level.availableColorWeights.Keys();
  if (!candidates.empty())
    return candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
  // Reached when the neighbours rule out everything, for example with three colours and a red pair
  // to the left, a blue pair to the right and a green pair above. The colour then drawn may
  // complete a match. The level needs at least one colour for this draw.
  Engine::Log::Info(
      Engine::Format("Found no available colors to put at x={0} y={1}. Defaulting to picking any color in "
                     "the list of available colors",
                     x, y));
  return all[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(all.size())))];
}

} // namespace Tessellary::Game::Common
