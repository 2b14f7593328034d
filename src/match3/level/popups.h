/*
 * Declares the popups that a level shows from its goals at the start to its win or loss, with the
 * settings and shops between. Each extends the common popup, lists its template parts in Describe
 * and starts its work in OnStart. Some are also given data through a Set method, and two of those
 * keep what they are given for their button handlers. The goals and bonus popups close themselves
 * after a delay; others act on button presses.
 */
#pragma once

#include "engine/animation/animator.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/board/level.h"
#include "match3/level/level_widgets.h"
#include "match3/level/popup.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Tessellary::Game::Scenes {
// Declared without a definition, which is enough for the references and pointers in this header;
// popups.cpp includes the full types.
class GameScene;
} // namespace Tessellary::Game::Scenes

namespace Tessellary::Game::UI {
class BuyBoosterButton;
} // namespace Tessellary::Game::UI

// The popups of a level. Each is a template under "Popups/", opened by the level scene.

namespace Tessellary::Game::Popups {

/// The level's goals, shown at its start; closes itself and starts the level.
class LevelGoalsPopup : public Core::Popup {
public:
  // The registered names are strings, so renaming a member leaves its registered name as it was.
  // Extends links to the description of Popup, which holds the open and close calls.
  static void Describe(Engine::Type<LevelGoalsPopup>& type) {
    type.Extends<Core::Popup>()
        .Field("goalGroup", &LevelGoalsPopup::goalGroup)
        .Field("goalTemplate", &LevelGoalsPopup::goalTemplate)
        .Field("scoreGoalGroup", &LevelGoalsPopup::scoreGoalGroup)
        .Field("scoreGoalAmountText", &LevelGoalsPopup::scoreGoalAmountText)
        .Field("scoreGoalOnlyItem", &LevelGoalsPopup::scoreGoalOnlyItem)
        .Field("scoreGoalOnlyItemText", &LevelGoalsPopup::scoreGoalOnlyItemText);
  }

  // Seconds from OnStart until the popup closes. The level starts only after that, so a longer
  // delay also holds up play.
  static constexpr float autoKillDelay = 2.4f;

  // Adds elements to goalGroup without emptying it, so a second call would list the goals twice.
  void SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& goals);

  // Parent of the copies made from goalTemplate. With either unset no goal is listed, though a
  // score still shows.
  Engine::Ref<Engine::Object> goalGroup;
  Engine::Ref<Engine::Object> goalTemplate;
  // Used when the score is one goal among several, while scoreGoalOnlyItem serves when it is the
  // only one. The two are never shown together.
  Engine::Ref<Engine::Object> scoreGoalGroup;
  Engine::Ref<Engine::Label> scoreGoalAmountText;
  Engine::Ref<Engine::Object> scoreGoalOnlyItem;
  Engine::Ref<Engine::Label> scoreGoalOnlyItemText;

protected:
  // Calls Popup::OnStart first, as the other overrides here do: that call runs the onOpen list,
  // which would otherwise stay silent.
  void OnStart() override;

private:
  Engine::Routine AutoClose();
};

/// Offers extra moves or seconds for coins when the limit has run out.
class NoMovesOrTimePopup : public Core::Popup {
public:
  static void Describe(Engine::Type<NoMovesOrTimePopup>& type) {
    type.Extends<Core::Popup>()
        .Field("numCoinsText", &NoMovesOrTimePopup::numCoinsText)
        .Field("movesGroup", &NoMovesOrTimePopup::movesGroup)
        .Field("timeGroup", &NoMovesOrTimePopup::timeGroup)
        .Field("title1Text", &NoMovesOrTimePopup::title1Text)
        .Field("title2Text", &NoMovesOrTimePopup::title2Text)
        .Field("numExtraMovesText", &NoMovesOrTimePopup::numExtraMovesText)
        .Field("costText", &NoMovesOrTimePopup::costText)
        .Field("coinParticles", &NoMovesOrTimePopup::coinParticles)
        .Field("girl", &NoMovesOrTimePopup::girl)
        .Field("boy", &NoMovesOrTimePopup::boy)
        .Operation("OnPlayButtonPressed", &NoMovesOrTimePopup::OnPlayButtonPressed)
        .Operation("OnExitButtonPressed", &NoMovesOrTimePopup::OnExitButtonPressed);
  }

  // Chooses texts, group and price by the level's limit type, and keeps the scene that both button
  // handlers need.
  void SetGameScene(Scenes::GameScene& scene);
  // Takes the price, closes and lets the level go on. With too few coins it only plays a sound.
  void OnPlayButtonPressed();
  // Turns the offer down: closes and has the scene open the lose popup.
  void OnExitButtonPressed();

