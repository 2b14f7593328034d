/*
 * Schedules the steps of a run on the main thread and the pool. `StartExecution` checks the
 * options and dependencies, resets the bookkeeping and makes the first pass; later passes come
 * from each frame, from the end of pool tasks and from resuming. A pass collects finished steps,
 * then moves ready ones from the remaining list to the running list and runs them.
 * `_executionsLock` guards these lists and the state, while separate locks guard the step times
 * and the events waiting for the main thread.
 */
#include "framework/steps/execution_step_queue.h"

#include "engine/async/main_thread.h"
#include "engine/async/pool.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

#include <algorithm>
#include <chrono>

namespace Quillbrook::Util {

bool ExecutionStepQueue::IsMainThread() {
  return Engine::MainThread::IsCurrent();
}

namespace {

using Engine::Ref;
using StepRef = Ref<ExecutionStep>;

std::string Printed(const StepRef& step) {
  return step ? step->ToString() : std::string("null");
}

std::string Join(const std::vector<StepRef>& steps) {
  std::vector<std::string> names;
  for (const StepRef& step : steps)
    names.push_back(Printed(step));
  return Engine::Text::Join(names, ", ");
}

bool Contains(const std::vector<StepRef>& steps, const StepRef& step) {
  return std::ranges::find(steps, step) != steps.end();
}

/// Depth first over the keys in the order they were added; returns the search path when it closes a cycle.
class CycleSearch {
public:
  // Keeps a reference to the list, which must outlive the search.
  explicit CycleSearch(const std::vector<std::pair<StepRef, std::vector<StepRef>>>& dependencies)
      : dependencies(dependencies) {}

  // The returned path starts at the key from which the search set out. If D waits for A, A for B
  // and B for A, a search from D returns D, A, B, including the step that only leads into the
  // cycle.
  std::optional<std::vector<StepRef>> Find() {
    for (const auto& [step, waitsFor] : dependencies) {
      if (Visit(step)) return path;
    }
    return std::nullopt;
  }

private:
  bool Visit(const StepRef& step) {
    // A checked step has had everything it waits for searched without a cycle, so a step shared by
    // several others is walked once.
    if (checked.contains(step)) return false;
    if (Contains(path, step)) return true;
    const auto entry = std::ranges::find_if(dependencies, [&](const auto& each) { return each.first == step; });
    // A step without an entry waits for nothing and cannot be part of a cycle.
    if (entry != dependencies.end()) {
      path.push_back(step);
      for (const StepRef& dependency : entry->second) {
        if (Visit(dependency)) return true;
      }
      path.pop_back();
    }
    checked.insert(step);
    return false;
  }

