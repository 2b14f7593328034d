#pragma once

#include "engine/scene/type.h"
#include "engine/ui/label.h"
#include "match3/board/level_types.h"

#include <functional>
#include <string>

namespace Tessellary::Game::UI {

/// A button of the level's booster bar: it shows how many of its booster the player has, and a press uses one or
/// opens the shop. The stock lives in the preferences, one count a tool.
class BuyBoosterButton : public Engine::Component {
public:
  static void Describe(Engine::Type<BuyBoosterButton>& type) {
    type.Field("toolType", &BuyBoosterButton::toolType)
        .Field("amountGroup", &BuyBoosterButton::amountGroup)
        .Field("moreGroup", &BuyBoosterButton::moreGroup)
        .Field("amountText", &BuyBoosterButton::amountText)
        .Operation("OnButtonPressed", &BuyBoosterButton::OnButtonPressed);
  }

  /// The preference that holds the stock of a tool: "num_boosters_" and the tool's number.
  static std::string StockKey(Common::ToolType tool);
  /// The stored stock of this button's tool, 0 when none is stored.
  int StoredAmount() const;

  /// Shows the count, or the "more" badge when there is none left.
  void UpdateAmount(int amount);
  /// Does nothing during the end-of-level bonus; with boosters in stock the level scene enters booster mode with
  /// this button, otherwise it opens the booster shop for it.
  void OnButtonPressed();

  Common::ToolType toolType = Common::ToolType::Lollipop;
  Engine::Ref<Engine::Object> amountGroup;
  Engine::Ref<Engine::Object> moreGroup;
  Engine::Ref<Engine::Label> amountText;

  /// The level scene's side of a press, set by the scene when it hands out the bar.
  struct SceneLink {
    std::function<bool()> boardAwarding;
    std::function<void(BuyBoosterButton&)> enableBoosterMode;
    std::function<void(BuyBoosterButton&)> openBoosterShop;
  };
  SceneLink scene;
};

} // namespace Tessellary::Game::UI
