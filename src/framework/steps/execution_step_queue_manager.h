/*
 * Declares the manager that serialises step queue runs, and the record it keeps for a waiting one.
 * The typed entry point wraps the runner type in a function object, so the lists and the
 * processing code need no templates.
 */
#pragma once

#include "framework/steps/execution_step_queue.h"

namespace Quillbrook::Util {

/// One waiting start of a queue.
struct ExecutionStepQueueManagerAction {
  ExecutionStepQueueManagerAction(Engine::Ref<ExecutionStepQueue> queue, Util::StartExecutionArgs startExecutionArgs)
      : Queue(std::move(queue)), StartExecutionArgs(std::move(startExecutionArgs)) {}

  Engine::Ref<ExecutionStepQueue> Queue;
  Util::StartExecutionArgs StartExecutionArgs;
};

/// Runs one step queue at a time and keeps the other start requests waiting, in the order they came.
class ExecutionStepQueueManager : public Engine::Component {
public:
  static void Describe(Engine::Type<ExecutionStepQueueManager>&) {}

  // R is the runner type handed to StartExecution. With attemptToRunQueueImmediately the start may
  // happen inside this call, and what it throws reaches the caller; otherwise the request waits
  // for the next ProcessActions, at the latest in OnFrame.
  template <class R>
  void EnqueueStartExecution(ExecutionStepQueue& queue, Util::StartExecutionArgs startExecutionArgs,
                             bool attemptToRunQueueImmediately) {
    Enqueue(queue, std::move(startExecutionArgs), [](ExecutionStepQueue& target, Util::StartExecutionArgs args) {
      target.StartExecution<R>(std::move(args));
    });
    if (attemptToRunQueueImmediately) ProcessActions();
  }

  void StopRunningExecution();
  void InterruptRunningExecution();
  void RemoveEnqueuedStartExecution(int index);
  // Returns a copy, so a caller's changes to the list do not affect what is waiting.
  std::vector<ExecutionStepQueueManagerAction> QueuedActions() const { return _actionsQueue; }
  bool IsEvaluatingQueue() const { return RunningExecutionStepQueue || !_actionsQueue.empty(); }

  Engine::Ref<ExecutionStepQueue> RunningExecutionStepQueue;
  bool WaitingForQueueToStop = false;

protected:
  void OnFrame() override { ProcessActions(); }

private:
  using StartAction = std::function<void(ExecutionStepQueue&, Util::StartExecutionArgs)>;

  void Enqueue(ExecutionStepQueue& queue, Util::StartExecutionArgs args, StartAction start);
  void ProcessActions();

  // Entry i here belongs to entry i of _startExecutionActionsList. Add and erase in both together,
  // or a queue is started with another one's runner.
  std::vector<ExecutionStepQueueManagerAction> _actionsQueue;
  std::vector<StartAction> _startExecutionActionsList;
};

} // namespace Quillbrook::Util
