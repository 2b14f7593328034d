#pragma once

#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/scene/type.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Util {

class ExecutionStep;
class ExecutionStepQueue;

/// The dictionary of a run, shared by every step of every run of the life cycle. No step of the game uses it.
using Metadata = std::shared_ptr<std::map<std::string, Engine::Json>>;

/// A type of step that another step depends on: every step of the queue that is one must complete first.
struct StepType {
  std::string name;
  std::function<bool(const ExecutionStep&)> isInstance;

  template <class T>
  static StepType Of() {
    return {Engine::ShortTypeName(typeid(T)),
            [](const ExecutionStep& step) { return dynamic_cast<const T*>(&step) != nullptr; }};
  }
};

/// One unit of the application's life cycle, placed in the boot scene and listed by step queues. A step takes part in
/// the phases whose interfaces it implements.
class ExecutionStep : public Engine::Component {
public:
  static void Describe(Engine::Type<ExecutionStep>& type) {
    type.Field("StepName", &ExecutionStep::StepName)
        .Field("AssignedDependencies", &ExecutionStep::AssignedDependencies);
  }

  /// The types whose steps must complete before this one; none by default.
  virtual std::optional<std::vector<StepType>> ExecutionStepTypeDependencies() const { return std::nullopt; }

  std::optional<std::string> StepName;
  std::optional<std::vector<Engine::Ref<ExecutionStep>>> AssignedDependencies;
};

/// The start-up phase of a step.
class IStartupStep {
public:
  virtual ~IStartupStep() = default;
  virtual bool StartupRequireMainThreadExecution() = 0;
  virtual bool StartupIsAsyncExecution() = 0;
  virtual bool StartupIsAsyncExecutionCompleted() = 0;
  virtual void StartupExecution(ExecutionStepQueue& executionStepQueue, const Metadata& metadata) = 0;
};

/// The phase that runs when the application returns to the foreground.
class IForegroundStep {
public:
  virtual ~IForegroundStep() = default;
  virtual bool ResumeRequireMainThreadExecution() = 0;
  virtual bool ResumeIsAsyncExecution() = 0;
  virtual bool ResumeIsAsyncExecutionCompleted() = 0;
  virtual void ResumeExecution(ExecutionStepQueue& executionStepQueue, const Metadata& metadata) = 0;
};

/// The phase that runs, synchronously on the main thread, when the application goes to the background.
class IBackgroundStep {
public:
  virtual ~IBackgroundStep() = default;
  virtual void BackgroundExecution(ExecutionStepQueue& executionStepQueue, const Metadata& metadata) = 0;
};

enum class ExecutionStartRunThread { MainThread = 0, BackgroundThread = 1 };

enum class ExecutionStepRunnerState { Ready = 0, Executing = 1, Finished = 2 };

/// The options of one run of a queue.
struct StartExecutionArgs {
  explicit StartExecutionArgs(std::string name) : Name(std::move(name)) {}

  std::string Name;
  Util::Metadata Metadata;
  bool RunReverseDependencyOrder = false;
  bool RunOnlyStepsRanInLastStartExecution = false;
  int MaxConcurrentMainThreadExecutions = 2;
  int MaxConcurrentBackgroundThreadExecutions = 4;
  float MainThreadExecutionSecondsBeforeReleasing = 1.0f;
  bool ShouldReleaseMainThreadBetweenSteps = true;
};

/// Adapts one phase of one step to what the queue asks of every step.
class IExecutionStepRunner {
public:
  virtual ~IExecutionStepRunner() = default;
  virtual void Initialize(ExecutionStepQueue& executionStepQueue, Metadata metadata, ExecutionStep& executionStep) = 0;
  virtual Util::ExecutionStartRunThread ExecutionStartRunThread() = 0;
  virtual ExecutionStepRunnerState State() = 0;
  virtual bool WillStartRunForStep() = 0;
  virtual void StartRun() = 0;
};

/// One pending or running execution: the step and its runner.
class ExecutionInfo {
public:
  ExecutionInfo(Engine::Ref<Util::ExecutionStep> executionStep,
                std::shared_ptr<IExecutionStepRunner> executionStepRunner)
      : ExecutionStep(std::move(executionStep)), ExecutionStepRunner(std::move(executionStepRunner)) {}

  const Engine::Ref<Util::ExecutionStep> ExecutionStep;
  const std::shared_ptr<IExecutionStepRunner> ExecutionStepRunner;
};

/// A step started or completed.
struct StepStateChangedEventArgs {
  enum class State { Executing = 0, Finished = 1, FinishedWithException = 2 };

  StepStateChangedEventArgs(Util::ExecutionStepQueue& queue, Engine::Ref<Util::ExecutionStep> step, State state,
                            int executionThread, Engine::Clock::TimePoint startTime,
                            Engine::Clock::TimePoint finishTime = Engine::Clock::TimePoint::min())
      : ExecutionStep(std::move(step)), ExecutionStepQueue(&queue), StepState(state), StartTime(startTime),
        FinishTime(finishTime), ExecutionThread(executionThread) {}

  Engine::Ref<Util::ExecutionStep> ExecutionStep;
  Util::ExecutionStepQueue* ExecutionStepQueue;
  State StepState;
  Engine::Clock::TimePoint StartTime;
  Engine::Clock::TimePoint FinishTime;
  /// The thread that ran the step; -1 when not known.
  int ExecutionThread;
};

} // namespace Quillbrook::Util