  // The balance when the popup started; later changes are not followed.
  Engine::Ref<Engine::Label> numCoinsText;
  // Hidden in time levels, as timeGroup is in the others, so a template can hold both and lose the
  // one that doesn't apply.
  Engine::Ref<Engine::Object> movesGroup;
  Engine::Ref<Engine::Object> timeGroup;
  Engine::Ref<Engine::Label> title1Text;
  Engine::Ref<Engine::Label> title2Text;
  // Filled only in levels without a time limit, as "+5" for five extra moves.
  Engine::Ref<Engine::Label> numExtraMovesText;
  Engine::Ref<Engine::Label> costText;
  Engine::Ref<Engine::Object> coinParticles;
  Engine::Ref<Engine::Object> girl;
  Engine::Ref<Engine::Object> boy;
  // Not listed in Describe, as it comes from SetGameScene. While it is empty the buttons still
  // close the popup, but no scene is told.
  Engine::Ref<Scenes::GameScene> gameScene;

protected:
  void OnStart() override;

private:
  bool IsTimeLevel() const;
};

/// The win: a star and the level's coins, then back to the town or on to the next level.
class RewardPopup : public Core::Popup {
public:
  static void Describe(Engine::Type<RewardPopup>& type) {
    type.Extends<Core::Popup>()
        .Field("character", &RewardPopup::character)
        .Field("tapToReturnText", &RewardPopup::tapToReturnText)
        .Field("nextButton", &RewardPopup::nextButton)
        .Field("rewardAnimator", &RewardPopup::rewardAnimator)
        .Field("vfxCurrency01", &RewardPopup::vfxCurrency01)
        .Field("vfxCurrency02", &RewardPopup::vfxCurrency02)
        .Field("starIcon", &RewardPopup::starIcon)
        .Field("coinIcon", &RewardPopup::coinIcon)
        .Field("starAmountText", &RewardPopup::starAmountText)
        .Field("coinAmountText", &RewardPopup::coinAmountText)
        .Operation("OnTapToReturnPressed", &RewardPopup::OnTapToReturnPressed)
        .Operation("OnNextButtonPressed", &RewardPopup::OnNextButtonPressed);
  }

  /// Shows what the win pays, beside the star and the coin icons.
  void SetRewards(int stars, int coins);
  // Hides the rewards and logs the press; it does not close the popup itself.
  void OnTapToReturnPressed();
  // Also calls the match manager's completion callback with both icons, though only in the host
  // mode and if a callback is set.
  void OnNextButtonPressed();

  Engine::Ref<Engine::Object> character;
  // Hidden at the start outside the host mode, together with nextButton.
  Engine::Ref<Engine::Object> tapToReturnText;
  Engine::Ref<Engine::Object> nextButton;
  // May be unset. Its "Reward screen_shown" flag turns the display on after a short wait and off
  // again in Hide.
  Engine::Ref<Engine::Animator> rewardAnimator;
  // Hide stops and clears this effect and vfxCurrency02.
  Engine::Ref<Engine::Object> vfxCurrency01;
  Engine::Ref<Engine::Object> vfxCurrency02;
  Engine::Ref<Engine::Object> starIcon;
  Engine::Ref<Engine::Object> coinIcon;
  Engine::Ref<Engine::Label> starAmountText;
  Engine::Ref<Engine::Label> coinAmountText;
  Engine::Ref<Scenes::GameScene> gameScene;

protected:
  void OnStart() override;

private:
  Engine::Routine ShowRewards();
  // Shared by both button handlers, so that the display ends in the same way whichever is pressed.
  void Hide();
};

/// The end of a lost level: its number, score and goals, done or not.
class EndGamePopup : public Core::Popup {
public:
  static void Describe(Engine::Type<EndGamePopup>& type) {
    type.Extends<Core::Popup>()
        .Field("levelText", &EndGamePopup::levelText)
        .Field("scoreText", &EndGamePopup::scoreText)
        .Field("goalGroup", &EndGamePopup::goalGroup)
        .Field("scoreOnlyReachedText", &EndGamePopup::scoreOnlyReachedText)
        .Field("girl", &EndGamePopup::girl)
        .Field("boy", &EndGamePopup::boy)
        .Operation("OnReplayButtonPressed", &EndGamePopup::OnReplayButtonPressed);
  }

  void SetLevel(int level);
  void SetScore(int score);
  /// Copies the HUD's goals, with a tick for each done and a cross for each open.
  void SetGoals(const Engine::Object& group);
  // Restarts the level if at least one life is left. At zero it asks for the lives shop and keeps
  // this popup open.
  void OnReplayButtonPressed();

