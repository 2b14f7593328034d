/*
 * Maps between column and row, cell index and piece, and moves pieces between their pools and the
 * board. Creating a piece takes an object from a pool, gives it its coordinates and position, and
 * stores it in its cell. Returning one to its pool does not clear the cell, so callers must fill
 * it or deal with the old reference. Coordinates and indices outside the board are answered with
 * null, -1 or no action by the basic lookups.
 */
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "match3/board/game_board.h"
#include "match3/pieces/tile.h"
#include "match3/pieces/tile_pool.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/sound_manager.h"

#include <algorithm>

// Cell access, and pieces coming onto the board and leaving it.

namespace Tessellary::Game::Common {

GameBoard::PieceRef GameBoard::GetTile(int x, int y) const {
  if (!IsValidTileCoordinates(x, y)) return nullptr;
  const auto index = static_cast<size_t>(GetTileIndex(x, y));
  return index < tiles.size() ? tiles[index] : nullptr;
}

void GameBoard::SetTile(PieceRef tile, int x, int y) {
  // An invalid position is ignored without a message, and the tile passed in is simply not stored.
  if (!IsValidTileCoordinates(x, y)) return;
  const auto index = static_cast<size_t>(GetTileIndex(x, y));
  if (index < tiles.size()) tiles[index] = std::move(tile);
}

// Searches the whole board by identity, so the cost grows with the board. Null or a piece in no
// cell gives -1, which must be tested before it is used as an index.
int GameBoard::IndexOf(const Engine::Object* tile) const {
  if (!tile) return -1;
  const auto found = std::ranges::find(tiles, PieceRef(const_cast<Engine::Object*>(tile)));
  return found == tiles.end() ? -1 : static_cast<int>(found - tiles.begin());
}

Tile* GameBoard::TileAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < tiles.size() ? As<Tile>(tiles[static_cast<size_t>(index)].Get())
                                                                 : nullptr;
}

