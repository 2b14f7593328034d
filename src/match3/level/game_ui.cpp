/*
 * Shows a level's goals and move or time limit, and keeps what is left of the goals in step with
 * the board. SetGoals clones one element per displayable goal, Fill stores the goal with its
 * target, and UpdateGoals later hands the GameState to the elements, which work out the remainder
 * from running totals. The concrete goal type is found by dynamic_cast, so a new kind of goal
 * needs a branch in Fill and UpdateGoal, and one in GoalUiElementForTile if pieces fly to it.
 * References are checked before use, so a layout may leave parts out.
 */
#include "match3/level/game_ui.h"

#include "engine/animation/animator.h"
#include "engine/core/enum_names.h"
#include "engine/render/texture.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/board/game_state.h"
#include "match3/pieces/tile.h"
#include "match3/ui/sound_manager.h"

#include <algorithm>

namespace Tessellary::Game::Common {

namespace {

/// The goal icons are whole textures under "Game/".
void SetIcon(Engine::Image* image, const std::string& key) {
  // A missing image, or a texture that does not load, leaves the icon as it was.
  if (!image) return;
  if (auto texture = Engine::Texture::Load(key)) image->sprite = Engine::Sprite::Of(std::move(texture), 100);
}

// Ignores a null object and one without an animator, so callers can pass optional parts straight
// in.
void Trigger(Engine::Object* object, const char* trigger) {
  if (!object) return;
  if (auto* animator = object->GetComponent<Engine::Animator>()) animator->SetTrigger(trigger);
}

} // namespace

// Goal elements.

void GoalUiElement::OnCreate() {
  // Both marks start hidden; SetCompletedTick later shows one of them.
  if (tickImage) tickImage->SetActive(false);
  if (crossImage) crossImage->SetActive(false);
}

// Leaves currentAmount and the done flags alone, so it expects a fresh element such as SetGoals
// makes.
void GoalUiElement::Fill(std::shared_ptr<const Goal> goal) {
  currentGoal = goal;
  const Goal* raw = goal.get();
  const auto fill = [&](const std::string& icon, int amount) {
    SetIcon(image.Get(), "Game/" + icon);
    targetAmount = amount;
    if (amountText) amountText->text = std::to_string(amount);
  };
  if (const auto* candy = dynamic_cast<const CollectCandyGoal*>(raw)) {
    fill(Engine::EnumName(candy->candyType) + "Candy", candy->amount);
  } else if (const auto* obstacle = dynamic_cast<const CollectObstacleGoal*>(raw)) {
    fill(Engine::EnumName(obstacle->obstacleType), obstacle->amount);
  } else if (const auto* block = dynamic_cast<const CollectSpecialBlockGoal*>(raw)) {
    fill(Engine::EnumName(block->specialBlockType), block->amount);
  } else if (const auto* collectable = dynamic_cast<const CollectCollectableGoal*>(raw)) {
    fill(Engine::EnumName(collectable->collectableType), collectable->amount);
  } else if (dynamic_cast<const DestroyAllChocolateGoal*>(raw)) {
    // This goal has no number, so targetAmount stays 0 and UpdateGoal goes by a flag in the state
    // instead.
    SetIcon(image.Get(), "Game/Chocolate");
    if (amountText) amountText->text = "All";
  } else if (const auto* cookie = dynamic_cast<const CollectCookieGoal*>(raw)) {
    fill("Cookie1", cookie->amount);
  } else if (const auto* apple = dynamic_cast<const CollectCherryAppleGoal*>(raw)) {
    fill("CherryApple", apple->amount);
  }
}

// Works from totals, not increments: with a target of 10 and a count of 4 the label reads 6.
void GoalUiElement::UpdateGoal(const GameState& state) {
  const Goal* goal = currentGoal.get();
  // Must come before the amount test below, where this goal's 0 == 0 would count as finished and
  // its tick would never show.
  if (dynamic_cast<const DestroyAllChocolateGoal*>(goal)) {
    if (state.destroyedAllChocolates && !chocolateDone) {
      chocolateDone = true;
      SetCompletedTick(true);
      Core::SoundManager::Play("ReachedGoal", 1);
    }
    return;
  }
  // A reached goal stops here, so its tick and sound are not repeated.
  if (currentAmount == targetAmount) return;
  int count = 0;
  if (const auto* candy = dynamic_cast<const CollectCandyGoal*>(goal)) {
    count = state.collectedCandies.Get(candy->candyType);
  } else if (const auto* obstacle = dynamic_cast<const CollectObstacleGoal*>(goal)) {
    count = state.collectedObstacles.Get(obstacle->obstacleType);
  } else if (const auto* block = dynamic_cast<const CollectSpecialBlockGoal*>(goal)) {
    count = state.collectedSpecialBlocks.Get(block->specialBlockType);
  } else if (const auto* collectable = dynamic_cast<const CollectCollectableGoal*>(goal)) {
    count = state.collectedCollectables.Get(collectable->collectableType);
  } else if (dynamic_cast<const CollectCookieGoal*>(goal)) {
    count = state.collectedCookies;
  } else if (dynamic_cast<const CollectCherryAppleGoal*>(goal)) {
    count = state.collectedCherryApples;
  }
  // An unchanged total leaves the label alone and does not replay its animation.
  if (count == currentAmount) return;
  currentAmount = count;
  if (count >= targetAmount) {
    // Clamped so that the equality test above holds next time: a count of 12 against a target of
    // 10 is stored as 10.
    currentAmount = targetAmount;
    if (amountText) amountText->text = "0";
    SetCompletedTick(true);
    Core::SoundManager::Play("ReachedGoal", 1);
    return;
  }
  if (amountText) {
    amountText->text = std::to_string(targetAmount - count);
    if (amountText->GetObject().IsActiveInHierarchy()) Trigger(&amountText->GetObject(), "GoalAchieved");
  }
}

// Either outcome hides the number; false stands for a goal that was missed and shows the cross.
void GoalUiElement::SetCompletedTick(bool completed) {
  isCompleted = completed;
  if (amountText) amountText->GetObject().SetActive(false);
  if (completed) {
    if (tickImage) tickImage->SetActive(true);
    Trigger(image ? &image->GetObject() : nullptr, "GoalAchieved");
    Trigger(tickImage.Get(), "GoalAchieved");
  } else if (crossImage) {
    crossImage->SetActive(true);
  }
}

// The HUD.

void GameUi::SetLimitType(LimitType type) {
  if (!limitTitleText) return;
  limitTitleText->text = type == LimitType::Moves ? "MOVES" : "TIME";
  // A timed level sets its own font size; a moves level keeps the size the label already has.
  if (type == LimitType::Time && limitText) limitText->fontSize = 110;
}

void GameUi::SetLimit(int amount) {
  SetLimit(std::to_string(amount));
}

void GameUi::SetLimit(const std::string& amount) {
  if (limitText) limitText->text = amount;
}

// Without a label this gives the zero vector, which callers cannot tell from a real position
// there.
Engine::Vec3 GameUi::GetLimitTextPosition() const {
  return limitText ? limitText->GetObject().Position() : Engine::Vec3(0);
}

void GameUi::SetGoals(const std::vector<std::shared_ptr<Goal>>& goals, bool scaleImages) {
  for (const auto& element : goalUiElements) {
    if (element) Engine::Destroy(&element->GetObject());
  }
  goalUiElements.clear();
  // The old elements are already gone by now, so without a group or template the HUD simply has no
  // goals.
  if (!goalGroup || !goalTemplate) return;
  for (const auto& goal : goals) {
    // Score goals get no element, so positions in goalUiElements need not match those in goals.
    if (dynamic_cast<const ReachScoreGoal*>(goal.get())) continue;
    Engine::Ref<Engine::Object> made = Engine::Instantiate(*goalTemplate, goalGroup.Get());
    auto* element = made->GetComponent<GoalUiElement>();
    if (!element) continue;
    element->Fill(goal);
    goalUiElements.emplace_back(element);
  }
  // Counts the elements made, not the goals passed: three goals of which one is a score goal stay
  // at full size.
  if (scaleImages && goalUiElements.size() >= 3) {
    for (const auto& element : goalUiElements)
      element->GetObject().SetLocalScale({0.8f, 0.8f, 1});
  }
}

void GameUi::UpdateGoals(const GameState& state) {
  // Skipping loses nothing, because the next refresh reads the full totals; one has to follow once
  // the count is back at 0.
  if (dooberCount != 0) return;
  for (const auto& element : goalUiElements) {
    if (element) element->UpdateGoal(state);
  }
}

// The first matching element in display order wins, even if its goal is already complete. A piece
// that no goal wants gives null.
GoalUiElement* GameUi::GoalUiElementForTile(const Tile* tile) const {
  if (!tile) return nullptr;
  for (const auto& reference : goalUiElements) {
    GoalUiElement* element = reference.Get();
    if (!element) continue;
    const Goal* goal = element->currentGoal.get();
    if (const auto* candy = dynamic_cast<const Candy*>(tile)) {
      const auto* wanted = dynamic_cast<const CollectCandyGoal*>(goal);
      if (wanted && wanted->candyType == candy->color) return element;
    } else if (const auto* block = dynamic_cast<const SpecialBlock*>(tile)) {
      const auto* wanted = dynamic_cast<const CollectSpecialBlockGoal*>(goal);
      if (wanted && wanted->specialBlockType == block->type) return element;
      // Chocolate can serve two kinds of goal, so it is also checked against the one without an
      // amount.
      if (block->type == SpecialBlockType::Chocolate && dynamic_cast<const DestroyAllChocolateGoal*>(goal))
        return element;
    } else if (const auto* collectable = dynamic_cast<const Collectable*>(tile)) {
      const auto* wanted = dynamic_cast<const CollectCollectableGoal*>(goal);
      if (wanted && wanted->collectableType == collectable->type) return element;
    } else if (dynamic_cast<const CherryApple*>(tile)) {
      if (dynamic_cast<const CollectCherryAppleGoal*>(goal)) return element;
    } else if (dynamic_cast<const Cookie*>(tile)) {
      if (dynamic_cast<const CollectCookieGoal*>(goal)) return element;
    }
  }
  return nullptr;
}

void GameUi::SetTapToSkipTextActive(bool active) {
  if (tapToSkipText) tapToSkipText->SetActive(active);
}

bool GameUi::TapToSkipTextActive() const {
  return tapToSkipText && tapToSkipText->IsActiveSelf();
}

// Returns at once; the two routines run side by side over the same uiFadeTime.
void GameUi::FadeGameUI() {
  StartRoutine(FadeUi());
  StartRoutine(HideBoard());
}

Engine::Routine GameUi::FadeUi() {
  for (float fadeTime = 0; fadeTime < uiFadeTime; fadeTime += Engine::Time::DeltaTime()) {
    // Falls in a straight line from 1: at 0.1 of 0.5 seconds alpha is 0.8.
    if (uiFadeGroup) uiFadeGroup->alpha = 1 - fadeTime / uiFadeTime;
    co_await Engine::NextFrame{};
  }
  // The loop ends on the first frame at or past the full time without drawing it, so the last step
  // to 0 is made here.
  if (uiFadeGroup) uiFadeGroup->alpha = 0;
}

Engine::Routine GameUi::HideBoard() {
  // Waits out the fade so that the board does not vanish while the HUD is still visible.
  co_await Engine::Seconds{uiFadeTime};
  if (boardGroup) boardGroup->SetActive(false);
}

} // namespace Tessellary::Game::Common
