/*
 * Traces the outline of the playable cells by placing sprites at the cells' corner points.
 * GenerateBorder visits each cell with a piece, CornersToDraw picks the corners that this cell is
 * responsible for, and the three other cells around such a corner decide the shapes. A shape and a
 * corner together select the sprite, which is used for both the border piece and its shadow. The
 * board's tiles must be in place beforehand, because a cell counts as playable only if it holds a
 * piece.
 */
#include "match3/pieces/game_board_border.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/loader.h"
#include "match3/board/game_board.h"

namespace Tessellary::Game::Common {

namespace {

using Corner = GameBoardBorder::TileCorner;
using Shape = GameBoardBorder::CornerShape;

/// The atlas sprite of a shape at a corner: rows by shape, columns by corner.
constexpr const char* spriteNames[6][4] = {
    {"board_border_convex_top_left", "board_border_convex_top_right", "board_border_convex_bottom_left",
     "board_border_convex_bottom_right"},
    {"board_border_concave_top_right", "board_border_concave_bottom_right", "board_border_concave_top_left",
     "board_border_concave_bottom_left"},
    {"board_border_concave_bottom_right", "board_border_concave_bottom_left", "board_border_concave_top_right",
     "board_border_concave_top_left"},
    {"board_border_concave_bottom_left", "board_border_concave_top_left", "board_border_concave_bottom_right",
     "board_border_concave_top_right"},
    {"board_border_left", "board_border_top", "board_border_bottom", "board_border_right"},
    {"board_border_top", "board_border_right", "board_border_left", "board_border_bottom"},
};

void SetSprite(Engine::Object& object, const std::shared_ptr<const Engine::Sprite>& sprite) {
  if (auto* renderer = object.GetComponent<Engine::SpriteRenderer>()) renderer->SetSprite(sprite);
}

} // namespace

void GameBoardBorder::OnCreate() {
  shadowRoot = GetObject().Find("Shadow");
}

bool GameBoardBorder::CheckValidTile(int x, int y) const {
  return gameBoard && gameBoard->GetTile(x, y) != nullptr;
}

void GameBoardBorder::GenerateBorder(GameBoard& board, const Level& level) {
  if (levelId && *levelId == level.id && !borderSprites.empty()) return;
  // Set before the loop, because CheckValidTile reads the board from this field and finds no cell
  // valid without it.
  gameBoard = &board;
  levelId = level.id;
  borderSprites.clear();
  for (int y = 0; y < level.height; ++y) {
    for (int x = 0; x < level.width; ++x) {
      if (!CheckValidTile(x, y)) continue;
      const Engine::Ref<Engine::Object> tile = board.GetTile(x, y);
      for (const Corner corner : CornersToDraw(x, y))
        DrawBordersForCorner(*tile, x, y, corner);
    }
  }
}

// Up to four cells share a corner point, and just one of them may draw it. The upper left cell
// comes first with its bottom right corner, then the upper right, the lower left and the lower
// right. A cell therefore draws a corner only if the cells ahead of it in that order are missing.
std::vector<GameBoardBorder::TileCorner> GameBoardBorder::CornersToDraw(int x, int y) const {
  std::vector<Corner> corners{Corner::BottomRight};
  if (!CheckValidTile(x, y - 1) && !CheckValidTile(x + 1, y - 1)) corners.push_back(Corner::TopRight);
  if (CheckValidTile(x - 1, y)) return corners;
  corners.push_back(Corner::BottomLeft);
  if (!CheckValidTile(x, y - 1) && !CheckValidTile(x - 1, y - 1)) corners.push_back(Corner::TopLeft);
  return corners;
}

// The three neighbours are listed clockwise around the cell at all four corners. That lets one
// switch in CornerShapesForNeighbors serve them all, while the sprite table takes care of the
// orientation. The rows follow the values of TileCorner.
std::array<int, 3> GameBoardBorder::TileCornerNeighbors(int x, int y, TileCorner corner) const {
  static constexpr int offsets[4][3][2] = {
      {{-1, 0}, {-1, -1}, {0, -1}}, // top left: left, top-left, top
      {{0, -1}, {1, -1}, {1, 0}},   // top right: top, top-right, right
      {{0, 1}, {-1, 1}, {-1, 0}},   // bottom left: bottom, bottom-left, left
      {{1, 0}, {1, 1}, {0, 1}},     // bottom right: right, bottom-right, bottom
  };
  std::array<int, 3> flags{};
  for (int index = 0; index < 3; ++index) {
    const auto& [ox, oy] = offsets[static_cast<int>(corner)][index];
    flags[static_cast<size_t>(index)] = CheckValidTile(x + ox, y + oy) ? 1 : 0;
  }
  return flags;
}

std::vector<GameBoardBorder::CornerShape> GameBoardBorder::CornerShapesForNeighbors(const std::array<int, 3>& flags) {
  // Reads the flags as a binary number, the first as the highest bit. At a top left corner with
  // just the left cell playable, {1, 0, 0} gives 4 and the straight shape, whose sprite there is
  // the top edge.
  switch (flags[0] * 4 + flags[1] * 2 + flags[2]) {
  case 0b000: return {Shape::Convex};
  case 0b001: return {Shape::Straight_0_1};
  // Only the diagonal cell is playable, so two cells meet in a point and the corner needs a piece
  // for each of the two gaps.
  case 0b010: return {Shape::Concave_0, Shape::Concave_2};
  case 0b011: return {Shape::Concave_0};
  case 0b100: return {Shape::Straight_1_2};
  case 0b101: return {Shape::Concave_1};
  case 0b110: return {Shape::Concave_2};
  // All three neighbours are playable: the corner lies inside the board and has no outline.
  default: return {};
  }
}

void GameBoardBorder::DrawBordersForCorner(const Engine::Object& tile, int x, int y, TileCorner corner) {
  for (const Shape shape : CornerShapesForNeighbors(TileCornerNeighbors(x, y, corner)))
    borderSprites.push_back(CreateBorderSprite(tile, corner, shape));
}

// Both templates are dereferenced, so they must be set before a border is generated.
Engine::Ref<Engine::Object> GameBoardBorder::CreateBorderSprite(const Engine::Object& tile, TileCorner corner,
                                                                CornerShape shape) {
  Engine::Ref<Engine::Object> border = Engine::Instantiate(*borderTemplate, &GetObject());
  Engine::Ref<Engine::Object> shadow =
      Engine::Instantiate(*shadowTemplate, shadowRoot ? shadowRoot.Get() : &GetObject());
  const float a = gameBoard->tileW / 2, b = gameBoard->tileH / 2;
  const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
  const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
  // Rows count downwards while world y grows upwards, so a top corner adds half the tile's height.
  const Engine::Vec3 place = tile.Position() + Engine::Vec3(left ? -a : a, top ? b : -b, 0);
  border->SetPosition(place);
  shadow->SetPosition(place + Engine::Vec3(0, shadowOffset, 0));
  const auto sprite =
      spriteAtlas ? spriteAtlas->GetSprite(spriteNames[static_cast<int>(shape)][static_cast<int>(corner)]) : nullptr;
  SetSprite(*border, sprite);
  SetSprite(*shadow, sprite);
  return border;
}

} // namespace Tessellary::Game::Common
