#include "shell/loading/fade_manager.h"

#include "engine/scene/time.h"

#include <cmath>

void FadeManager::OnCreate() {
  Instance = this;
  if (!fadeAnim) fadeAnim = GetObject().GetComponentInChildren<Engine::Animator>(true);
}

void FadeManager::ToggleFade(bool on, bool autoFadeBack) {
  if (autoFadeBack) autoFade = true;
  if (!fadeAnim) return;
  if (on || (!autoFadeBack && !autoFade)) fadeAnim->SetBool("On", on);
}

Engine::Task<> FadeManager::WaitForFade() {
  Engine::TaskSource<> done;
  Engine::Task<> task = done.GetTask();
  if (!StartRoutine(Waiting(done))) done.SetResult();
  return task;
}

Engine::Routine FadeManager::Waiting(Engine::TaskSource<> done) {
  constexpr float limit = 10;
  while (fadeAnim && !fadeAnim->IsInState("FadeImageIn") && timeOut < limit) {
    timeOut += Engine::Time::DeltaTime();
    co_await Engine::NextFrame();
  }
  float whole = 0;
  while (fadeAnim && std::modf(fadeAnim->NormalizedTime(), &whole) < 0.99f && timeOut < limit) {
    timeOut += Engine::Time::DeltaTime();
    co_await Engine::NextFrame();
  }
  timeOut = 0;
  autoFade = false;
  done.SetResult();
}
