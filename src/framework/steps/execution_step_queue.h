#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "framework/steps/execution_step.h"

#include <map>
#include <mutex>
#include <set>
#include <stop_token>

namespace Quillbrook::Util {

struct StepQueueStateChangedEventArgs;

/// Runs its steps for one phase: in dependency order, several at a time, main-thread steps within a time budget per
/// call, pool-task steps concurrently, asynchronous steps until their completion flags turn true. Its events are
/// always delivered on the main thread. Every frame while it is enabled it processes its steps.
class ExecutionStepQueue : public Engine::Component {
public:
  enum class State { Ready = 0, Running = 1, Pausing = 2, Paused = 3, Finished = 4 };

  using RunnerFactory = std::function<std::shared_ptr<IExecutionStepRunner>()>;

  static void Describe(Engine::Type<ExecutionStepQueue>& type) {
    type.Field("ExecutionSteps", &ExecutionStepQueue::ExecutionSteps);
  }

  std::vector<Engine::Ref<ExecutionStep>> ExecutionSteps;

  Engine::Event<ExecutionStepQueue&, const StepQueueStateChangedEventArgs&> StepQueueStateChanged;
  Engine::Event<ExecutionStepQueue&, const StepStateChangedEventArgs&> StepStateChanged;

  State CurrentState() const;

  /// The options of the run in progress; none once it has finished. The end of a pool step may clear it on its own
  /// thread: off the processing itself, ask `RunningExecutionName` instead.
  std::optional<Util::StartExecutionArgs> StartExecutionArgs;
  /// The options of the latest run, kept after it finishes. Written on the main thread only.
  std::optional<Util::StartExecutionArgs> LatestStartExecutionArgs;

  /// The name of the run in progress; none once it has finished. Safe beside pool steps that finish the run.
  std::optional<std::string> RunningExecutionName() const;

  /// Starts a run with a runner of kind R for each step. A run that cannot start logs why (wrong options, no steps)
  /// or throws `InvalidOperation` (a cycle, a missing dependency).
  template <class R>
  void StartExecution(Util::StartExecutionArgs startExecutionArgs) {
    StartExecution(std::move(startExecutionArgs), [] { return std::make_shared<R>(); });
  }
  void StartExecution(Util::StartExecutionArgs startExecutionArgs, const RunnerFactory& runnerKind);

  void ProcessSteps(bool onlyBackgroundThread);
  /// What the end of each pool task calls: processing that starts no main-thread step.
  void TaskExecutionComplete() { ProcessSteps(true); }
  void PauseExecution();
  void ResumeExecution();

protected:
  void OnFrame() override;

private:
  using StepRef = Engine::Ref<ExecutionStep>;
  using Dependencies = std::vector<std::pair<StepRef, std::vector<StepRef>>>;

  /// Whether the caller runs on the engine's main thread.
  static bool IsMainThread();

  void SetState(State state);
  void RaiseStepEvent(const StepStateChangedEventArgs& args);
  void RaiseQueueEvent(const StepQueueStateChangedEventArgs& args);
  void DeliverPendingEvents();
  bool TakeStep(ExecutionStartRunThread kind, int limit);
  void Execute(const std::shared_ptr<ExecutionInfo>& execution, ExecutionStartRunThread kind);
  void RunStepBody(const std::shared_ptr<ExecutionInfo>& execution);
  void ProcessCompletedSteps();
  const std::vector<StepRef>* DependenciesOf(const StepRef& step) const;

  State _currentState = State::Ready;
  std::recursive_mutex _changedEventsLock;
  std::vector<StepQueueStateChangedEventArgs> _pendingStepQueueStateChangedEvents;
  std::vector<StepStateChangedEventArgs> _pendingStepStateChangedEvents;
  std::recursive_mutex _timeLock;
  std::map<StepRef, Engine::Clock::TimePoint> _stepStartTime;
  std::map<StepRef, Engine::Clock::TimePoint> _stepFinishTime;
  mutable std::recursive_mutex _executionsLock;
  std::map<StepRef, ExecutionStartRunThread> _stepExecutionMethod;
  Dependencies _executionStepDependencies;
  std::set<StepRef> _completedSteps;
  std::set<StepRef> _failedMainThreadSteps;
  std::vector<std::shared_ptr<ExecutionInfo>> _runningExecutions;
  std::vector<std::shared_ptr<ExecutionInfo>> _remainingExecutions;
  std::map<StepRef, int> _stepExecutionThreadId;
  std::map<const ExecutionInfo*, Engine::Task<>> _runningExecutionInfoToTasks;
  std::optional<std::stop_source> _cancellationTokenSource;
};

/// The queue's state changed.
struct StepQueueStateChangedEventArgs {
  StepQueueStateChangedEventArgs(Util::ExecutionStepQueue& queue, ExecutionStepQueue::State state)
      : ExecutionStepQueue(&queue), State(state), Time(Engine::Clock::Now()) {}

  Util::ExecutionStepQueue* ExecutionStepQueue;
  Util::ExecutionStepQueue::State State;
  Engine::Clock::TimePoint Time;
};

} // namespace Quillbrook::Util