  Engine::Ref<Engine::Label> levelText;
  Engine::Ref<Engine::Label> scoreText;
  // Receives the copies that SetGoals makes. Without it none are made, and scoreOnlyReachedText is
  // shown instead.
  Engine::Ref<Engine::Object> goalGroup;
  Engine::Ref<Engine::Object> scoreOnlyReachedText;
  Engine::Ref<Engine::Object> girl;
  Engine::Ref<Engine::Object> boy;

protected:
  void OnStart() override;
  void OnDestroy() override;
};

// Takes all its behaviour from EndGamePopup and adds none, but as a type of its own it can be
// described and opened by itself.
class LosePopup : public EndGamePopup {
public:
  static void Describe(Engine::Type<LosePopup>& type) { type.Extends<EndGamePopup>(); }
};

/// The level's settings: sound, music, and leaving the level.
class InGameSettingsPopup : public Core::Popup {
public:
  static void Describe(Engine::Type<InGameSettingsPopup>& type) {
    type.Extends<Core::Popup>()
        .Field("soundButton", &InGameSettingsPopup::soundButton)
        .Field("musicButton", &InGameSettingsPopup::musicButton)
        .Operation("OnSoundButtonPressed", &InGameSettingsPopup::OnSoundButtonPressed)
        .Operation("OnMusicButtonPressed", &InGameSettingsPopup::OnMusicButtonPressed)
        .Operation("OnExitButtonPressed", &InGameSettingsPopup::OnExitButtonPressed);
  }

  // The base answers false, so a popup that is valid for the back button has to say so itself.
  bool ValidForAndroidBackButton() const override { return true; }

  void OnSoundButtonPressed();
  void OnMusicButtonPressed();
  // Never takes a life itself: after a move it opens ExitGamePopup, which settles the cost, and
  // otherwise it leaves at once.
  void OnExitButtonPressed();

  // A SpriteSwapper among its children shows whether sound is on; musicButton works alike for
  // music. Without one the button still toggles.
  Engine::Ref<Core::AnimatedButton> soundButton;
  Engine::Ref<Core::AnimatedButton> musicButton;

protected:
  void OnStart() override;
};

/// Asks before leaving a level, and says whether leaving now costs a life: it does after a move, unless the attempt
/// has been won or has already cost its life.
class ExitGamePopup : public Core::Popup {
public:
  static void Describe(Engine::Type<ExitGamePopup>& type) {
    type.Extends<Core::Popup>()
        .Field("messageText", &ExitGamePopup::messageText)
        .Field("lifeCost", &ExitGamePopup::lifeCost)
        .Operation("OnExitButtonPressed", &ExitGamePopup::OnExitButtonPressed)
        .Operation("OnResumeButtonPressed", &ExitGamePopup::OnResumeButtonPressed);
  }

  bool ValidForAndroidBackButton() const override { return true; }

  // Takes a life if one is due, marks the attempt as charged and then leaves through the popup's
  // own transition.
  void OnExitButtonPressed();
  // Only logs and closes, so the attempt goes on with no life taken.
  void OnResumeButtonPressed();
  /// Whether leaving now takes a life.
  bool LeavingCostsALife() const;

  // Compared with the new sentence before each write, because the check runs on each frame.
  Engine::Ref<Engine::Label> messageText;
  /// The heart's minus one, shown only when leaving costs a life.
  Engine::Ref<Engine::Object> lifeCost;

protected:
  void OnStart() override;
  /// The board may settle the attempt while the question is open: the answer follows it.
  void OnFrame() override { ShowCost(); }

private:
  // OnStart calls it too, so the message is right before the first frame update.
  void ShowCost();
};

/// Shown while the board is dealt again because no move is left.
class RegenLevelPopup : public Core::Popup {
public:
  static void Describe(Engine::Type<RegenLevelPopup>& type) {
    type.Extends<Core::Popup>().Field("text", &RegenLevelPopup::text);
  }

  // Shows one, two and three dots in turn for as long as Animate runs.
  Engine::Ref<Engine::Label> text;

protected:
  void OnStart() override;

private:
  // Changes only the text; closing the popup is left to other code.
  Engine::Routine Animate();
};

/// Announces the end-of-level bonus; closes itself.
class SpecialCandiesAwardPopup : public Core::Popup {
public:
  static void Describe(Engine::Type<SpecialCandiesAwardPopup>& type) { type.Extends<Core::Popup>(); }

protected:
  void OnStart() override;

private:
  Engine::Routine AutoClose();
};

