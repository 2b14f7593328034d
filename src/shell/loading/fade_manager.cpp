#include "shell/loading/fade_manager.h"

#include "engine/scene/time.h"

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
  // The fade has played once its state has run 99% of its clip. A frame may step past a whole turn's end, so the
  // turn's fraction alone could miss it and wait for the time-out.
  while (fadeAnim && fadeAnim->IsInState("FadeImageIn") && fadeAnim->NormalizedTime() < 0.99f && timeOut < limit) {
    timeOut += Engine::Time::DeltaTime();
    co_await Engine::NextFrame();
  }
  timeOut = 0;
  autoFade = false;
  done.SetResult();
}
