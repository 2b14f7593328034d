#pragma once

#include "engine/render/sprite_atlas.h"
#include "engine/scene/type.h"

#include <array>
#include <memory>
#include <vector>

namespace Tessellary::Game::Common {

class GameBoard;
struct Level;

/// The outline around the playable cells of a level, with a shadow copy drawn a little lower, built from corner
/// pieces chosen by which neighbouring cells are playable.
class GameBoardBorder : public Engine::Component {
public:
  enum class TileCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
  enum class CornerShape {
    Convex = 0,
    Concave_0 = 1,
    Concave_1 = 2,
    Concave_2 = 3,
    Straight_0_1 = 4,
    Straight_1_2 = 5
  };

  static void Describe(Engine::Type<GameBoardBorder>& type) {
    type.Field("borderTemplate", &GameBoardBorder::borderTemplate)
        .Field("shadowTemplate", &GameBoardBorder::shadowTemplate)
        .Field("spriteAtlas", &GameBoardBorder::spriteAtlas);
  }

  static constexpr float shadowOffset = -0.1f;

  /// Builds the outline once per level: a second call for the same level keeps the first.
  void GenerateBorder(GameBoard& gameBoard, const Level& level);

  std::vector<TileCorner> CornersToDraw(int x, int y) const;
  /// The three other cells that touch the corner, 1 where playable.
  std::array<int, 3> TileCornerNeighbors(int x, int y, TileCorner corner) const;
  static std::vector<CornerShape> CornerShapesForNeighbors(const std::array<int, 3>& neighbors);
  void DrawBordersForCorner(const Engine::Object& tile, int x, int y, TileCorner corner);
  Engine::Ref<Engine::Object> CreateBorderSprite(const Engine::Object& tile, TileCorner corner, CornerShape shape);

  Engine::Ref<Engine::Object> borderTemplate;
  Engine::Ref<Engine::Object> shadowTemplate;
  std::shared_ptr<const Engine::SpriteAtlas> spriteAtlas;
  /// The border pieces made; the shadows are not kept.
  std::vector<Engine::Ref<Engine::Object>> borderSprites;

protected:
  void OnCreate() override;

private:
  bool CheckValidTile(int x, int y) const;

  Engine::Ref<Engine::Object> shadowRoot;
  Engine::Ref<GameBoard> gameBoard;
  std::optional<int> levelId;
};

} // namespace Tessellary::Game::Common