  const std::vector<std::pair<StepRef, std::vector<StepRef>>>& dependencies;
  std::set<StepRef> checked;
  std::vector<StepRef> path;
};

} // namespace

ExecutionStepQueue::State ExecutionStepQueue::CurrentState() const {
  const std::lock_guard lock(_executionsLock);
  return _currentState;
}

std::optional<std::string> ExecutionStepQueue::RunningExecutionName() const {
  const std::lock_guard lock(_executionsLock);
  if (!StartExecutionArgs) return std::nullopt;
  return StartExecutionArgs->Name;
}

void ExecutionStepQueue::OnFrame() {
  ProcessSteps(false);
}

// The checks work on local data and come before any member is changed, so a call that logs or
// throws there leaves the previous run as it was.
void ExecutionStepQueue::StartExecution(Util::StartExecutionArgs args, const RunnerFactory& runnerKind) {
  if (GetObject().IsTemplate()) {
    Engine::Log::Error("Execution queue is currently a prefab.");
    return;
  }
  std::vector<StepRef> steps;
  // Nulls are left out of this copy, so the code below can dereference its elements; the
  // serialized list itself keeps them.
  std::ranges::copy_if(ExecutionSteps, std::back_inserter(steps), [](const StepRef& step) { return bool(step); });
  if (const size_t removed = ExecutionSteps.size() - steps.size()) {
    Engine::Log::Error("Removed {0} null step(s) from {1}.", removed, std::string("ExecutionSteps"));
  }
  if (steps.empty()) {
    Engine::Log::Error("No execution steps to run.");
    return;
  }
  // With a limit of 0, `TakeStep` would refuse every step of that kind and the run could not get
  // past it.
  if (args.MaxConcurrentMainThreadExecutions <= 0) {
    Engine::Log::Error("MaxConcurrentMainThreadExecutions must be > 0");
    return;
  }
  if (args.MaxConcurrentBackgroundThreadExecutions <= 0) {
    Engine::Log::Error("MaxConcurrentBackgroundThreadExecutions must be > 0");
    return;
  }
  // The budget matters only when the main thread is released between steps. Zero is allowed and
  // means one pass per call.
  if (args.ShouldReleaseMainThreadBetweenSteps && args.MainThreadExecutionSecondsBeforeReleasing < 0) {
    Engine::Log::Error("MainThreadExecutionSecondsBeforeReleasing must be >= 0");
    return;
  }

  // The dependency dictionary: the steps that each key waits for, keys in the order first added.
  Dependencies dependencies;
  const auto addEdge = [&](const StepRef& before, const StepRef& after) {
    // If B depends on A, B waits for A in normal order; in reverse order A waits for B. A pair
    // added twice, by type and by assignment, only repeats the same test later.
    const StepRef& key = args.RunReverseDependencyOrder ? before : after;
    const StepRef& value = args.RunReverseDependencyOrder ? after : before;
    auto entry = std::ranges::find_if(dependencies, [&](const auto& each) { return each.first == key; });
    if (entry == dependencies.end()) entry = dependencies.insert(dependencies.end(), {key, {}});
    entry->second.push_back(value);
  };
  for (const StepRef& step : steps) {
    if (const auto types = step->ExecutionStepTypeDependencies()) {
      for (const StepType& type : *types) {
        for (const StepRef& other : steps) {
          // A step that is itself of the type it depends on gets an edge to itself, which the
          // cycle search below reports.
          if (type.isInstance(*other)) addEdge(other, step);
        }
      }
    }
    if (step->AssignedDependencies) {
      for (const StepRef& dependency : *step->AssignedDependencies) {
        if (!dependency) {
          Engine::Log::Error("Null step dependency in {0} AssignedDependencies list.", Printed(step));
          continue;
        }
        addEdge(dependency, step);
      }
    }
  }

  if (const auto cycle = CycleSearch(dependencies).Find()) {
    throw Engine::InvalidOperation("Circular dependency between steps: " + Join(*cycle) + ".");
  }
  // In normal order, a dependency outside the list would not enter `_completedSteps`, and the step
  // waiting for it would stay in the remaining list.
  std::vector<StepRef> missing;
  for (const StepRef& step : steps) {
    if (!step->AssignedDependencies) continue;
    for (const StepRef& dependency : *step->AssignedDependencies) {
      if (dependency && !Contains(steps, dependency)) missing.push_back(dependency);
    }
  }
  if (!missing.empty()) {
    throw Engine::InvalidOperation("Dependency step(s) " + Join(missing) +
                                   " aren't listed in execution queue steps list.");
  }
  std::vector<std::string> missingTypes;
  for (const StepRef& step : steps) {
    for (const StepType& type : step->ExecutionStepTypeDependencies().value_or(std::vector<StepType>{})) {
      // A type without a matching step has added no edge above, so without this test the
      // dependency would be ignored silently.
      const bool satisfied = std::ranges::any_of(steps, [&](const StepRef& other) { return type.isInstance(*other); });
      if (!satisfied && std::ranges::find(missingTypes, type.name) == missingTypes.end()) {
        missingTypes.push_back(type.name);
      }
    }
  }
  if (!missingTypes.empty()) {
    throw Engine::InvalidOperation("Queue steps doesn't included type dependencies: " +
                                   Engine::Text::Join(missingTypes, ", "));
  }

  {
    // Under the lock, since the processing at the end of a pool step reads the options and clears them.
    const std::lock_guard lock(_executionsLock);
    StartExecutionArgs = args;
    LatestStartExecutionArgs = args;
  }
  {
    // Events of an earlier run that still wait for delivery are dropped.
    const std::lock_guard lock(_changedEventsLock);
    _pendingStepQueueStateChangedEvents.clear();
    _pendingStepStateChangedEvents.clear();
  }
  {
    const std::lock_guard lock(_timeLock);
    _stepStartTime.clear();
    _stepFinishTime.clear();
  }
  {
    const std::lock_guard lock(_executionsLock);
    // Asks the pool tasks of the previous run to stop. The source created further down gives this
    // run tokens of its own.
    if (_cancellationTokenSource) _cancellationTokenSource->request_stop();
    _executionStepDependencies = std::move(dependencies);
    const std::set<StepRef> previous = std::exchange(_completedSteps, {});
    _failedMainThreadSteps.clear();
    // Steps absent from the last run's completed set are marked complete in advance, so they get
    // no runner and hold nobody up. With A and B completed last time and A, B, C listed, C is
    // marked and A and B run.
    if (args.RunOnlyStepsRanInLastStartExecution) {
      for (const StepRef& step : steps) {
        if (!previous.contains(step)) _completedSteps.insert(step);
      }
    }
    _runningExecutions.clear();
    _remainingExecutions.clear();
    for (const StepRef& step : steps) {
      if (_completedSteps.contains(step)) continue;
      auto runner = runnerKind();
      runner->Initialize(*this, args.Metadata, *step);
      _remainingExecutions.push_back(std::make_shared<ExecutionInfo>(step, std::move(runner)));
    }
    _stepExecutionMethod.clear();
    _stepExecutionThreadId.clear();
    _runningExecutionInfoToTasks.clear();
    _cancellationTokenSource.emplace();
    SetState(State::Running);
  }
  // Called once the lock is released, since step bodies run in here. If no step remains to run,
  // this call also finishes the run.
  ProcessSteps(false);
}

// Entered from the main thread and from pool threads. The flag keeps the end of a pool task from
// starting a main-thread step on the wrong thread.
void ExecutionStepQueue::ProcessSteps(bool onlyBackgroundThread) {
  const bool mainThread = IsMainThread();
  if (mainThread) DeliverPendingEvents();
  const State state = CurrentState();
  if (state == State::Running) {
    const auto started = std::chrono::steady_clock::now();
    while (CurrentState() == State::Running) {
      // A copy, which a new run started meanwhile on the main thread cannot change under this pass.
      const Util::StartExecutionArgs options = [this] {
        const std::lock_guard lock(_executionsLock);
        // Read from the latest options, because another thread may finish the run after the loop
        // test and so clear `StartExecutionArgs`.
        return *LatestStartExecutionArgs;
      }();
      bool progress = false;
      ProcessCompletedSteps();
      // Pool slots are filled before the single main-thread step of this pass, so that pool work
      // proceeds while that step occupies the main thread.
      while (TakeStep(ExecutionStartRunThread::BackgroundThread, options.MaxConcurrentBackgroundThreadExecutions)) {
        progress = true;
        ProcessCompletedSteps();
      }
      if (!onlyBackgroundThread) {
        // `TakeStep` stands on the left because `||` would skip the call whenever a pool step had
        // already been started.
        progress = TakeStep(ExecutionStartRunThread::MainThread, options.MaxConcurrentMainThreadExecutions) || progress;
        ProcessCompletedSteps();
      }
      if (mainThread) DeliverPendingEvents();
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (mainThread && options.ShouldReleaseMainThreadBetweenSteps) {
        // The budget is tested between passes and does not interrupt a step. With 1.0 second and
        // steps of 0.4 seconds, passes end at about 0.4, 0.8 and 1.2, and the third ends the call.
        // Without progress the call ends at once, and a later frame looks again.
        if (!progress || elapsed >= double(options.MainThreadExecutionSecondsBeforeReleasing)) break;
      } else if (!progress) {
        break;
      }
    }
  } else if (state == State::Pausing) {
    // While pausing, nothing new is started; steps already running are collected here as they
    // finish.
    ProcessCompletedSteps();
    const std::lock_guard lock(_executionsLock);
    if (_runningExecutions.empty()) SetState(State::Paused);
  }
}

// Returns true when a step left the remaining list, even if its runner chose not to run, because
// its completion may make others ready.
bool ExecutionStepQueue::TakeStep(ExecutionStartRunThread kind, int limit) {
  std::shared_ptr<ExecutionInfo> taken;
  bool run = false;
  {
    const std::lock_guard lock(_executionsLock);
    // Tested again under the lock, since another thread may have changed the state after the
    // caller's loop test.
    if (_currentState != State::Running) return false;
    const auto running = std::ranges::count_if(_runningExecutions, [&](const auto& execution) {
      const auto method = _stepExecutionMethod.find(execution->ExecutionStep);
      return method != _stepExecutionMethod.end() && method->second == kind;
    });
    if (running >= limit) return false;
    // The first ready step in list order wins; a blocked step does not hold back those after it.
    const auto found = std::ranges::find_if(_remainingExecutions, [&](const std::shared_ptr<ExecutionInfo>& execution) {
      const std::vector<StepRef>* waitsFor = DependenciesOf(execution->ExecutionStep);
      const bool ready = !waitsFor || std::ranges::all_of(*waitsFor, [&](const StepRef& dependency) {
        return _completedSteps.contains(dependency);
      });
      return ready && execution->ExecutionStepRunner->ExecutionStartRunThread() == kind;
    });
    if (found == _remainingExecutions.end()) return false;
    taken = *found;
    _remainingExecutions.erase(found);
    if (taken->ExecutionStepRunner->WillStartRunForStep()) {
      _runningExecutions.push_back(taken);
      _stepExecutionMethod[taken->ExecutionStep] = kind;
      run = true;
    } else {
      // A skipped step raises no events but counts as completed, so the steps that depend on it
      // can go on.
      _completedSteps.insert(taken->ExecutionStep);
    }
    if (run && kind == ExecutionStartRunThread::BackgroundThread) {
      // Recorded under the lock, which the task's body takes first, so that its completion always finds it.
      Execute(taken, kind);
      return true;
    }
  }
  // A main-thread step runs after the lock is released, so pool threads can record their own
  // progress in the meantime.
  if (run) Execute(taken, kind);
  return true;
}

void ExecutionStepQueue::Execute(const std::shared_ptr<ExecutionInfo>& execution, ExecutionStartRunThread kind) {
  if (kind == ExecutionStartRunThread::MainThread) {
    try {
      RunStepBody(execution);
    } catch (...) {
      // The mark lets the next `ProcessCompletedSteps` retire the step as failed even if its
      // runner does not report `Finished`. The exception itself goes on to the caller of
      // `ProcessSteps`.
      const std::lock_guard lock(_executionsLock);
      _failedMainThreadSteps.insert(execution->ExecutionStep);
      throw;
    }
    return;
  }
  // The completion callback holds this reference and tests it before use, because it runs later,
  // on its own.
  const Ref<ExecutionStepQueue> self(this);
  Engine::Task<> task =
      Engine::Pool::Run([this, execution] { RunStepBody(execution); }, _cancellationTokenSource->get_token());
  _runningExecutionInfoToTasks[execution.get()] = task;
  task.WhenDone([self] {
    Engine::Pool::Post([self] {
      if (ExecutionStepQueue* queue = self.Get()) queue->TaskExecutionComplete();
    });
  });
}

void ExecutionStepQueue::RunStepBody(const std::shared_ptr<ExecutionInfo>& execution) {
  const int thread = Engine::ThreadNumber();
  {
    const std::lock_guard lock(_executionsLock);
    _stepExecutionThreadId[execution->ExecutionStep] = thread;
  }
  const Engine::Clock::TimePoint start = Engine::Clock::Now();
  {
    const std::lock_guard lock(_timeLock);
    _stepStartTime[execution->ExecutionStep] = start;
  }
  // Raised before the body starts, so that `Executing` precedes the step's finishing event. From a
  // pool thread it is queued for the main thread.
  RaiseStepEvent({*this, execution->ExecutionStep, StepStateChangedEventArgs::State::Executing, thread, start});
  // For an asynchronous step this may return before the work is over; completion is judged from
  // the runner's `State`, not from this return.
  execution->ExecutionStepRunner->StartRun();
}

void ExecutionStepQueue::ProcessCompletedSteps() {
  std::exception_ptr faulted;
  {
    const std::lock_guard lock(_executionsLock);
    if (_currentState != State::Running && _currentState != State::Pausing) return;
    StepRef faultedStep;
    // Task failures are looked for on the main thread only, so that the rethrow below reaches a
    // main-thread caller.
    if (IsMainThread()) {
      for (const auto& [execution, task] : _runningExecutionInfoToTasks) {
        if (task.IsDone() && task.Failure()) {
          faulted = task.Failure();
          for (const auto& running : _runningExecutions) {
            if (running.get() == execution) faultedStep = running->ExecutionStep;
          }
          // One failed task is taken per call, since only one exception can be thrown; others are
          // left to later calls.
          break;
        }
      }
    }
    // Walks backwards because erasing an element shifts only those after it: removing index 1 of 3
    // leaves index 0 still to be visited in place.
    for (size_t index = _runningExecutions.size(); index-- > 0;) {
      // The copied pointer keeps the execution alive after it is erased from the list; `step`
      // refers into it until the event is raised.
      const std::shared_ptr<ExecutionInfo> execution = _runningExecutions[index];
      const StepRef& step = execution->ExecutionStep;
      const bool failed = (faultedStep && step == faultedStep) || _failedMainThreadSteps.contains(step);
      if (!failed && execution->ExecutionStepRunner->State() != ExecutionStepRunnerState::Finished) continue;
      _runningExecutions.erase(_runningExecutions.begin() + static_cast<ptrdiff_t>(index));
      // A failed step is completed too, so its dependents still run and the queue can reach its
      // end.
      _completedSteps.insert(step);
      _runningExecutionInfoToTasks.erase(execution.get());
      const Engine::Clock::TimePoint finish = Engine::Clock::Now();
      Engine::Clock::TimePoint start = Engine::Clock::TimePoint::min();
      {
        const std::lock_guard timeLock(_timeLock);
        _stepFinishTime[step] = finish;
        if (const auto found = _stepStartTime.find(step); found != _stepStartTime.end()) start = found->second;
      }
      const auto thread = _stepExecutionThreadId.find(step);
      RaiseStepEvent({*this, step,
                      failed ? StepStateChangedEventArgs::State::FinishedWithException
                             : StepStateChangedEventArgs::State::Finished,
                      thread == _stepExecutionThreadId.end() ? -1 : thread->second, start, finish});
    }
    // The options are cleared after the state change, so a handler called directly on the main
    // thread can still read the name of the run that ended.
    if (_remainingExecutions.empty() && _runningExecutions.empty()) {
      SetState(State::Finished);
      StartExecutionArgs.reset();
    }
  }
  // Thrown after the bookkeeping and outside the lock, so a later call carries on with the
  // remaining steps.
  if (faulted) std::rethrow_exception(faulted);
}

void ExecutionStepQueue::PauseExecution() {
  const std::lock_guard lock(_executionsLock);
  if (_currentState != State::Running) {
    Engine::Log::Error("Trying to pause {0} when not in {1} state.", ToString(), std::string("Running"));
    return;
  }
  // Running steps are not interrupted: the queue waits in `Pausing` until they are done, or is
  // `Paused` at once when there are none.
  SetState(_runningExecutions.empty() ? State::Paused : State::Pausing);
}

void ExecutionStepQueue::ResumeExecution() {
  {
    const std::lock_guard lock(_executionsLock);
    if (_currentState != State::Pausing && _currentState != State::Paused) {
      Engine::Log::Error("Trying to resume {0} when not in {1} or {2} states.", ToString(), std::string("Pausing"),
                         std::string("Paused"));
      return;
    }
    SetState(State::Running);
  }
  // Outside the lock, as main-thread step bodies may run in this call and would otherwise block
  // pool threads that need it.
  ProcessSteps(false);
}

void ExecutionStepQueue::SetState(State state) {
  // The mutex is recursive, so callers that already hold it can enter. On the main thread the
  // handlers run while it is held.
  const std::lock_guard lock(_executionsLock);
  if (_currentState == state) return;
  _currentState = state;
  RaiseQueueEvent({*this, state});
}

void ExecutionStepQueue::RaiseStepEvent(const StepStateChangedEventArgs& args) {
  if (!IsMainThread()) {
    const std::lock_guard lock(_changedEventsLock);
    _pendingStepStateChangedEvents.push_back(args);
    return;
  }
  // Events queued by pool threads go out first, so that this newer one does not overtake them.
  DeliverPendingEvents();
  StepStateChanged(*this, args);
}

void ExecutionStepQueue::RaiseQueueEvent(const StepQueueStateChangedEventArgs& args) {
  if (!IsMainThread()) {
    const std::lock_guard lock(_changedEventsLock);
    _pendingStepQueueStateChangedEvents.push_back(args);
    return;
  }
  DeliverPendingEvents();
  StepQueueStateChanged(*this, args);
}

void ExecutionStepQueue::DeliverPendingEvents() {
  std::vector<StepStateChangedEventArgs> steps;
  std::vector<StepQueueStateChangedEventArgs> queues;
  {
    const std::lock_guard lock(_changedEventsLock);
    // Swapped out under the lock and delivered after its release, so handlers can raise further
    // events without changing the lists being walked.
    steps.swap(_pendingStepStateChangedEvents);
    queues.swap(_pendingStepQueueStateChangedEvents);
  }
  // Step events go before queue events, so within a batch the last step's end is told before the
  // end of the run.
  for (const auto& args : steps)
    StepStateChanged(*this, args);
  for (const auto& args : queues)
    StepQueueStateChanged(*this, args);
}

// Null means that the step waits for nothing. The pointer leads into the dependency list, which a
// new run replaces, so use it only while holding `_executionsLock`.
const std::vector<StepRef>* ExecutionStepQueue::DependenciesOf(const StepRef& step) const {
  const auto entry =
      std::ranges::find_if(_executionStepDependencies, [&](const auto& each) { return each.first == step; });
  return entry == _executionStepDependencies.end() ? nullptr : &entry->second;
}

} // namespace Quillbrook::Util
