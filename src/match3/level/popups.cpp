/*
 * Fills the level's popups with data and turns their button presses into calls on the level scene,
 * the coins and lives systems and the event log. The helpers that reach for the match manager
 * answer with null, a default configuration or false when there is none. Press handlers return at
 * once on a closed popup, so a payment can't repeat while the closing animation runs. Where a
 * popup gives way to the scene, the handler takes hold of the scene first, closes the popup and
 * then tells the scene to go on.
 */
#include "match3/level/popups.h"

#include "engine/animation/animator.h"
#include "engine/core/format.h"
#include "engine/core/preferences.h"
#include "engine/render/particle_system.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/board/game_board.h"
#include "match3/level/booster_bar.h"
#include "match3/level/game_scene.h"
#include "match3/level/game_ui.h"
#include "match3/level/level_widgets.h"
#include "match3/session/coins_system.h"
#include "match3/session/currency_manager.h"
#include "match3/session/event_logger.h"
#include "match3/session/lives_system.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/session/puzzle_match_manager.h"
#include "match3/ui/sound_manager.h"

#include <algorithm>

namespace Tessellary::Game::Popups {

namespace {

using Common::CurrencyManager;
using Common::EventLogger;
using Common::PuzzleMatchManager;
using Event = EventLogger::Match3LoggingEvent;

int Coins() {
  return CurrencyManager::instance().GetCurrency(CurrencyManager::CurrencyType::Coins);
}

int Lives() {
  return CurrencyManager::instance().GetCurrency(CurrencyManager::CurrencyType::Lives);
}

const Common::GameConfiguration& Config() {
  // Static, so that the returned reference outlives the call. Without a manager, callers read this
  // default-constructed configuration.
  static const Common::GameConfiguration none;
  return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->gameConfig : none;
}

// Null without a manager, so callers test the result before they spend.
Common::CoinsSystem* CoinsSystem() {
  return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->coinsSystem.Get() : nullptr;
}

Common::LivesSystem* LivesSystem() {
  return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->livesSystem.Get() : nullptr;
}

/// "12,345".
std::string Grouped(int amount) {
  // The sign is kept out of the digits, where it would count as a place: -123456 is grouped as
  // 123,456 and gets its minus last.
  std::string digits = std::to_string(std::abs(amount));
  // Works from the right, so that an insertion never shifts a place still to come: 1234567 has
  // seven digits, gets commas at 4 and then at 1, and ends as 1,234,567. Up to three digits start
  // at 0 or below and stay as they are.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return amount < 0 ? "-" + digits : digits;
}

// An unset label is skipped, so a template may leave out a text without each caller testing for
// it.
void SetText(const Engine::Ref<Engine::Label>& label, const std::string& text) {
  if (label) label->text = text;
}

void Show(const Engine::Ref<Engine::Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void PlayParticles(const Engine::Ref<Engine::Object>& effect) {
  if (!effect) return;
  effect->SetActive(true);
  for (auto* particles : effect->GetComponentsInChildren<Engine::ParticleSystem>())
    particles->Play();
}

void StopParticles(const Engine::Ref<Engine::Object>& effect) {
  if (!effect) return;
  for (auto* particles : effect->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
    particles->Stop();
    particles->Clear();
  }
}

// Null when the popup has no parent or its parent is another kind of scene; each caller decides
// what that means for it.
Scenes::GameScene* LevelScene(const Core::Popup& popup) {
  return popup.parentScene ? dynamic_cast<Scenes::GameScene*>(popup.parentScene.Get()) : nullptr;
}

// A true answer also proves that the manager exists, so a caller may use the instance right after
// it.
bool HostMode() {
  return PuzzleMatchManager::instance && PuzzleMatchManager::instance->supergameModeEnabled;
}

// Does nothing unless the popup itself carries a SceneTransition.
void Leave(Core::Popup& popup) {
  if (auto* transition = popup.GetComponent<Core::SceneTransition>()) transition->PerformTransition();
}

} // namespace

// The level's goals.

void LevelGoalsPopup::SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& goals) {
  // A score goal gets no element in the list. The last one found is kept here and shown through
  // the fixed score items below.
  const Common::ReachScoreGoal* score = nullptr;
  for (const auto& goal : goals) {
    if (const auto* reach = dynamic_cast<const Common::ReachScoreGoal*>(goal.get())) {
      score = reach;
      continue;
    }
    if (!goalGroup || !goalTemplate) continue;
    Engine::Ref<Engine::Object> made = Engine::Instantiate(*goalTemplate, goalGroup.Get());
    if (auto* element = made->GetComponent<Common::GoalUiElement>()) element->Fill(goal);
  }
  // A lone goal of 5000 points puts "5000" in the standalone item; the same goal beside another
  // puts it in the group's text. Without a score goal both items are hidden.
  const bool only = score && goals.size() == 1;
  Show(scoreGoalOnlyItem, only);
  Show(scoreGoalGroup, score && !only);
  if (score) SetText(only ? scoreGoalOnlyItemText : scoreGoalAmountText, std::to_string(score->score));
}

void LevelGoalsPopup::OnStart() {
  Popup::OnStart();
  StartRoutine(AutoClose());
}

Engine::Routine LevelGoalsPopup::AutoClose() {
  co_await Engine::Seconds{autoKillDelay};
  // Fetched before Close, which can destroy the popup, so that nothing of the popup is needed to
  // start the level.
  Scenes::GameScene* scene = LevelScene(*this);
  Close();
  if (scene) scene->StartGame();
}

// Out of moves or time.

bool NoMovesOrTimePopup::IsTimeLevel() const {
  // Without a scene the answer is false, and texts and price fall to the moves variant.
  return gameScene && gameScene->level.limitType == Common::LimitType::Time;
}

void NoMovesOrTimePopup::OnStart() {
  Popup::OnStart();
  SetText(numCoinsText, Grouped(Coins()));
  Show(girl, false);
}

void NoMovesOrTimePopup::SetGameScene(Scenes::GameScene& scene) {
  // Comes first, since IsTimeLevel reads the limit type through it.
  gameScene = &scene;
  const Common::GameConfiguration& config = Config();
  if (IsTimeLevel()) {
    Show(movesGroup, false);
    SetText(title1Text, "Out of time!");
    SetText(title2Text, Engine::Format("Add +{0} extra seconds to continue.", config.numExtraTime));
    SetText(costText, std::to_string(config.extraTimeCost));
  } else {
    Show(timeGroup, false);
    SetText(title1Text, "Out of moves!");
    SetText(title2Text, Engine::Format("Add +{0} extra moves to continue.", config.numExtraMoves));
    SetText(costText, std::to_string(config.extraMovesCost));
    SetText(numExtraMovesText, Engine::Format("+{0}", config.numExtraMoves));
  }
}

void NoMovesOrTimePopup::OnPlayButtonPressed() {
  if (IsClosed()) return;
  const Common::GameConfiguration& config = Config();
  // Chosen by the same test as the label in SetGameScene, so the price charged comes from the
  // field that was shown.
  const int price = IsTimeLevel() ? config.extraTimeCost : config.extraMovesCost;
  // At a price of 100, 100 coins are enough and 99 are not. On refusal the popup stays open and
  // nothing is spent.
  if (Coins() < price || !CoinsSystem()) {
    Core::SoundManager::Play("Button", 1);
    return;
  }
  CoinsSystem()->SpendCoins(price);
  PlayParticles(coinParticles);
  Core::SoundManager::Play("CoinsPopButton", 1);
  if (!IsTimeLevel()) EventLogger::Log(Event::OutOfMovesContinue);
  // A reference apart from the popup, so that the scene can still be tested and called once Close
  // has run.
  Engine::Ref<Scenes::GameScene> scene = gameScene;
  Close();
  if (scene) scene->Continue();
}

void NoMovesOrTimePopup::OnExitButtonPressed() {
  if (IsClosed()) return;
  EventLogger::Log(Event::OutOfMovesX);
  Engine::Ref<Scenes::GameScene> scene = gameScene;
  // Closed first, so that the scene hears of this popup's end before it is asked to open the next
  // one.
  Close();
  if (scene) scene->OpenLosePopup();
}

// The win.

void RewardPopup::OnStart() {
  Popup::OnStart();
  // In the host mode both prompts stay as the template has them.
  if (!HostMode()) {
    Show(tapToReturnText, false);
    Show(nextButton, false);
  }
  StartRoutine(ShowRewards());
}

// Raises the rewards event first and the animator's flag 0.35 seconds later. Hide lowers the same
// flag, so the name has to match in both places.
Engine::Routine RewardPopup::ShowRewards() {
  PuzzleCharacter::PuzzleCharacterManager::Raise(PuzzleCharacter::EventNames::Rewards);
  co_await Engine::Seconds{0.35f};
  if (rewardAnimator) rewardAnimator->SetBool("Reward screen_shown", true);
}

// Ends the display of the rewards but not the popup, which isn't closed here.
void RewardPopup::Hide() {
  if (rewardAnimator) rewardAnimator->SetBool("Reward screen_shown", false);
  StopParticles(vfxCurrency01);
  StopParticles(vfxCurrency02);
}

void RewardPopup::SetRewards(int stars, int coins) {
  SetText(starAmountText, "+" + std::to_string(stars));
  SetText(coinAmountText, "+" + std::to_string(coins));
}

void RewardPopup::OnTapToReturnPressed() {
  if (IsClosed()) return;
  Hide();
  EventLogger::Log(Event::TapToReturnButton);
}

void RewardPopup::OnNextButtonPressed() {
  if (IsClosed()) return;
  Hide();
  EventLogger::Log(Event::NextPuzzleButton);
  // HostMode comes first because it covers a missing manager; the callback has its own test since
  // it may be unset.
  if (HostMode() && PuzzleMatchManager::instance->CompleteRewardScreenCallback)
    PuzzleMatchManager::instance->CompleteRewardScreenCallback(starIcon.Get(), coinIcon.Get(), false);
}

// The end of a lost level.

void EndGamePopup::OnStart() {
  Popup::OnStart();
  Show(boy, false);
  Show(girl, false);
}

// Stopping the sound on destruction covers each way the popup can end, by replay or otherwise.
void EndGamePopup::OnDestroy() {
  if (auto* sound = GetComponent<Core::PlaySound>()) sound->Stop("Rain");
}

void EndGamePopup::SetLevel(int level) {
  SetText(levelText, "Level " + std::to_string(level));
}

void EndGamePopup::SetScore(int score) {
  SetText(scoreText, std::to_string(score));
}

// Builds the list from the elements of the given group rather than from the goals, so the ticks
// repeat what that group has marked at this moment.
void EndGamePopup::SetGoals(const Engine::Object& group) {
  int copied = 0;
  for (const auto& child : group.Children()) {
    const auto* element = child->GetComponent<Common::GoalUiElement>();
    if (!element || !goalGroup) continue;
    Engine::Ref<Engine::Object> made = Engine::Instantiate(*child, goalGroup.Get());
    // Gives the copy a scale of one, whatever scale the original has in its own group.
    made->SetLocalScale(Engine::Vec3(1));
    if (auto* copy = made->GetComponent<Common::GoalUiElement>()) copy->SetCompletedTick(element->isCompleted);
    ++copied;
  }
  // A group without goal elements yields no copies, and this text then stands in for the empty
  // list.
  Show(scoreOnlyReachedText, copied == 0);
}

void EndGamePopup::OnReplayButtonPressed() {
  if (IsClosed()) return;
  Scenes::GameScene* scene = LevelScene(*this);
  if (!scene) return;
  // One life is enough to try again. With none left this popup isn't closed, and the offer of
  // lives is opened instead.
  if (Lives() >= 1) {
    Engine::Ref<Scenes::GameScene> level = scene;
    Close();
    if (level) level->RestartGame();
    return;
  }
  if (!PuzzleMatchManager::instance) return;
  // The callback marks the shop as reached from a lost level, which makes its refill and close
  // handlers log their events. A popup of another type is left unmarked.
  PuzzleMatchManager::instance->OpenBuyLivesPopUp(*scene, [](Core::Popup& popup) {
    EventLogger::Log(Event::OutOfHearts);
    if (auto* lives = dynamic_cast<BuyLivesPopup*>(&popup))
      lives->openedPopupAfterFailingLevelAndRunningOutOfLives = true;
  });
}

// Settings.

void InGameSettingsPopup::OnStart() {
  Popup::OnStart();
  // The picture is set from the sound manager's current state, so that it is right before the
  // first press.
  if (soundButton) {
    if (auto* swapper = soundButton->GetObject().GetComponentInChildren<Core::SpriteSwapper>())
      swapper->SetEnabled(Core::SoundManager::IsSoundEnabled());
  }
  if (musicButton) {
    if (auto* swapper = musicButton->GetObject().GetComponentInChildren<Core::SpriteSwapper>())
      swapper->SetEnabled(Core::SoundManager::IsMusicEnabled());
  }
  // The settings button moves to the object named "Canvas", last among its children, and
  // OnExitButtonPressed moves it back. Both are found by name, so renaming either in the scene
  // stops the move.
  Engine::Object* button = Engine::FindObject("SettingsButton");
  Engine::Object* canvasObject = Engine::FindObject("Canvas");
  if (button && canvasObject) {
    button->SetParent(canvasObject, true);
    button->SetAsLastSibling();
  }
}

void InGameSettingsPopup::OnSoundButtonPressed() {
  if (IsClosed()) return;
  if (Core::SoundManager::instance) Core::SoundManager::instance->ToggleSound();
  // Read after the toggle, so that the event names the state now in force.
  EventLogger::Log(Core::SoundManager::IsSoundEnabled() ? Event::SettingsSoundOn : Event::SettingsSoundOff);
}

void InGameSettingsPopup::OnMusicButtonPressed() {
  if (IsClosed()) return;
  if (Core::SoundManager::instance) Core::SoundManager::instance->ToggleMusic();
  EventLogger::Log(Core::SoundManager::IsMusicEnabled() ? Event::SettingsMusicOn : Event::SettingsMusicOff);
}

void InGameSettingsPopup::OnExitButtonPressed() {
  if (IsClosed()) return;
  Engine::Object* button = Engine::FindObject("SettingsButton");
  Engine::Object* hud = Engine::FindObject("GameUICanvas");
  // Undoes the move made in OnStart, provided both objects are found.
  if (button && hud) {
    button->SetParent(hud, true);
    button->SetAsLastSibling();
  }
  // Held apart from the popup, which is about to close: the scene is still needed to open the
  // question.
  Engine::Ref<Core::BaseScene> parent = parentScene;
  if (parent) parent->CloseCurrentPopup();
  Scenes::GameScene* scene = parent ? dynamic_cast<Scenes::GameScene*>(parent.Get()) : nullptr;
  // After a move, leaving needs a confirmation. With no move made, or no board to ask, the level
  // is left at once.
  if (scene && scene->gameBoard && scene->gameBoard->madeMove) {
    scene->OpenPopup<ExitGamePopup>(
        "Popups/ExitGamePopup", [](ExitGamePopup&) { EventLogger::Log(Event::ConfirmQuit); }, true, 220, false, 0.2f);
    return;
  }
  EventLogger::Log(Event::Quit);
  Leave(*this);
}

// Leaving the level, which costs a life only while an attempt with a move is open.

bool ExitGamePopup::LeavingCostsALife() const {
  // The back key opens this popup before any move too; leaving then is free, as from the settings.
  const Scenes::GameScene* scene = LevelScene(*this);
  // With no level scene to ask, leaving is taken to cost a life.
  return !scene || scene->LeavingCostsALife();
}

void ExitGamePopup::OnStart() {
  Popup::OnStart();
  ShowCost();
}

// Runs at the start and again on each frame, so it writes only what differs from what is already
// shown.
void ExitGamePopup::ShowCost() {
  const bool costs = LeavingCostsALife();
  const char* message = costs ? "You will lose a life." : "You will not lose a life.";
  if (messageText && messageText->text != message) messageText->text = message;
  if (lifeCost && lifeCost->IsActiveSelf() != costs) lifeCost->SetActive(costs);
}

void ExitGamePopup::OnExitButtonPressed() {
  if (IsClosed()) return;
  EventLogger::Log(Event::Quit);
  Scenes::GameScene* scene = LevelScene(*this);
  // Asked once, before the charge, since marking the life as charged can change the answer: both
  // steps below have to act on the same one.
  const bool charge = LeavingCostsALife();
  if (Common::LivesSystem* lives = LivesSystem(); lives && charge) lives->RemoveLife();
  if (scene && charge) scene->MarkLifeCharged();
  Leave(*this);
}

void ExitGamePopup::OnResumeButtonPressed() {
  if (IsClosed()) return;
  EventLogger::Log(Event::ConfirmQuitReturn);
  Close();
}

// A new deal.

void RegenLevelPopup::OnStart() {
  Popup::OnStart();
  StartRoutine(Animate());
}

// A round takes 3 x 0.4 = 1.2 seconds, so the hundred rounds last 120 seconds, after which the
// text rests on three dots. The routine doesn't close the popup; other code has to.
Engine::Routine RegenLevelPopup::Animate() {
  static const char* const frames[] = {"Regenerating level.", "Regenerating level..", "Regenerating level..."};
  for (int round = 0; round < 100; ++round) {
    for (const char* frame : frames) {
      SetText(text, frame);
      co_await Engine::Seconds{0.4f};
    }
  }
}

// The bonus.

void SpecialCandiesAwardPopup::OnStart() {
  Popup::OnStart();
  StartRoutine(AutoClose());
}

// The guard in Close covers a popup that was already closed within these 1.5 seconds.
Engine::Routine SpecialCandiesAwardPopup::AutoClose() {
  co_await Engine::Seconds{1.5f};
  Close();
}

// The booster shop.

void BuyBoostersPopup::OnStart() {
  Popup::OnStart();
  SetText(numCoinsText, Grouped(Coins()));
}

void BuyBoostersPopup::SetBooster(UI::BuyBoosterButton& button) {
  // Remembered for the purchase, which reads the tool type from the button again instead of from
  // the labels filled below.
  buyButton = &button;
  struct Offer {
    std::shared_ptr<const Engine::Sprite> sprite;
    const char* name;
    const char* description;
  };
  // The lambda lets the switch return a whole offer at once, so that picture, name and description
  // can't be mixed between tools.
  const Offer offer = [&]() -> Offer {
    switch (button.toolType) {
    case Common::ToolType::Lollipop:
      return {lollipopSprite, "Lollipop", "Destroy one candy of your choice on the board."};
    case Common::ToolType::Bomb: return {bombSprite, "Bomb", "Destroy all the adjacent candies."};
    case Common::ToolType::Switch: return {switchSprite, "Switch", "Switch two candies."};
    case Common::ToolType::ColorBomb:
      return {colorBombSprite, "Color bomb", "Destroy all the candies of the same random color."};
    }
    return {};
  }();
  if (boosterImage) boosterImage->sprite = offer.sprite;
  SetText(boosterNameText, offer.name);
  SetText(boosterDescriptionText, offer.description);
  SetText(boosterAmountText, std::to_string(Config().ingameBoosterAmount.Get(button.toolType)));
  SetText(boosterCostText, std::to_string(Config().ingameBoosterCost.Get(button.toolType)));
}

void BuyBoostersPopup::OnBuyButtonPressed() {
  // Without an earlier SetBooster there is nothing to sell, and the press is ignored.
  if (IsClosed() || !buyButton) return;
  const Common::ToolType tool = buyButton->toolType;
  const std::string key = UI::BuyBoosterButton::CountKey(tool);
  const int count = Engine::Preferences::GetInt(key);
  Scenes::GameScene* scene = LevelScene(*this);
  // Closes whatever follows, so a press ends the shop even when the coins fall short.
  Close();
  if (!scene) return;
  const int price = Config().ingameBoosterCost.Get(tool);
  if (price > Coins() || !CoinsSystem()) {
    Core::SoundManager::Play("Button", 1);
    return;
  }
  CoinsSystem()->SpendCoins(price);
  PlayParticles(coinParticles);
  Core::SoundManager::Play("CoinsPopButton", 1);
  // With 2 in stock and a pack of 3, 5 is stored and handed to the button as well, so that the
  // saved count and the one shown agree.
  const int bought = count + Config().ingameBoosterAmount.Get(tool);
  Engine::Preferences::SetInt(key, bought);
  buyButton->UpdateAmount(bought);
  // Indexed by the tool's numeric value: the entries have to follow the order of ToolType, and a
  // new tool needs an entry here.
  static const Event logged[] = {Event::BuyLollipopToolContinue, Event::BuyUniversalBombToolContinue,
                                 Event::BuySwitchToolContinue, Event::BuyColorBombToolContinue};
  EventLogger::Log(logged[static_cast<int>(tool)]);
}

// Lives.

void BuyLivesPopup::OnStart() {
  Popup::OnStart();
  if (Common::LivesSystem* lives = LivesSystem()) {
    // Subscribed under this pointer, which OnDestroy gives back. The two have to stay paired, or
    // the lives system could call a popup that is gone.
    lives->Subscribe(this, &BuyLivesPopup::OnCountdownUpdated, &BuyLivesPopup::OnCountdownFinished);
    // Shows the time left at once instead of waiting for the next update.
    if (lives->runningCountdown)
      OnCountdownUpdated(lives->timeSpan, Lives());
    else
      SetText(timeToNextLifeText, "Full");
  }
  if (Lives() >= Config().maxLives) DisableRefill();
  ShowLives(Lives());
  SetText(refillCostText, std::to_string(Config().livesRefillCost));
}

void BuyLivesPopup::OnDestroy() {
  if (Common::LivesSystem* lives = LivesSystem()) lives->Unsubscribe(this);
}

void BuyLivesPopup::ShowLives(int lives) {
  // The count is held to 0 to 5 here and to the number of images below. Seven lives fill five
  // images; three fill indices 0 to 2 and leave the others as they are.
  const size_t shown = static_cast<size_t>(std::clamp(lives, 0, 5));
  for (size_t index = 0; index < std::min(shown, lifeImages.size()); ++index) {
    if (lifeImages[index]) lifeImages[index]->sprite = lifeSprite;
  }
}

void BuyLivesPopup::DisableRefill() {
  if (refillButtonImage) refillButtonImage->sprite = refillButtonDisabledSprite;
  if (!refillButton) return;
  // The object may carry either kind of button or both, so each is looked up and shut off by
  // itself.
  if (auto* button = refillButton->GetComponent<Core::AnimatedButton>()) button->interactable = false;
  if (auto* button = refillButton->GetComponent<Engine::Button>()) button->interactable = false;
}

void BuyLivesPopup::OnCountdownUpdated(std::chrono::seconds timeLeft, int lives) {
  // 125 seconds give 2 whole minutes and a rest of 5, shown as 02:05.
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(timeLeft).count() % 60;
  const auto seconds = timeLeft.count() % 60;
  SetText(timeToNextLifeText, Engine::Format("{0:02}:{1:02}", minutes, seconds));
  ShowLives(lives);
}

void BuyLivesPopup::OnCountdownFinished(int lives) {
  SetText(timeToNextLifeText, "Full");
  ShowLives(lives);
  // Lives that fill while the popup is open, on return from the background say, leave nothing to buy.
  if (lives >= Config().maxLives) DisableRefill();
}

void BuyLivesPopup::OnRefillButtonPressed() {
  if (IsClosed()) return;
  Common::LivesSystem* lives = LivesSystem();
  // Tested on each press as well, since coins and lives can change after OnStart has set up the
  // button.
  if (Coins() < Config().livesRefillCost || !lives || Lives() >= Config().maxLives) {
    Core::SoundManager::Play("Button", 1);
    return;
  }
  if (openedPopupAfterFailingLevelAndRunningOutOfLives) EventLogger::Log(Event::OutOfHeartsBuy);
  lives->RefillLives();
  PlayParticles(lifeParticles);
  Core::SoundManager::Play("BuyPopButton", 1);
  // The popup stays open after a refill, so the button has to be shut off and the hearts redrawn
  // here.
  DisableRefill();
  ShowLives(Lives());
}

void BuyLivesPopup::OnCloseButtonPressed() {
  if (IsClosed()) return;
  if (openedPopupAfterFailingLevelAndRunningOutOfLives) EventLogger::Log(Event::OutOfHeartsX);
  Close();
}

} // namespace Tessellary::Game::Popups
