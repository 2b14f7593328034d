#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"

/// The counted loading screen: shown by the first of any number of requests, and gone after as many hides.
class LoadingScreenManager : public Engine::Component {
public:
  static void Describe(Engine::Type<LoadingScreenManager>&) {}

  static constexpr const char* LoadingScreenTemplateName = "Prefabs/LoadingScreens/LoadingScreen";

  void ShowLoadingScreen();
  /// Fades out, tells who listens, and then takes one request back; returns at once.
  void HideLoadingScreen(bool autoHide);

  static inline Engine::Event<> OnLoadingScreenDismissed;

  int Counter() const { return _loadingScreenCounter; }

private:
  Engine::Routine Hiding(bool autoHide);

  int _loadingScreenCounter = 0;
  Engine::Ref<Engine::Object> _currentLoadingScreen;
};
