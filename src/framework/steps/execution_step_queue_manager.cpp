/*
 * Holds start requests in two parallel lists and hands one step queue at a time the right to run.
 * A request goes in through Enqueue, and ProcessActions, called every frame and after a stop or
 * interrupt, releases the current queue once it is done and starts the next.
 * RunningExecutionStepQueue marks who holds the manager, and WaitingForQueueToStop lets a paused
 * queue count as done.
 */
#include "framework/steps/execution_step_queue_manager.h"

#include "engine/core/log.h"

namespace Quillbrook::Util {

void ExecutionStepQueueManager::Enqueue(ExecutionStepQueue& queue, Util::StartExecutionArgs args, StartAction start) {
  _actionsQueue.emplace_back(&queue, std::move(args));
  _startExecutionActionsList.push_back(std::move(start));
}

void ExecutionStepQueueManager::ProcessActions() {
  while (RunningExecutionStepQueue || !_actionsQueue.empty()) {
    if (RunningExecutionStepQueue) {
      const auto state = RunningExecutionStepQueue->CurrentState();
      // A pause alone does not free the manager; it does so only after StopRunningExecution set
      // the flag. A queue paused by other code keeps its place and can be resumed.
      const bool released = state == ExecutionStepQueue::State::Finished ||
                            (state == ExecutionStepQueue::State::Paused && WaitingForQueueToStop);
      if (!released) return;
      WaitingForQueueToStop = false;
      RunningExecutionStepQueue = nullptr;
    }
    if (_actionsQueue.empty()) return;
    ExecutionStepQueueManagerAction action = std::move(_actionsQueue.front());
    const StartAction start = std::move(_startExecutionActionsList.front());
    // Both entries leave the lists before the start runs, so a start that throws is not tried
    // again on the next frame.
    _actionsQueue.erase(_actionsQueue.begin());
    _startExecutionActionsList.erase(_startExecutionActionsList.begin());
    RunningExecutionStepQueue = action.Queue;
    ExecutionStepQueue* queue = action.Queue.Get();
    // The queue was destroyed while it waited: its request is dropped and the loop moves on to the
    // next one.
    if (!queue) continue;
    // A queue whose start was refused by its own checks is still Ready and would hold the manager for ever; one
    // that reached Running keeps it, also when one of its steps threw.
    try {
      start(*queue, std::move(action.StartExecutionArgs));
    } catch (...) {
      if (queue->CurrentState() == ExecutionStepQueue::State::Ready) RunningExecutionStepQueue = nullptr;
      throw;
    }
    if (queue->CurrentState() == ExecutionStepQueue::State::Ready) RunningExecutionStepQueue = nullptr;
  }
}

void ExecutionStepQueueManager::StopRunningExecution() {
  if (!RunningExecutionStepQueue) {
    Engine::Log::Error("No running queue to stop.");
    return;
  }
  if (RunningExecutionStepQueue->CurrentState() == ExecutionStepQueue::State::Running) {
    RunningExecutionStepQueue->PauseExecution();
  }
  // The state is read again because PauseExecution may have changed it. While the queue is still
  // Pausing it keeps the manager, and ProcessActions releases it on a later frame, once it is
  // Paused or Finished.
  if (RunningExecutionStepQueue->CurrentState() == ExecutionStepQueue::State::Pausing) {
    WaitingForQueueToStop = true;
    return;
  }
  RunningExecutionStepQueue = nullptr;
  ProcessActions();
}

// Unlike StopRunningExecution, this does not wait for the pause to settle: the next waiting queue
// may start within this call.
void ExecutionStepQueueManager::InterruptRunningExecution() {
  if (!RunningExecutionStepQueue) {
    Engine::Log::Error("No running queue to interrupt.");
    return;
  }
  RunningExecutionStepQueue->PauseExecution();
  RunningExecutionStepQueue = nullptr;
  ProcessActions();
}

// The index counts waiting requests only, not the running queue: with three waiting, 0 to 2 are
// valid.
void ExecutionStepQueueManager::RemoveEnqueuedStartExecution(int index) {
  if (index < 0 || index >= static_cast<int>(_actionsQueue.size())) {
    Engine::Log::Error("{0} out of range of queued Start executions.", index);
    return;
  }
  _actionsQueue.erase(_actionsQueue.begin() + index);
  _startExecutionActionsList.erase(_startExecutionActionsList.begin() + index);
}

} // namespace Quillbrook::Util
