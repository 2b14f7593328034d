/*
 * Outlines a group of tiles with one sprite segment for each tile side that does not face another
 * tile of the group. Generating adds to `borderSprites` without removing earlier segments, so
 * clear the old border before drawing a new one.
 */
#include "match3/board/match_suggestion_border.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/loader.h"
#include "match3/board/game_board.h"
#include "match3/pieces/tile.h"

#include <set>
#include <utility>

namespace Tessellary::Game::Common {

void MatchSuggestionBorder::GenerateBorder(const GameBoard& gameBoard,
                                           const std::vector<Engine::Ref<Engine::Object>>& tiles) {
  std::set<std::pair<int, int>> cells;
  for (const auto& piece : tiles) {
    if (const Tile* tile = GameBoard::As<Tile>(piece.Get())) cells.emplace(tile->x, tile->y);
  }
  struct Side {
    int dx, dy;
    float ox, oy; // towards the side, in half cells, world y up
    const char* sprite;
  };
  // Board y grows downwards while world y grows upwards, hence the opposite signs of `dy` and
  // `oy`.
  static constexpr Side sides[] = {{-1, 0, -1, 0, "match_border_left"},
                                   {0, 1, 0, -1, "match_border_bottom"},
                                   {0, -1, 0, 1, "match_border_top"},
                                   {1, 0, 1, 0, "match_border_right"}};
  const float halfW = gameBoard.tileW / 2, halfH = gameBoard.tileH / 2;
  for (const auto& piece : tiles) {
    const Tile* tile = GameBoard::As<Tile>(piece.Get());
    if (!tile || !borderTemplate) continue;
    for (const Side& side : sides) {
      // Sides between two tiles of the group stay open: three in a row have 12 sides, 4 of them
      // inner, so 8 segments appear.
      if (cells.contains({tile->x + side.dx, tile->y + side.dy})) continue;
      Engine::Ref<Engine::Object> segment = Engine::Instantiate(*borderTemplate, &GetObject());
      segment->SetPosition(piece->Position() + Engine::Vec3(side.ox * halfW, side.oy * halfH, 0));
      if (auto* renderer = segment->GetComponent<Engine::SpriteRenderer>(); renderer && spriteAtlas)
        renderer->SetSprite(spriteAtlas->GetSprite(side.sprite));
      borderSprites.push_back(segment);
    }
  }
}

void MatchSuggestionBorder::ClearMatchBorder() {
  for (const auto& segment : borderSprites) {
    if (segment) Engine::Destroy(segment.Get());
  }
  // Emptying the list keeps a second call from destroying the same segments again.
  borderSprites.clear();
}

} // namespace Tessellary::Game::Common
