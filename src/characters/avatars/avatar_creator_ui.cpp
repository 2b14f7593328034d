/*
 * Runs the pages on which a new player picks a look, one step at a time, and hands the picks to
 * the avatar manager. Start-up waits for the loading screen to go, then either shows the first
 * step, skips with default looks, or reports completion for a returning player. Steps are counted
 * from 0 but choices from 1, which the indexing throughout depends on. The carousel animates
 * between choices and calls back into ChangeChoice; both ways out, NextStep and SkipPressed, end
 * in Finish and then Finished.
 */
#include "characters/avatars/avatar_creator_ui.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/ui/unload_pictures.h"
#include "services/analytics/data_logging_manager.h"
#include "shell/app_interface.h"
#include "shell/loading/fade_manager.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/save/save_state_manager.h"

#include <algorithm>

// AvatarCarousel

void AvatarCarousel::Initialize(AvatarCreatorUI& ui) {
  avUI = &ui;
}

void AvatarCarousel::MoveCarousel(std::string direction) {
  if (!anim || !avUI) return;
  // The flags are checked besides the state because the animator may still be in Standby just
  // after a flag is set. Without that, a second quick tap would change the choice twice during one
  // slide.
  if (!anim->IsInState("Standby") || anim->GetBool("Left") || anim->GetBool("Right")) return;
  anim->SetBool(direction, true);
  lastDir = direction;
  avUI->ChangeChoice(direction == "Left" ? -1 : 1);
}

void AvatarCarousel::UpdateSprites(std::shared_ptr<const Engine::Sprite> l, std::shared_ptr<const Engine::Sprite> m,
                                   std::shared_ptr<const Engine::Sprite> r, float imageSize) {
  const Engine::Vec3 scale(imageSize, imageSize, imageSize);
  for (auto [image, sprite] : {std::pair{left.Get(), l}, std::pair{mid.Get(), m}, std::pair{right.Get(), r}}) {
    if (!image) continue;
    image->sprite = std::move(sprite);
    image->GetObject().SetLocalScale(scale);
  }
}

void AvatarCarousel::SlideFinished() {
  if (!mid) return;
  const Engine::Image* from = lastDir == "Left" ? left.Get() : right.Get();
  // The middle picture takes over the one that slid in, so it shows the new choice once the
  // carousel is back at rest. The side pictures stay as they are until the next ChangeChoice.
  if (from) mid->sprite = from->sprite;
}

void AvatarCarousel::ResetBools() {
  // MoveCarousel refuses every move until both flags are cleared here.
  if (!anim) return;
  anim->SetBool("Left", false);
  anim->SetBool("Right", false);
}

// AvatarCreatorUI

void AvatarCreatorUI::OnCreate() {
  LoadingScreenManager::OnLoadingScreenDismissed.Add(this, &AvatarCreatorUI::WaitForStartUp);
}

AvatarManager* AvatarCreatorUI::Manager() const {
  AppInterface* app = AppInterface::TryInstance();
  return app ? app->avatarManager.Get() : nullptr;
}

void AvatarCreatorUI::WaitForStartUp() {
  // Unsubscribing first makes this run once, however often a loading screen is dismissed later.
  LoadingScreenManager::OnLoadingScreenDismissed.Remove(this, &AvatarCreatorUI::WaitForStartUp);
  AvatarManager* manager = Manager();
  if (!manager) {
    Engine::Log::Error("The avatar creator has no avatar manager to save the player's looks to.");
    return;
  }
  if (SaveStateManager* save = SaveStateManager::instance.Get(); save && save->hasFinishedAvatarSelection) {
    // A returning player never sees it: its backdrop, decoded as the scene loaded, is let go of.
    if (AvatarUI) Engine::UnloadPictures(*AvatarUI);
    manager->CallComplete();
    return;
  }
  if (!manager->useAvatarCreator) {
    SkipPressed();
    return;
  }
  // Checked before anything is shown, so faulty content leads to default looks and not to a broken
  // page.
  if (const std::string problem = manager->CheckContent(); !problem.empty()) {
    Engine::Log::Error("The avatar creator cannot be shown, so every look takes its default: {0}.", problem);
    SkipPressed();
    return;
  }
  if (AvatarUI) AvatarUI->SetActive(true);
  if (carouselDotRef && carouselDots.empty()) {
    for (int dot = 0; dot < AvatarCreatorStep::MaxChoices; ++dot)
      carouselDots.push_back(Engine::Instantiate(*carouselDotRef, carouselDotRef->Parent()));
  }
  ShowStep(0);
  if (avatarCarousel) avatarCarousel->Initialize(*this);
  RecordAvatarCreatorFunnelStep("start");
  if (FadeManager* fade = FadeManager::Instance.Get()) fade->ToggleFade(false, false);
}

