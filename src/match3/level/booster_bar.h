#pragma once

#include "engine/scene/type.h"
#include "engine/ui/label.h"
#include "match3/board/level_types.h"
#include "match3/level/game_scene.h"

#include <string>

namespace Tessellary::Game::UI {

/// A booster under the board: shows how many the player has, and uses one, or offers to buy some when there are none.
class BuyBoosterButton : public Engine::Component {
public:
  static void Describe(Engine::Type<BuyBoosterButton>& type) {
    type.Field("toolType", &BuyBoosterButton::toolType)
        .Field("gameScene", &BuyBoosterButton::gameScene)
        .Field("amountGroup", &BuyBoosterButton::amountGroup)
        .Field("moreGroup", &BuyBoosterButton::moreGroup)
        .Field("amountText", &BuyBoosterButton::amountText)
        .Operation("OnButtonPressed", &BuyBoosterButton::OnButtonPressed);
  }

  /// The preference that holds how many of a booster the player has.
  static std::string CountKey(Common::ToolType tool);

  void UpdateAmount(int amount);
  void OnButtonPressed();

  Common::ToolType toolType = Common::ToolType::Lollipop;
  Engine::Ref<Scenes::GameScene> gameScene;
  Engine::Ref<Engine::Object> amountGroup;
  Engine::Ref<Engine::Object> moreGroup;
  Engine::Ref<Engine::Label> amountText;
};

/// The four boosters under the board, in tool order; a level shows those it offers.
class BoosterBar : public Engine::Component {
public:
  static void Describe(Engine::Type<BoosterBar>& type) {
    type.Field("button1", &BoosterBar::button1)
        .Field("button2", &BoosterBar::button2)
        .Field("button3", &BoosterBar::button3)
        .Field("button4", &BoosterBar::button4);
  }

  /// Shows the level's boosters with their counts; a booster the level does not name is not offered.
  void SetData(const Common::Level& level);

  Engine::Ref<BuyBoosterButton> button1, button2, button3, button4;
};

} // namespace Tessellary::Game::UI
