#include "shell/loading/loading_screen_manager.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/ui/unload_pictures.h"
#include "shell/loading/fade_manager.h"

void LoadingScreenManager::ShowLoadingScreen() {
  if (_loadingScreenCounter == 0) {
    _currentLoadingScreen = Engine::Instantiate(Engine::Templates::Load(LoadingScreenTemplateName));
  }
  ++_loadingScreenCounter;
}

void LoadingScreenManager::HideLoadingScreen(bool autoHide) {
  StartRoutine(Hiding(autoHide));
}

Engine::Routine LoadingScreenManager::Hiding(bool autoHide) {
  const Engine::Ref<FadeManager> fade = FadeManager::Instance;
  if (fade) {
    fade->ToggleFade(true, false);
    co_await fade->WaitForFade();
  }
  if (OnLoadingScreenDismissed.HasHandlers()) OnLoadingScreenDismissed();
  if (_loadingScreenCounter == 0) {
    Engine::Log::Error("Trying to hide Loading Screen when one isn't shown");
    co_return;
  }
  if (--_loadingScreenCounter == 0) {
    Engine::Destroy(_currentLoadingScreen.Get());
    _currentLoadingScreen = nullptr;
  }
  if (autoHide && FadeManager::Instance) FadeManager::Instance->ToggleFade(false, false);
  // Its backdrop and title are large, and shown again only after the game has been in the background: they are let
  // go of once the screen has gone, at the end of this frame, unless it has been shown again since.
  co_await Engine::NextFrame();
  if (_loadingScreenCounter == 0) Engine::UnloadPictures(Engine::Templates::Load(LoadingScreenTemplateName));
}