void AvatarCreatorUI::ShowStep(int index) {
  // Needs a manager, which callers have already checked for, and a valid index, since at() throws
  // otherwise.
  AvatarManager& manager = *Manager();
  currentStepInt = index;
  currentStep = manager.avatarCreationSteps.at(index);
  // A page opens on the first choice; the step's default choice is used only when skipping.
  currentChoice = 1;
  SetSprites();
  UpdateCounterText();
  UpdateBodyText();
  SetDots();
}

void AvatarCreatorUI::SetSprites() {
  if (!currentStep || !avatarCarousel) return;
  const int count = ChoiceCount();
  // With no choices the clamp below would have its bounds reversed and the lookup would throw.
  if (count == 0) return;
  const auto look = [&](int number) { return currentStep->avatarChoices.at(number - 1); };
  const int n = std::clamp(currentChoice, 1, count);
  // The neighbours wrap around. With four choices, choice 1 shows 4, 1, 2 and choice 4 shows 3, 4,
  // 1.
  avatarCarousel->UpdateSprites(look(n < 2 ? count : n - 1), look(n), look(n >= count ? 1 : n + 1),
                                currentStep->imageScale);
}

void AvatarCreatorUI::ChangeChoice(int direction) {
  // Done before the choice changes, so the slide starts from the old choice with the new one
  // waiting at its side. Going right from 4 of 4 lays out 3, 4, 1, then the counter reads 1/4.
  SetSprites();
  const int count = ChoiceCount();
  currentChoice += direction;
  if (currentChoice > count) currentChoice = 1;
  if (currentChoice <= 0) currentChoice = count;
  UpdateCounterText();
  SetDots();
}

void AvatarCreatorUI::UpdateCounterText() {
  if (counterText) counterText->text = Engine::Format("{0}/{1}", currentChoice, ChoiceCount());
}

void AvatarCreatorUI::UpdateBodyText() {
  if (bodyText && currentStep) bodyText->text = currentStep->avatarChoiceText;
}

void AvatarCreatorUI::SetDots() {
  const int count = ChoiceCount();
  for (size_t index = 0; index < carouselDots.size(); ++index) {
    Engine::Object* dot = carouselDots[index].Get();
    if (!dot) continue;
    // There are MaxChoices dots for every step, and those beyond this step's choices are hidden.
    dot->SetActive(static_cast<int>(index) < count);
    if (auto* image = dot->GetComponent<Engine::Image>()) {
      image->color = static_cast<int>(index) == currentChoice - 1 ? carouselDotSelectedColor : carouselDotNormalColor;
    }
  }
}

bool AvatarCreatorUI::SaveChoice() {
  AvatarManager* manager = Manager();
  return manager && manager->SaveChoice(currentStepInt, currentChoice);
}

void AvatarCreatorUI::NextStep() {
  // Once the last page is confirmed, further taps save nothing more.
  if (_finishing || !currentStep) return;
  // A choice that is not saved leaves the player on the same page.
  if (!SaveChoice()) return;
  // Recorded before ShowStep overwrites the step and choice; the first page's second look gives
  // "avatarcreator_step0_choice2".
  RecordAvatarCreatorFunnelStep(Engine::Format("step{0}_choice{1}", currentStepInt, currentChoice));
  if (currentStepInt + 1 >= static_cast<int>(Manager()->avatarCreationSteps.size())) {
    Finish();
  } else {
    ShowStep(currentStepInt + 1);
  }
}

void AvatarCreatorUI::SkipPressed() {
  if (_finishing) return;
  AvatarManager* manager = Manager();
  if (!manager) return;
  RecordAvatarCreatorFunnelStep("skipped");
  // Starts at the current step, so confirmed ones keep their choice: skipping at index 1 of three
  // sets defaults for 1 and 2 only.
  for (int index = currentStepInt; index < static_cast<int>(manager->avatarCreationSteps.size()); ++index) {
    currentStepInt = index;
    currentStep = manager->avatarCreationSteps[index];
    currentChoice = currentStep->defaultAvatarChoice;
    SaveChoice();
  }
  Finish();
}

void AvatarCreatorUI::Finish() {
  _finishing = true;
  AvatarManager& manager = *Manager();
  // Subscribed before saving, so that a completion raised during SaveChoices itself is also heard.
  manager.avatarCreationComplete.Add(this, &AvatarCreatorUI::Finished);
  manager.SaveChoices();
}

void AvatarCreatorUI::Finished() {
  if (AvatarManager* manager = Manager()) manager->avatarCreationComplete.Remove(this, &AvatarCreatorUI::Finished);
  RecordAvatarCreatorFunnelStep("finished");
  if (AvatarUI) AvatarUI->SetActive(false);
}

void AvatarCreatorUI::RecordAvatarCreatorFunnelStep(std::string_view eventName) {
  AppInterface* app = AppInterface::TryInstance();
  if (app && app->DataLoggingManager)
    app->DataLoggingManager->RecordFunnelStepEvent("avatarcreator_" + std::string(eventName));
}
