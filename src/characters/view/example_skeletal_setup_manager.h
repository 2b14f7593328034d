#pragma once

#include "characters/view/skeletal_character_view_controller.h"
#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/type.h"

/// Shows the paper-doll characters on their own: loads the content tables, builds three figures side by side, plays a
/// looping dance, run and cry on them, and switches the first one's outfit when the scene asks.
class ExampleSkeletalSetupManager : public Engine::Component {
public:
  static void Describe(Engine::Type<ExampleSkeletalSetupManager>& type) {
    type.Field("character1", &ExampleSkeletalSetupManager::character1)
        .Field("character2", &ExampleSkeletalSetupManager::character2)
        .Field("character3", &ExampleSkeletalSetupManager::character3)
        .Operation("ChangeOutfit1", &ExampleSkeletalSetupManager::ChangeOutfit1)
        .Operation("ChangeOutfit2", &ExampleSkeletalSetupManager::ChangeOutfit2);
  }

  Engine::Task<> InitializeAsync();
  /// Builds the three figures at once; a figure that fails is logged and the others go on.
  Engine::Task<> PreloadSkeletalCharacters();
  void ShowSkeletalCharacters();
  void ChangeOutfit1();
  void ChangeOutfit2();

  bool IsLoaded() const { return isLoaded; }

  Engine::Ref<SkeletalCharacterViewController> character1;
  Engine::Ref<SkeletalCharacterViewController> character2;
  Engine::Ref<SkeletalCharacterViewController> character3;

protected:
  void OnStart() override { InitializeAsync(); }

private:
  bool isLoaded = false;
};

/// The example scene's own set-up, in place of the game's start-up: the service locator, an offline game-state store
/// for one local player, and the character-state manager over it, so that the figures' looks are kept.
class ExampleCharacterStoreSetup : public Engine::Component {
public:
  static void Describe(Engine::Type<ExampleCharacterStoreSetup>&) {}

protected:
  void OnCreate() override;
};
