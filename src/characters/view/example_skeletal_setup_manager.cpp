/*
 * Runs the example scene in two parts. ExampleCharacterStoreSetup fills the app's shared services
 * when it is created, since a look can only be saved once the character-state manager is in place.
 * ExampleSkeletalSetupManager then loads the content tables, builds the figures and shows them,
 * strictly in that order. Its steps are coroutines, so the component may be gone by the time a
 * wait ends.
 */
#include "characters/view/example_skeletal_setup_manager.h"

#include "characters/avatars/character_state_manager.h"
#include "characters/content/object_info_manager.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/scene/time.h"
#include "shell/app_interface.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"

namespace {

/// The example's player, so that the looks it keeps are found again on the next run.
constexpr const char* examplePlayer = "example-characters";

} // namespace

Engine::Task<> ExampleSkeletalSetupManager::InitializeAsync() {
  // Checked after each wait, before any member is touched, because the component can be destroyed
  // in the meantime.
  const Engine::Ref<ExampleSkeletalSetupManager> self(this);
  Engine::Log::Info(Engine::Format("Starting to load assets at {0}", Engine::Time::RealTime()));
  isLoaded = false;
  co_await ObjectInfoManager::Instance().InitializeInfoModels();
  Engine::Log::Info(Engine::Format("CSVs now loaded at {0}", Engine::Time::RealTime()));
  if (!self) co_return;
  co_await PreloadSkeletalCharacters();
  if (!self) co_return;
  Engine::Log::Info(Engine::Format("All characters now loaded at {0}", Engine::Time::RealTime()));
  ShowSkeletalCharacters();
  // Set last, so it stays false if loading the tables throws or the component goes away midway.
  isLoaded = true;
}

Engine::Task<> ExampleSkeletalSetupManager::PreloadSkeletalCharacters() {
  std::vector<Engine::Task<>> builds;
  for (const auto& character : {character1, character2, character3}) {
    // Each build is started here without waiting, so they overlap. Empty slots are skipped.
    if (character) builds.push_back(character->Initialize(character->Name.value_or("")));
  }
  try {
    // The original tasks stay in builds so that their failures can be read below. After this wait
    // only that local list is used, which is why the component is not checked again here.
    co_await Engine::WhenAll(std::vector<Engine::AnyTask>(builds.begin(), builds.end()));
  } catch (...) {
    // Each failure is told; the characters that were built go on.
  }
  for (const auto& build : builds) {
    if (const auto failure = build.Failure()) {
      try {
        // Rethrowing is how the stored exception's type and message are reached.
        std::rethrow_exception(failure);
      } catch (const std::exception& error) {
        Engine::Log::Error(Engine::Format("{0}: {1}", Engine::ShortTypeName(typeid(error)), std::string(error.what())));
      }
    }
  }
}

// Each behaviour is tied to its slot, so an empty slot does not shift the others' behaviours.
void ExampleSkeletalSetupManager::ShowSkeletalCharacters() {
  const std::pair<Engine::Ref<SkeletalCharacterViewController>, const char*> shows[] = {
      {character1, "sing_dance_energetic_loop"},
      {character2, "run_athletic_neutral_loop"},
      {character3, "cry_sob_sad_loop"},
  };
  for (const auto& [character, behavior] : shows) {
    if (!character) continue;
    character->SetVisible(true);
    character->Behave(behavior, false);
  }
}

void ExampleSkeletalSetupManager::ChangeOutfit1() {
  if (character1) character1->ChangeOutfit("Outfit2");
}

void ExampleSkeletalSetupManager::ChangeOutfit2() {
  if (character1) character1->ChangeOutfit("4f_dynamic");
}

// Fills in only what is missing, so services and settings that are already there are kept.
void ExampleCharacterStoreSetup::OnCreate() {
  using Quillbrook::Core::Quaywright::QWConfigs;
  AppInterface* app = AppInterface::TryInstance();
  if (!app) app = &AppInterface::CreateInstance();
  if (!app->DataManager) {
    if (!QWConfigs::AppId.IsSet()) QWConfigs::AppId = std::string("larkhaven");
    // No store version: the store runs offline, on the device alone.
    if (!QWConfigs::Version.IsSet()) QWConfigs::Version = std::string();
    // The local player is used only when neither kind of user id is set.
    if (!QWConfigs::TemporaryUserId() && !QWConfigs::ActualUserId()) QWConfigs::SetTemporaryUserId(examplePlayer);
    app->DataManager = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);
  }
  // Comes after the data manager because it is built on it.
  if (!app->CharacterStateManager)
    app->CharacterStateManager = std::make_shared<CharacterStateManager>(app->DataManager);
}
