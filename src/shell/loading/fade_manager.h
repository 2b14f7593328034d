#pragma once

#include "engine/animation/animator.h"
#include "engine/async/task.h"
#include "engine/scene/type.h"

#include <vector>

/// The full-screen fade, driven by the animator boolean "On". A fade turned on with `autoFadeBack` ignores requests
/// to turn it off until a wait for it has completed.
class FadeManager : public Engine::Component {
public:
  static void Describe(Engine::Type<FadeManager>& type) {
    type.Field("fadeAnim", &FadeManager::fadeAnim).Operation("ToggleFadeOn", &FadeManager::ToggleFadeOn);
  }

  static inline Engine::Ref<FadeManager> Instance;

  void ToggleFade(bool on, bool autoFadeBack);
  void ToggleFadeOn(bool on) { ToggleFade(on, false); }
  /// Done once the fade-in has played, or after 10 s of frame time shared by every wait.
  Engine::Task<> WaitForFade();

  Engine::Ref<Engine::Animator> fadeAnim;
  bool autoFade = false;
  float timeOut = 0;

protected:
  void OnCreate() override;

private:
  Engine::Routine Waiting(Engine::TaskSource<> done);
};
