/*
 * Each booster turns a tap into explosions on the board, and the colour bomb booster then fills
 * the tapped cell anew.
 */
#include "match3/pieces/booster.h"

#include "match3/board/game_board.h"
#include "match3/pieces/tile.h"

namespace Tessellary::Game::Common {

void LollipopBooster::Resolve(GameBoard& board, Engine::Ref<Engine::Object> tile) {
  board.ExplodeTile(std::move(tile), false, true, false, 0, 1, 1);
}

void BombBooster::Resolve(GameBoard& board, Engine::Ref<Engine::Object> tile) {
  const Tile* centre = GameBoard::As<Tile>(tile.Get());
  if (!centre) return;
  // All nine pieces are gathered before the first explosion, so changes that it makes to the board
  // cannot alter which pieces are hit.
  std::vector<Engine::Ref<Engine::Object>> pieces;
  for (int oy = -1; oy <= 1; ++oy) {
    for (int ox = -1; ox <= 1; ++ox)
      pieces.push_back(ox == 0 && oy == 0 ? tile : board.GetTile(centre->x + ox, centre->y + oy));
  }
  for (const auto& piece : pieces) {
    const Tile* each = GameBoard::As<Tile>(piece.Get());
    // Skips cells outside the board or without a tile, and pieces that cannot be destroyed.
    if (each && each->destructable) board.ExplodeTile(piece, false, true, false, 0, 1, 1);
  }
}

void ColorBombBooster::Resolve(GameBoard& board, Engine::Ref<Engine::Object> tile) {
  const Tile* tapped = GameBoard::As<Tile>(tile.Get());
  if (!tapped) return;
  // Copied first, because the explosion may remove the tapped piece or put another in its cell.
  const int x = tapped->x, y = tapped->y;
  board.ExplodeTile(tile, false, true, false, 0, 1, 1);
  // Whatever is still in the cell (a protected piece, a cookie's next layer, the empty block) makes way.
  if (Engine::Ref<Engine::Object> left = board.GetTile(x, y)) board.RemoveTileFromBoard(left, 0);
  board.CreateColorBomb(x, y);
}

} // namespace Tessellary::Game::Common
