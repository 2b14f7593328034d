#pragma once

#include "engine/core/event.h"
#include "framework/steps/execution_step_queue_manager.h"
#include "framework/steps/singleton.h"

#include <chrono>

namespace Quillbrook::Util {

/// The entry point of the application, in the boot scene: runs "startup" once, "background" each time the
/// application goes to the background and "resume" each time it returns, one run at a time.
class LifeCycleManager : public Singleton<LifeCycleManager> {
public:
  static constexpr const char* StartupExecutionName = "startup";
  static constexpr const char* BackgroundExecutionName = "background";
  static constexpr const char* ResumeExecutionName = "resume";

  static void Describe(Engine::Type<LifeCycleManager>& type) {
    type.Field("StartUpOnAwake", &LifeCycleManager::StartUpOnAwake)
        .Field("DontDestroyOnLoad", &LifeCycleManager::DontDestroyOnLoad)
        .Field("StartupStepQueue", &LifeCycleManager::StartupStepQueue)
        .Field("RunBackgroundQueueInReverse", &LifeCycleManager::RunBackgroundQueueInReverse)
        .Field("BackgroundStepQueue", &LifeCycleManager::BackgroundStepQueue)
        .Field("RunForegroundQueueInReverse", &LifeCycleManager::RunForegroundQueueInReverse)
        .Field("ForegroundStepQueue", &LifeCycleManager::ForegroundStepQueue);
  }

  void Startup();
  bool IsExecutingStartupQueue() const { return IsExecuting(StartupExecutionName); }
  bool IsExecutingBackgroundingQueue() const { return IsExecuting(BackgroundExecutionName); }
  bool IsExecutingResumeQueue() const { return IsExecuting(ResumeExecutionName); }
  /// Seconds of the start-up run, so far or in all.
  double StartupDuration() const;

  void OnPause(bool paused) override;

  bool StartUpOnAwake = false;
  bool DontDestroyOnLoad = true;
  Engine::Ref<ExecutionStepQueue> StartupStepQueue;
  bool RunBackgroundQueueInReverse = false;
  Engine::Ref<ExecutionStepQueue> BackgroundStepQueue;
  bool RunForegroundQueueInReverse = false;
  Engine::Ref<ExecutionStepQueue> ForegroundStepQueue;

  Engine::Event<> OnBackgrounding;
  Engine::Event<> OnResuming;

protected:
  void OnCreate() override;

private:
  bool IsExecuting(std::string_view name) const;
  void Background();
  void Resume();

  std::chrono::steady_clock::time_point _startupStarted;
  std::optional<std::chrono::steady_clock::time_point> _startupStopped;
  Engine::Ref<ExecutionStepQueueManager> _executionStepQueueManager;
  Metadata _metadata;
  bool _calledStartup = false;
  bool _backgrounded = false;
};

} // namespace Quillbrook::Util
