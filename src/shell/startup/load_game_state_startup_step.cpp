/*
 * Loads the player's progress, then lets a chain of events carry on: load complete, avatar
 * creation complete, story script ended. Each handler removes its own subscription before it does
 * its work, so it runs once for each time it was added. The step reports completion after the
 * first link, and the later ones still call into this object, so it has to outlive its own run.
 */
#include "shell/startup/load_game_state_startup_step.h"

#include "characters/avatars/avatar_manager.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "meta/player/player.h"
#include "shell/app_interface.h"
#include "shell/save/save_state_manager.h"
#include "story/story_player.h"

void LoadGameStateStartupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&,
                                                const Quillbrook::Util::Metadata&) {
  AppInterface& app = AppInterface::Instance();
  const Engine::Ref<Engine::Object> made = Engine::Instantiate(*SaveStateManagerTemplate, &app.GetObject());
  made->SetName("SaveStateManager");
  SaveStateManager* save = made->GetComponent<SaveStateManager>();
  if (!save) throw Engine::InvalidOperation("The save state's template has no SaveStateManager.");
  app.SaveStateManager = save;
  // Subscribed before LoadGame, since a load that finishes inside the call would otherwise go
  // unnoticed and the step would never complete.
  save->loadStateComplete.Add(this, &LoadGameStateStartupStep::OnLoadStateComplete);
  save->LoadGame();
}

void LoadGameStateStartupStep::OnLoadStateComplete() {
  AppInterface& app = AppInterface::Instance();
  app.SaveStateManager->loadStateComplete.Remove(this, &LoadGameStateStartupStep::OnLoadStateComplete);
  // Completes the step before the avatar creator is done, so the queue does not wait for the
  // player's input.
  _isAsyncExecutionCompleted = true;
  if (AvatarManager* avatars = app.avatarManager.Get()) {
    avatars->avatarCreationComplete.Add(this, &LoadGameStateStartupStep::OnAvatarCreationComplete);
  } else {
    // Without the creator nothing would ever start the story, and the town would stay hidden.
    Engine::Log::Error("There is no avatar manager; the story starts without the avatar creator.");
    OnAvatarCreationComplete();
  }
}

void LoadGameStateStartupStep::OnAvatarCreationComplete() {
  AppInterface& app = AppInterface::Instance();
  if (AvatarManager* avatars = app.avatarManager.Get())
    avatars->avatarCreationComplete.Remove(this, &LoadGameStateStartupStep::OnAvatarCreationComplete);
  // Added before PlayScript, so that a script ending within the call is still noticed. The handler
  // does not ask which script ended, so it serves both the onboarding story and "Exit".
  StoryPlayer::StoryScriptEndedEvent.Add(this, &LoadGameStateStartupStep::OnStoryScriptEnded);
  ::StoryPlayer* story = app.StoryPlayer.Get();
  if (!story) {
    Engine::Log::Error("There is no story player; the town opens without its story.");
    // No script will be started here, so the handler must not stay behind and react to some other
    // one.
    StoryPlayer::StoryScriptEndedEvent.Remove(this, &LoadGameStateStartupStep::OnStoryScriptEnded);
    return;
  }
  if (app.SaveStateManager->shouldShowOnboardingBehavior()) {
    (void)story->PlayScript(Player::instance->firstLaunchStory);
    Engine::Log::Info("Started onboarding story");
  } else {
    Engine::Log::Info("Interrupt onboarding story");
    (void)story->PlayScript("Exit");
  }
}

void LoadGameStateStartupStep::OnStoryScriptEnded() {
  StoryPlayer::StoryScriptEndedEvent.Remove(this, &LoadGameStateStartupStep::OnStoryScriptEnded);
  // The save manager is looked up again and may be gone by the time the story ends.
  if (SaveStateManager* save = AppInterface::Instance().SaveStateManager.Get()) save->FinishOnboarding();
  Engine::Log::Info("Finished onboarding story");
}
