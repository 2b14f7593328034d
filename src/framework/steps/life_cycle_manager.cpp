/*
 * Turns the application's life cycle into step queue runs: start-up once, then a background or
 * resume run when the pause state changes. Each phase builds its arguments and passes them to the
 * ExecutionStepQueueManager made in OnCreate, which starts the run at once or keeps it waiting
 * behind the current one. The metadata made in Startup is passed on to the later phases, so their
 * steps can read what start-up steps left there.
 */
#include "framework/steps/life_cycle_manager.h"

#include "engine/core/application.h"
#include "framework/steps/step_runners.h"

namespace Quillbrook::Util {

void LifeCycleManager::OnCreate() {
  _executionStepQueueManager = &GetObject().AddComponent<ExecutionStepQueueManager>();
  // A second instance reports itself and stops here: it neither replaces the registered one nor
  // runs start-up, even with StartUpOnAwake set.
  if (DoesInstanceExist()) {
    Engine::Log::Error("More than one instance of {0} exists.", Engine::ShortTypeName(typeid(LifeCycleManager)));
    return;
  }
  SetInstance(this);
  if (DontDestroyOnLoad) Engine::Scenes::KeepAcrossLoads(GetObject());
  if (StartUpOnAwake) Startup();
}

void LifeCycleManager::Startup() {
  if (_calledStartup) {
    Engine::Log::Error("Cannot Startup more than once.");
    return;
  }
  if (!StartupStepQueue) {
    Engine::Log::Error("No {0} for {1} defined.", std::string("StartupStepQueue"), ToString());
    return;
  }
  // Set only after the queue check, so a call that failed for want of a queue can be repeated once
  // one is assigned.
  _calledStartup = true;
  _metadata = std::make_shared<Metadata::element_type>();
  Util::StartExecutionArgs args(StartupExecutionName);
  args.Metadata = _metadata;
  _startupStarted = std::chrono::steady_clock::now();
  // The id exists only after Add returns, but the callback needs it to remove itself. Sharing it
  // through a pointer lets the callback read the value stored later.
  auto handler = std::make_shared<Engine::HandlerId>();
  *handler = StartupStepQueue->StepQueueStateChanged.Add(
      this, [this, handler](ExecutionStepQueue& queue, const StepQueueStateChangedEventArgs& change) {
        // Other state changes, such as a pause, leave the clock running; the first Finished fixes
        // the end time and ends the subscription.
        if (change.State != ExecutionStepQueue::State::Finished) return;
        queue.StepQueueStateChanged.Remove(*handler);
        _startupStopped = std::chrono::steady_clock::now();
      });
  _executionStepQueueManager->EnqueueStartExecution<StartupStepRunner>(*StartupStepQueue, std::move(args), true);
}

double LifeCycleManager::StartupDuration() const {
  if (!_calledStartup) return 0;
  // With a start at 10.0 s and an end at 12.5 s this gives 2.5 from then on; asked at 11.0 s,
  // before the end, it gives 1.0.
  const auto end = _startupStopped.value_or(std::chrono::steady_clock::now());
  return std::chrono::duration<double>(end - _startupStarted).count();
}

// Looks only at the queue that holds the manager, so a run still waiting its turn gives false.
bool LifeCycleManager::IsExecuting(std::string_view name) const {
  if (!_executionStepQueueManager) return false;
  const ExecutionStepQueue* queue = _executionStepQueueManager->RunningExecutionStepQueue.Get();
  return queue && queue->RunningExecutionName() == name;
}

void LifeCycleManager::OnPause(bool paused) {
  // Repeated notices of the same state are dropped. As _backgrounded starts false, a first
  // OnPause(false) does not trigger a resume run.
  if (paused == _backgrounded) return;
  _backgrounded = paused;
  paused ? Background() : Resume();
}

void LifeCycleManager::Background() {
  Engine::Log::Info("{0} Backgrounding.", Engine::FullTypeName(typeid(LifeCycleManager)));
  // An exception from a handler is kept until the end, so that it cannot prevent the background
  // run from being requested, and is then passed to the caller.
  std::exception_ptr failure;
  try {
    OnBackgrounding();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!_calledStartup) {
    Engine::Log::Error("Backgrounding called before Startup called.");
    Engine::Application::Quit();
  } else if (!BackgroundStepQueue) {
    Engine::Log::Error("No {0} for {1} defined.", std::string("BackgroundStepQueue"), ToString());
  } else {
    Util::StartExecutionArgs args(BackgroundExecutionName);
    args.Metadata = _metadata;
    args.ShouldReleaseMainThreadBetweenSteps = false;
    args.RunReverseDependencyOrder = RunBackgroundQueueInReverse;
    _executionStepQueueManager->EnqueueStartExecution<BackgroundStepRunner>(*BackgroundStepQueue, std::move(args),
                                                                            true);
  }
  if (failure) std::rethrow_exception(failure);
}

void LifeCycleManager::Resume() {
  Engine::Log::Info("{0} Foregrounding.", Engine::FullTypeName(typeid(LifeCycleManager)));
  try {
    OnResuming();
  } catch (const std::exception& error) {
    Engine::Log::Error("{0}", std::string(error.what()));
  }
  if (!ForegroundStepQueue) {
    Engine::Log::Error("No {0} for {1} defined.", std::string("ForegroundStepQueue"), ToString());
    return;
  }
  Util::StartExecutionArgs args(ResumeExecutionName);
  args.Metadata = _metadata;
  args.RunReverseDependencyOrder = RunForegroundQueueInReverse;
  _executionStepQueueManager->EnqueueStartExecution<ForegroundStepRunner>(*ForegroundStepQueue, std::move(args), true);
}

} // namespace Quillbrook::Util
