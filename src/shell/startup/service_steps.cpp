/*
 * Brings up the parameters, the localization and the main scene, and works the loading screen. The
 * parameter, localization and scene steps start their work and report through their completion
 * methods when the result is there. Results are shared through AppInterface and CameraManager's
 * static instance. The loading-screen step needs LoadingScreenManager to be set before any of its
 * three methods runs.
 */
#include "shell/startup/service_steps.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "framework/localization/engine_localization_manager.h"
#include "framework/parameters/parameter_accessors.h"
#include "framework/parameters/parameter_asset_loader.h"
#include "framework/parameters/parameter_localization_handler.h"
#include "framework/parameters/parameter_manager.h"
#include "framework/parameters/parameter_validation.h"
#include "platform/localization/localization_package.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_manager.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/save/save_state_manager.h"

namespace Parameters = Quillbrook::Core::Parameters;

// Defined here rather than in the header, which only forward-declares the two loaders: a
// unique_ptr needs the complete class to delete its object.
ParameterStep::ParameterStep() = default;
ParameterStep::~ParameterStep() = default;

bool ParameterStep::StartupIsAsyncExecutionCompleted() {
  // Before StartupExecution there is no loader yet, so the step counts as unfinished, as it does
  // with any status other than Loaded.
  return _parameterAssetLoader &&
         _parameterAssetLoader->Status() == Parameters::AssetLoader::ParameterAssetLoaderStatus::Loaded;
}

void ParameterStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  auto store = std::make_shared<Parameters::ParameterManager>();
  // The store is published before it is filled, so a reader has to wait until this step reports
  // completion.
  AppInterface::Instance().ParameterManager = store;
  _parameterAssetLoader = Parameters::AssetLoader::ParameterAssetLoaderProvider::CreateParameterAssetLoader();
  _dataLoader = std::make_unique<ZunderParameters::GeneratedParameterDataLoader>();
  _parameterAssetLoader->LoadData(*store, *_dataLoader);
  // The checks below only log what they find: an invalid store does not stop the start-up.
  if (!Engine::Application::IsDevelopment()) return;
  Parameters::Validation::ErrorMap errors;
  const Parameters::Validation::ParameterManagerValidator validator(
      Parameters::Validation::ParameterManagerValidator::SearchProjectAndConstructAllParameterValidators());
  if (!validator.IsValidParameterManager(*store, errors)) {
    for (const auto& [type, lines] : errors) {
      for (const std::string& line : lines)
        Engine::Log::Error(line);
    }
  }
}

bool LocalizationStep::StartupIsAsyncExecutionCompleted() {
  const auto& manager = AppInterface::Instance().LocalizationManager;
  return manager && manager->Initialized();
}

void LocalizationStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  auto manager = std::make_shared<Quillbrook::Localization::Engine::EngineLocalizationManager>(
      Platform::Localization::LocalizationSettings::Instance());
  manager->Initialize();
  AppInterface::Instance().LocalizationManager = manager;
  // The delegate captures nothing, so it does not depend on this step or on the local manager
  // pointer.
  Parameters::ParameterLocalizationHandler::GlobalTranslateStringDelegate = [](const std::string& key) {
    return Quillbrook::Localization::StringExtensions::GetLocalizedString(key);
  };
  // The game's typeface falls back to the system's fonts by itself, opening one only when a glyph needs it.
}

void FinalizeLoadingScreenStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&,
                                                 const Quillbrook::Util::Metadata&) {
  AppInterface& app = AppInterface::Instance();
  app.LoadingScreenManager->HideLoadingScreen(false);
  // Without a save manager no session is registered; the loading screen is hidden either way.
  if (SaveStateManager* save = SaveStateManager::instance.Get()) save->RegisterSession();
}

void FinalizeLoadingScreenStep::ResumeExecution(Quillbrook::Util::ExecutionStepQueue&,
                                                const Quillbrook::Util::Metadata&) {
  AppInterface::Instance().LoadingScreenManager->HideLoadingScreen(true);
}

void FinalizeLoadingScreenStep::BackgroundExecution(Quillbrook::Util::ExecutionStepQueue&,
                                                    const Quillbrook::Util::Metadata&) {
  AppInterface::Instance().LoadingScreenManager->ShowLoadingScreen();
}

void MainSceneStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  // Cleared at each run, so a value left by an earlier load cannot pass for this one. The callback
  // below writes to this step, which therefore has to outlive the load.
  _executionCompleted = false;
  Engine::Scenes::LoadAsync(MainSceneName, Engine::LoadMode::Additive).WhenDone([this](Engine::Scene* scene) {
    if (!scene) return;
    Engine::Scenes::SetActive(*scene);
    Managers::CameraManager::instance = std::make_unique<Managers::CameraManager>();
    Managers::CameraManager& cameras = *Managers::CameraManager::instance;
    // A missing camera or event system leaves its CameraManager member unset, and the step still
    // completes.
    if (Engine::Object* camera = Engine::FindObject("MainSceneCamera")) {
      cameras.MainSceneGameCamera = camera->GetComponent<Engine::Camera>();
    }
    if (Engine::Object* events = Engine::FindObject("EventSystem")) {
      cameras.MainSceneEventSystem = events->GetComponent<Engine::EventSystem>();
    }
    // Set last, so whoever waits for this step finds the scene active and the camera manager in
    // place.
    _executionCompleted = true;
  });
}
