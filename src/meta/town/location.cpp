/*
 * Registers the location as the current one when it starts, prepares its design spots, and
 * switches its cameras and content on and off together. Showing it also starts a routine that
 * waits for the town view and then lifts the screen fade.
 */
#include "meta/town/location.h"

#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "meta/town/location_manager.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_control.h"
#include "shell/hud/bottom_hud.h"
#include "shell/loading/fade_manager.h"

std::string Location::locationID() const {
  const Engine::Scene* scene = GetObject().GetScene();
  return scene ? scene->Name() : std::string();
}

void Location::OnStart() {
  // Empty references leave the list itself, so later readers of designSpots no longer meet them.
  std::erase_if(designSpots, [](const Engine::Ref<DesignSpot>& spot) { return !spot; });
  if (AppInterface* app = AppInterface::TryInstance(); app && app->LocationManager) {
    app->LocationManager->currentLocation = this;
  }
  for (const Engine::Ref<DesignSpot>& spot : designSpots) {
    if (spot) spot->InitializeSpot();
  }
}

void Location::ShowCamera(bool show) {
  if (camera) camera->GetObject().SetActive(show);
  if (cameraControl) cameraControl->GetObject().SetActive(show);
  if (sceneObjects) sceneObjects->SetActive(show);
  if (!show) return;
  // Ends a wait left from an earlier show, so that two cannot run at once.
  StopAllRoutines();
  StartRoutine(FadeOut());
}

Engine::Routine Location::FadeOut() {
  // The fade lifts a second after the town can be seen, once its bottom HUD or its camera controller exists.
  while (!BottomHud::instance && !CameraControl::Instance)
    co_await Engine::NextFrame();
  float waited = 0;
  // Frame times add up, so the wait ends on the first frame at or past fadeDelay: with 0.4 s
  // frames, on the third, at 1.2 s.
  while (waited < fadeDelay) {
    co_await Engine::NextFrame();
    waited += Engine::Time::DeltaTime();
  }
  if (FadeManager* fade = FadeManager::Instance.Get()) fade->ToggleFade(false, false);
}
