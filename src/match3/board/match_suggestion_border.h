#pragma once

#include "engine/render/sprite_atlas.h"
#include "engine/scene/type.h"

#include <memory>
#include <vector>

namespace Tessellary::Game::Common {

class GameBoard;

/// The outline drawn around the cells of a suggested move: one segment on every side of a cell that no other cell of
/// the move shares.
class MatchSuggestionBorder : public Engine::Component {
public:
  static void Describe(Engine::Type<MatchSuggestionBorder>& type) {
    type.Field("borderTemplate", &MatchSuggestionBorder::borderTemplate)
        .Field("spriteAtlas", &MatchSuggestionBorder::spriteAtlas);
  }

  /// Outlines the cells of the pieces, replacing nothing: clear the last outline first.
  void GenerateBorder(const GameBoard& gameBoard, const std::vector<Engine::Ref<Engine::Object>>& tiles);
  void ClearMatchBorder();

  Engine::Ref<Engine::Object> borderTemplate;
  std::shared_ptr<const Engine::SpriteAtlas> spriteAtlas;
  /// The segments shown.
  std::vector<Engine::Ref<Engine::Object>> borderSprites;
};

} // namespace Tessellary::Game::Common
