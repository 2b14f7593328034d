#pragma once

#include "framework/steps/execution_step_queue.h"

#include <map>
#include <string>
#include <vector>

/// A developer overlay over the start-up, background and resume queues: each queue's state, its longest finished
/// steps and its running steps, with their durations and threads. A finished queue stays listed for a moment.
class ExecutionDebugGUI : public Engine::Component {
public:
  using Queue = Quillbrook::Util::ExecutionStepQueue;
  using StepArgs = Quillbrook::Util::StepStateChangedEventArgs;
  using QueueArgs = Quillbrook::Util::StepQueueStateChangedEventArgs;

  static void Describe(Engine::Type<ExecutionDebugGUI>& type) {
    type.Field("MaxLongestStepsToDisplay", &ExecutionDebugGUI::MaxLongestStepsToDisplay)
        .Field("SecondsToDisplayAfterFinishedExecution", &ExecutionDebugGUI::SecondsToDisplayAfterFinishedExecution)
        .Field("ExecutionStepQueues", &ExecutionDebugGUI::ExecutionStepQueues);
  }

  /// Listens to a queue's events; an empty or destroyed queue, or one already observed, changes nothing.
  void Observe(Engine::Ref<Queue> queue);
  void Unobserve(Engine::Ref<Queue> queue);

  void QueueStateChanged(Queue& sender, const QueueArgs& args);
  void StepStateChanged(Queue& sender, const StepArgs& args);

  /// Rebuilds the overlay's text from what the queues reported.
  void UpdateDisplayText();
  const std::string& DisplayText() const { return _displayText; }

  int MaxLongestStepsToDisplay = 4;
  int SecondsToDisplayAfterFinishedExecution = 1;
  std::optional<std::vector<Engine::Ref<Queue>>> ExecutionStepQueues;

protected:
  void OnCreate() override;
  void OnGui() override;
  /// Over the test menu's pages and the other read-outs.
  int GuiDepth() const override { return -1; }

private:
  std::string StepLine(const StepArgs& args) const;

  std::vector<Engine::Ref<Queue>> _executionStepQueues;
  std::string _displayText;
  std::map<Engine::Ref<Queue>, QueueArgs> _latestManagerEventArgs;
  std::map<Engine::Ref<Queue>, std::vector<StepArgs>> _stepEventArgs;
};