Obstacle* GameBoard::ObstacleAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < obstacles.size() ? obstacles[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

bool GameBoard::IsEmptyBlock(const Engine::Object* tile) {
  return As<EmptyBlock>(tile) != nullptr;
}

bool GameBoard::IsSpecialBlock(const Engine::Object* tile) {
  return As<SpecialBlock>(tile) != nullptr;
}

bool GameBoard::IsNormalCandy(const Engine::Object* tile) {
  return As<Candy>(tile) != nullptr;
}

int GameBoard::GetBottommostYCoordinateForColumn(int x) const {
  if (x < 0 || x >= level.width) {
    Engine::Log::Error("GetBottommostYCoordinateForColumn(int x) -- column index is invalid: " + std::to_string(x));
    return -1;
  }
  // Row numbers grow downwards, so the search starts at the last row and climbs past holes and
  // unbreakable pieces. In a column of height 9 with a hole in row 8 and an unbreakable piece in
  // row 7 the answer is 6. A column with no usable cell gives -1, as does an invalid one.
  for (int y = level.height - 1; y >= 0; --y) {
    if (IsHole(GetTileIndex(x, y))) continue;
    if (As<Unbreakable>(GetTile(x, y).Get())) continue;
    return y;
  }
  return -1;
}

bool GameBoard::AreCoordinatesAtBoardBottom(int x, int y) const {
  return IsValidTileCoordinates(x, y) && GetBottommostYCoordinateForColumn(x) == y;
}

void GameBoard::PositionTileAndSetItemCount(PieceRef tile, int x, int y, bool /*useSpawnEffect*/) {
  if (!tile) return;
  // Objects come from pools and may carry values from an earlier use, so board, coordinates and
  // count are set each time. An object without a Tile component is still placed.
  if (Tile* piece = tile->GetComponent<Tile>()) {
    piece->board = this;
    piece->x = x;
    piece->y = y;
    piece->itemCount = 1;
  }
  const auto index = static_cast<size_t>(GetTileIndex(x, y));
  // The piece jumps to its cell; nothing is animated here.
  if (index < tilePositions.size()) tile->SetPosition(tilePositions[index]);
  SetTile(tile, x, y);
}

GameBoard::PieceRef GameBoard::CreateEmptyBlock(int x, int y) {
  PieceRef block = &tilePool->GetEmptyTilePool()->GetObject();
  PositionTileAndSetItemCount(block, x, y, false);
  return block;
}

GameBoard::PieceRef GameBoard::CreateChocolate(int x, int y) {
  PieceRef chocolate = &tilePool->chocolatePool->GetObject();
  PositionTileAndSetItemCount(chocolate, x, y, false);
  return chocolate;
}

GameBoard::PieceRef GameBoard::CreateSpecial(const Engine::Ref<Core::ObjectPool>& pool, int x, int y) {
  PieceRef piece = &pool->GetObject();
  PositionTileAndSetItemCount(piece, x, y, false);
  CreateSpawnEffect(piece);
  return piece;
}

GameBoard::PieceRef GameBoard::CreateHorizontalUniversalRocketTile(int x, int y) {
  return CreateSpecial(tilePool->GetUniversalRocketPool(UniversalRocketDirection::Horizontal), x, y);
}

GameBoard::PieceRef GameBoard::CreateVerticalUniversalRocketTile(int x, int y) {
  return CreateSpecial(tilePool->GetUniversalRocketPool(UniversalRocketDirection::Vertical), x, y);
}

GameBoard::PieceRef GameBoard::CreateUniversalBombTile(int x, int y) {
  return CreateSpecial(tilePool->GetUniversalBombPool(), x, y);
}

GameBoard::PieceRef GameBoard::CreateAirplaneTile(int x, int y) {
  return CreateSpecial(tilePool->GetAirplanePool(), x, y);
}

GameBoard::PieceRef GameBoard::CreateColorBomb(int x, int y) {
  return CreateSpecial(tilePool->colorBombCandyPool, x, y);
}

// The rocket belongs to no cell: it is not stored in tiles, and its coordinates of -1 mark that.
// Whoever asks for it must see that it returns to its pool, since walking the board does not find
// it.
GameBoard::PieceRef GameBoard::CreateRocketAtPosition(UniversalRocketDirection direction, Engine::Vec3 position) {
  PieceRef rocket = &tilePool->GetUniversalRocketPool(direction)->GetObject();
  rocket->SetPosition(position);
  if (Tile* tile = rocket->GetComponent<Tile>()) {
    tile->board = this;
    tile->x = -1;
    tile->y = -1;
  }
  CreateSpawnEffect(rocket);
  return rocket;
}

GameBoard::PieceRef GameBoard::CreateHorizontalRocketTileAtPosition(Engine::Vec3 position) {
  return CreateRocketAtPosition(UniversalRocketDirection::Horizontal, position);
}

GameBoard::PieceRef GameBoard::CreateVerticalRocketTileAtPosition(Engine::Vec3 position) {
  return CreateRocketAtPosition(UniversalRocketDirection::Vertical, position);
}

// Starts the work and returns at once; the handle is not passed on, so the caller cannot wait for
// the new piece.
void GameBoard::CreatePowerupWithFunction(int x, int y, CreatePiece func, float delay) {
  StartRoutine(CreatePowerupWithFunctionAsync(x, y, std::move(func), delay));
}

Engine::Routine GameBoard::CreatePowerupWithFunctionAsync(int x, int y, CreatePiece func, float delay) {
  const int index = GetTileIndex(x, y);
  if (!func || IndexContainsJelly(index)) co_return;
  if (delay > 0) co_await Engine::Seconds{delay};
  const Obstacle* obstacle = ObstacleAt(index);
  // Read before the explosion, which may take the chain away. A chained cell spends the explosion
  // on its chain, so its piece stays and no powerup is made.
  const bool chained = obstacle && obstacle->obstacleType == ObstacleType::Chain;
  ExplodeTile(tiles[static_cast<size_t>(index)], true, true, false, 0, 1.0f, 1);
  if (chained) co_return;
  // Reads the cell again instead of keeping the earlier piece, because the explosion may have put
  // something else there. What it holds now goes back to its pool before func overwrites it.
  ReturnTileToPool(tiles[static_cast<size_t>(index)]);
  func(*this, x, y);
}

bool GameBoard::IsSpecialCandy(const Engine::Object* tile) {
  return As<SpecialCandy>(tile) != nullptr;
}

CandyColor GameBoard::GetDominantCandyColorOnGameBoard() const {
  // One counter for each colour, used as an index, so the colour values must lie between 0 and 5.
  std::array<int, 6> counts{};
  for (const PieceRef& piece : tiles) {
    if (const Candy* candy = As<Candy>(piece.Get())) ++counts[static_cast<size_t>(candy->color)];
  }
  const int most = *std::ranges::max_element(counts);
  // Ties are settled by a random draw. Counts of 4, 7, 7, 2, 0, 1 leave the second and third
  // colours with equal chances. On a board without candies the highest count is 0, so all six tie
  // and any colour may come back.
  std::vector<CandyColor> tied;
  for (size_t colour = 0; colour < counts.size(); ++colour) {
    if (counts[colour] == most) tied.push_back(static_cast<CandyColor>(colour));
  }
  return tied[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(tied.size())))];
}

// Null is accepted, so callers can pass the content of a cell without testing it. The tiles entry
// is left as it was.
void GameBoard::ReturnTileToPool(PieceRef tile) {
  if (tile) Core::ObjectPool::ReturnToItsPool(*tile);
}

namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references would dangle after the first wait.
Engine::Routine RemoveTileFromBoardAsync(Engine::Ref<GameBoard> board, GameBoard::PieceRef tile, float delay) {
  if (delay > 0) co_await Engine::Seconds{delay};
  GameBoard::ReturnTileToPool(tile);
  // The piece stays marked as exploding until it is back in its pool, which keeps
  // ExplodeAllSpecialCandiesOnBoard from setting it off again during the delay. The board is
  // tested because it may be gone after the wait.
  if (board) board->tilesProcessingExplosionRoutine.erase(tile);
}

} // namespace

void GameBoard::RemoveTileFromBoard(PieceRef tile, float delay) {
  StartRoutine(RemoveTileFromBoardAsync(this, std::move(tile), delay));
}

Engine::Routine GameBoard::ReturnPooledObjectAfterDelay(PieceRef object, float seconds) {
  // A delay of zero or less skips the wait, so the object goes back without even a frame in
  // between.
  if (seconds > 0) co_await Engine::Seconds{seconds};
  ReturnTileToPool(object);
}

} // namespace Tessellary::Game::Common
