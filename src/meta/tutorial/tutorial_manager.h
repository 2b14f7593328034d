#pragma once

#include "engine/scene/type.h"

#include <map>
#include <string>

class Tutorial;

/// The registry of the town tutorials by name. Its template holds the tutorials and their overlay; once the save file
/// has been read it takes every tutorial's completed state from the player again.
class QB_TutorialManager : public Engine::Component {
public:
  static void Describe(Engine::Type<QB_TutorialManager>&) {}

  bool DoesTutorialExist(const std::string& tutorialName) const;
  /// Adds the tutorial, or replaces the one of that name.
  void SetTutorial(const std::string& tutorialName, Tutorial& tutorial);
  /// Ends the running steps, then marks every tutorial completed or available as the player's list says.
  void Reload();
  /// Ends the current step of every active tutorial.
  void EndAll();
  /// Reloads once the save state has been read for the first time, before any tutorial may begin; every tutorial
  /// asks before its frame.
  void TakeSaveState();

  std::map<std::string, Engine::Ref<Tutorial>> tutorialsByName;

protected:
  void OnCreate() override;

private:
  /// Waits for the save state, then reloads as each later load of it completes.
  Engine::Routine FollowSaveState();
  void SaveStateLoaded();

  bool _tookSaveState = false;
};
