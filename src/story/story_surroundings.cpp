/*
 * Carries a story's effects on the surrounding game through five replaceable functions. The shared
 * instance is filled with lambdas that look up their service at each call, so a service made later
 * is found and one that is gone is skipped. The methods go through these functions and do nothing
 * where one is not set.
 */
#include "story/story_surroundings.h"

#include "meta/town/location_manager.h"
#include "services/analytics/data_logging_manager.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_manager.h"
#include "shell/game_manager.h"

namespace {

/// The game's own services, each left out while it does not exist yet.
StorySurroundings GameSurroundings() {
  StorySurroundings surroundings;
  surroundings.toggleMainUI = [](bool shown) {
    if (AppInterface* app = AppInterface::TryInstance(); app && app->GameManager) app->GameManager->ToggleMainUI(shown);
  };
  surroundings.showLocation = [](bool shown) {
    AppInterface* app = AppInterface::TryInstance();
    if (!app || !app->LocationManager) return;
    shown ? app->LocationManager->Show() : app->LocationManager->Hide();
  };
  surroundings.enableMainEventSystem = [](bool enabled) {
    const auto& cameras = Managers::CameraManager::instance;
    if (cameras && cameras->MainSceneEventSystem) cameras->MainSceneEventSystem->SetEnabled(enabled);
  };
  surroundings.recordFunnelStep = [](const std::string& eventName) {
    if (AppInterface* app = AppInterface::TryInstance(); app && app->DataLoggingManager)
      app->DataLoggingManager->RecordFunnelStepEvent(eventName);
  };
  surroundings.recordStoryScriptError = [](const std::string& scriptName, const std::string& message) {
    if (AppInterface* app = AppInterface::TryInstance(); app && app->DataLoggingManager) {
      app->DataLoggingManager->RecordStoryScriptErrorEvent(scriptName, message);
    }
  };
  return surroundings;
}

} // namespace

StorySurroundings& StorySurroundings::Current() {
  // Made on the first call and kept for the process. The reference can be written to, so a
  // function put in place here serves every later caller until it is replaced again.
  static StorySurroundings surroundings = GameSurroundings();
  return surroundings;
}

void StorySurroundings::ToggleMainUI(bool shown) const {
  // Calling an empty std::function throws std::bad_function_call, so the function is tested first,
  // here and in the methods below.
  if (toggleMainUI) toggleMainUI(shown);
}

void StorySurroundings::ShowLocation(bool shown) const {
  if (showLocation) showLocation(shown);
}

void StorySurroundings::EnableMainEventSystem(bool enabled) const {
  if (enableMainEventSystem) enableMainEventSystem(enabled);
}

void StorySurroundings::RecordFunnelStep(const std::string& eventName) const {
  if (recordFunnelStep) recordFunnelStep(eventName);
}

void StorySurroundings::RecordStoryScriptError(const std::string& scriptName, const std::string& message) const {
  if (recordStoryScriptError) recordStoryScriptError(scriptName, message);
}