/// Sells a pack of one booster for coins.
class BuyBoostersPopup : public Core::Popup {
public:
  static void Describe(Engine::Type<BuyBoostersPopup>& type) {
    type.Extends<Core::Popup>()
        .Field("lollipopSprite", &BuyBoostersPopup::lollipopSprite)
        .Field("bombSprite", &BuyBoostersPopup::bombSprite)
        .Field("switchSprite", &BuyBoostersPopup::switchSprite)
        .Field("colorBombSprite", &BuyBoostersPopup::colorBombSprite)
        .Field("boosterNameText", &BuyBoostersPopup::boosterNameText)
        .Field("boosterDescriptionText", &BuyBoostersPopup::boosterDescriptionText)
        .Field("boosterImage", &BuyBoostersPopup::boosterImage)
        .Field("boosterAmountText", &BuyBoostersPopup::boosterAmountText)
        .Field("boosterCostText", &BuyBoostersPopup::boosterCostText)
        .Field("numCoinsText", &BuyBoostersPopup::numCoinsText)
        .Field("coinParticles", &BuyBoostersPopup::coinParticles)
        .Operation("OnBuyButtonPressed", &BuyBoostersPopup::OnBuyButtonPressed);
  }

  // Has to come before a purchase: without a stored button, OnBuyButtonPressed returns without
  // even closing.
  void SetBooster(UI::BuyBoosterButton& button);
  // Takes price and pack size from the configuration by tool type, never from the label texts.
  void OnBuyButtonPressed();

  // SetBooster puts one of these in boosterImage, chosen by the button's tool type.
  std::shared_ptr<const Engine::Sprite> lollipopSprite, bombSprite, switchSprite, colorBombSprite;
  Engine::Ref<Engine::Label> boosterNameText;
  Engine::Ref<Engine::Label> boosterDescriptionText;
  Engine::Ref<Engine::Image> boosterImage;
  Engine::Ref<Engine::Label> boosterAmountText;
  Engine::Ref<Engine::Label> boosterCostText;
  Engine::Ref<Engine::Label> numCoinsText;
  Engine::Ref<Engine::Object> coinParticles;
  // Supplies the tool type and receives the new count after a purchase. It is set by SetBooster
  // and not listed in Describe.
  Engine::Ref<UI::BuyBoosterButton> buyButton;

protected:
  void OnStart() override;
};

/// The lives: how many, the time to the next, and a refill for coins.
class BuyLivesPopup : public Core::Popup {
public:
  static void Describe(Engine::Type<BuyLivesPopup>& type) {
    type.Extends<Core::Popup>()
        .Field("lifeSprite", &BuyLivesPopup::lifeSprite)
        .Field("lifeImages", &BuyLivesPopup::lifeImages)
        .Field("refillCostText", &BuyLivesPopup::refillCostText)
        .Field("timeToNextLifeText", &BuyLivesPopup::timeToNextLifeText)
        .Field("lifeParticles", &BuyLivesPopup::lifeParticles)
        .Field("refillButton", &BuyLivesPopup::refillButton)
        .Field("refillButtonImage", &BuyLivesPopup::refillButtonImage)
        .Field("refillButtonDisabledSprite", &BuyLivesPopup::refillButtonDisabledSprite)
        .Operation("OnRefillButtonPressed", &BuyLivesPopup::OnRefillButtonPressed)
        .Operation("OnCloseButtonPressed", &BuyLivesPopup::OnCloseButtonPressed);
  }

  void OnRefillButtonPressed();
  void OnCloseButtonPressed();

  std::shared_ptr<const Engine::Sprite> lifeSprite;
  // Hearts in the order in which they fill. ShowLives uses at most the first five and accepts a
  // shorter list or unset entries.
  std::vector<Engine::Ref<Engine::Image>> lifeImages;
  Engine::Ref<Engine::Label> refillCostText;
  Engine::Ref<Engine::Label> timeToNextLifeText;
  Engine::Ref<Engine::Object> lifeParticles;
  // The object that carries the button components, which DisableRefill looks up on it; its picture
  // is set apart, through refillButtonImage.
  Engine::Ref<Engine::Object> refillButton;
  Engine::Ref<Engine::Image> refillButtonImage;
  std::shared_ptr<const Engine::Sprite> refillButtonDisabledSprite;
  // Set by the callback in EndGamePopup's replay handler. It decides only which events are logged,
  // not what is sold or at what price.
  bool openedPopupAfterFailingLevelAndRunningOutOfLives = false;

protected:
  void OnStart() override;
  // Ends the subscription that OnStart made with the lives system.
  void OnDestroy() override;

private:
  // Called by the lives system while the countdown runs, and once by OnStart for the first
  // display.
  void OnCountdownUpdated(std::chrono::seconds timeLeft, int lives);
  void OnCountdownFinished(int lives);
  void ShowLives(int lives);
  // Works one way: nothing in this class enables the button again, so it is called only when the
  // lives are full or have just been refilled.
  void DisableRefill();
};

} // namespace Tessellary::Game::Popups
