/*
 * Keeps the tutorials by name and brings their states into line with the player's completed list.
 * Tutorials enter themselves as they start, and Reload then sets their states on creation, after
 * each load it hears of, and on the first TakeSaveState if no load was heard before.
 */
#include "meta/tutorial/tutorial_manager.h"

#include "meta/player/player.h"
#include "meta/tutorial/tutorial.h"
#include "shell/save/save_state_manager.h"

#include <algorithm>

void QB_TutorialManager::OnCreate() {
  tutorialsByName.clear();
  Reload();
  StartRoutine(FollowSaveState());
}

Engine::Routine QB_TutorialManager::FollowSaveState() {
  // The save state manager may not exist yet. A load that completes before the subscription goes
  // unheard here, and TakeSaveState makes up for it.
  co_await Engine::Until{[] { return SaveStateManager::instance.Get() != nullptr; }};
  SaveStateManager::instance->loadStateComplete.Add(this, &QB_TutorialManager::SaveStateLoaded);
}

void QB_TutorialManager::SaveStateLoaded() {
  _tookSaveState = true;
  Reload();
}

void QB_TutorialManager::TakeSaveState() {
  // A tutorial that started before the file was read took its state from a player who had completed nothing.
  if (!_tookSaveState) SaveStateLoaded();
}

bool QB_TutorialManager::DoesTutorialExist(const std::string& tutorialName) const {
  const auto found = tutorialsByName.find(tutorialName);
  // An entry whose tutorial is gone counts as absent, which frees the name.
  return found != tutorialsByName.end() && found->second;
}

void QB_TutorialManager::SetTutorial(const std::string& tutorialName, Tutorial& tutorial) {
  tutorialsByName[tutorialName] = &tutorial;
}

void QB_TutorialManager::Reload() {
  EndAll();
  // Read after EndAll, because ending a tutorial's last step adds its name to this list.
  const std::vector<std::string> completed =
      Player::instance ? Player::instance->CompletedTutorials : std::vector<std::string>();
  for (const auto& [name, tutorial] : tutorialsByName) {
    if (!tutorial) continue;
    tutorial->State = std::ranges::find(completed, name) != completed.end() ? Tutorial::TutorialState::Completed
                                                                            : Tutorial::TutorialState::Available;
  }
}

void QB_TutorialManager::EndAll() {
  for (const auto& [name, tutorial] : tutorialsByName) {
    if (!tutorial || tutorial->State != Tutorial::TutorialState::Active) continue;
    if (TutorialStep* step = tutorial->CurrentStep()) step->End();
  }
}
