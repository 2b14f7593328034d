#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/board/level.h"

#include <memory>
#include <string>
#include <vector>

namespace Tessellary::Game::Common {

class GameState;
class Tile;

/// One goal in the HUD or a popup: its icon and what is left to do, then a tick once it is done (a cross on the lose
/// popup for one that was not).
class GoalUiElement : public Engine::Component {
public:
  static void Describe(Engine::Type<GoalUiElement>& type) {
    type.Field("image", &GoalUiElement::image)
        .Field("amountText", &GoalUiElement::amountText)
        .Field("tickImage", &GoalUiElement::tickImage)
        .Field("crossImage", &GoalUiElement::crossImage);
  }

  virtual void Fill(std::shared_ptr<const Goal> goal);
  virtual void UpdateGoal(const GameState& state);
  void SetCompletedTick(bool completed);

  Engine::Ref<Engine::Image> image;
  Engine::Ref<Engine::Label> amountText;
  Engine::Ref<Engine::Object> tickImage;
  Engine::Ref<Engine::Object> crossImage;

  bool isCompleted = false;
  std::shared_ptr<const Goal> currentGoal;
  int targetAmount = 0;
  int currentAmount = 0;

protected:
  void OnCreate() override;

private:
  /// Whether the chocolate goal's tick has been given.
  bool chocolateDone = false;
};

/// The level's HUD: the moves or seconds left, the goals with what is left of each, and the hint that a tap skips the
/// end-of-level bonus.
class GameUi : public Engine::Component {
public:
  static void Describe(Engine::Type<GameUi>& type) {
    type.Field("goalGroup", &GameUi::goalGroup)
        .Field("goalContainer", &GameUi::goalContainer)
        .Field("limitContainer", &GameUi::limitContainer)
        .Field("limitTitleText", &GameUi::limitTitleText)
        .Field("limitText", &GameUi::limitText)
        .Field("tapToSkipText", &GameUi::tapToSkipText)
        .Field("goalTemplate", &GameUi::goalTemplate)
        .Field("uiFadeGroup", &GameUi::uiFadeGroup)
        .Field("boardGroup", &GameUi::boardGroup);
  }

  static constexpr float uiFadeTime = 0.5f;

  void SetLimitType(LimitType type);
  void SetLimit(int amount);
  void SetLimit(const std::string& amount);
  Engine::Vec3 GetLimitTextPosition() const;

  void SetGoals(const std::vector<std::shared_ptr<Goal>>& goals, bool scaleImages);
  /// Refreshes the goals, unless reward icons are still on their way to them.
  void UpdateGoals(const GameState& state);
  /// The goal element that a piece's reward icon flies to, or null.
  GoalUiElement* GoalUiElementForTile(const Tile* tile) const;

  void SetTapToSkipTextActive(bool active);
  bool TapToSkipTextActive() const;

  /// Fades the HUD out and hides the board, for the win popup.
  void FadeGameUI();

  Engine::Ref<Engine::Object> goalGroup;
  Engine::Ref<Engine::Object> goalContainer;
  Engine::Ref<Engine::Object> limitContainer;
  Engine::Ref<Engine::Label> limitTitleText;
  Engine::Ref<Engine::Label> limitText;
  Engine::Ref<Engine::Object> tapToSkipText;
  Engine::Ref<Engine::Object> goalTemplate;
  Engine::Ref<Engine::CanvasGroup> uiFadeGroup;
  Engine::Ref<Engine::Object> boardGroup;

  int dooberCount = 0;
  std::vector<Engine::Ref<GoalUiElement>> goalUiElements;

private:
  Engine::Routine FadeUi();
  Engine::Routine HideBoard();
};

} // namespace Tessellary::Game::Common
