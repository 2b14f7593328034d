/*
 * Adapts steps to the runner interface that a step queue drives, with one runner per life cycle
 * phase. Initialize binds a runner to a step and resets it, WillStartRunForStep tells whether the
 * step takes part in the phase, and StartRun does the work. State then reports progress, which for
 * asynchronous steps means asking the step itself. The start-up and resume runners share this
 * logic through a template and only forward to their phase's methods.
 */
#pragma once

#include "framework/steps/execution_step.h"

namespace Quillbrook::Util {

namespace Detail {

/// What the start-up and resume runners share: a phase that may run on the pool and complete later.
template <class Phase>
class PhaseRunner : public IExecutionStepRunner {
public:
  void Initialize(ExecutionStepQueue& executionStepQueue, Metadata metadata, ExecutionStep& executionStep) override {
    _state = ExecutionStepRunnerState::Ready;
    // Null when the step does not implement this phase. That is a normal case, which
    // WillStartRunForStep reports as false.
    _step = dynamic_cast<Phase*>(&executionStep);
    _executionStepQueue = &executionStepQueue;
    _metadata = std::move(metadata);
  }

  Util::ExecutionStartRunThread ExecutionStartRunThread() override {
    // _step is tested first because RequireMainThread goes through it. A step without this phase
    // gets MainThread, and one that does not insist on the main thread gets BackgroundThread.
    return _step && !RequireMainThread() ? ExecutionStartRunThread::BackgroundThread
                                         : ExecutionStartRunThread::MainThread;
  }

  // Nothing notifies the runner when asynchronous work ends; the change from Executing to Finished
  // is found here, when the state is asked for.
  ExecutionStepRunnerState State() override {
    if (IsAsync() && IsCompleted()) _state = ExecutionStepRunnerState::Finished;
    return _state;
  }

  bool WillStartRunForStep() override { return _step != nullptr; }

  // Needs a non-null _step, so WillStartRunForStep must have returned true.
  void StartRun() override {
    _state = ExecutionStepRunnerState::Executing;
    Execute();
    // A synchronous step is finished once Execute returns. An asynchronous one that is still
    // working stays Executing until State sees it complete; if Execute throws, this line is not
    // reached and the state also stays Executing.
    if (!IsAsync() || IsCompleted()) _state = ExecutionStepRunnerState::Finished;
  }

protected:
  virtual bool RequireMainThread() = 0;
  virtual bool IsAsync() = 0;
  virtual bool IsCompleted() = 0;
  virtual void Execute() = 0;

  ExecutionStepRunnerState _state = ExecutionStepRunnerState::Ready;
  // Not owned: it points into the step given to the last Initialize, which must outlive the run.
  Phase* _step = nullptr;
  ExecutionStepQueue* _executionStepQueue = nullptr;
  Metadata _metadata;
};

} // namespace Detail

/// Runs the start-up phase.
class StartupStepRunner : public Detail::PhaseRunner<IStartupStep> {
protected:
  bool RequireMainThread() override { return _step->StartupRequireMainThreadExecution(); }
  bool IsAsync() override { return _step->StartupIsAsyncExecution(); }
  bool IsCompleted() override { return _step->StartupIsAsyncExecutionCompleted(); }
  void Execute() override { _step->StartupExecution(*_executionStepQueue, _metadata); }
};

/// Runs the resume phase.
class ForegroundStepRunner : public Detail::PhaseRunner<IForegroundStep> {
protected:
  bool RequireMainThread() override { return _step->ResumeRequireMainThreadExecution(); }
  bool IsAsync() override { return _step->ResumeIsAsyncExecution(); }
  bool IsCompleted() override { return _step->ResumeIsAsyncExecutionCompleted(); }
  void Execute() override { _step->ResumeExecution(*_executionStepQueue, _metadata); }
};

/// Runs the background phase: always on the main thread, always synchronously.
class BackgroundStepRunner : public IExecutionStepRunner {
public:
  void Initialize(ExecutionStepQueue& executionStepQueue, Metadata metadata, ExecutionStep& executionStep) override {
    _state = ExecutionStepRunnerState::Ready;
    _backgroundStep = dynamic_cast<IBackgroundStep*>(&executionStep);
    _executionStepQueue = &executionStepQueue;
    _metadata = std::move(metadata);
  }

  Util::ExecutionStartRunThread ExecutionStartRunThread() override { return ExecutionStartRunThread::MainThread; }
  ExecutionStepRunnerState State() override { return _state; }
  bool WillStartRunForStep() override { return _backgroundStep != nullptr; }

  // Needs a step that implements the background phase. There is no completion query here, so work
  // that the step leaves going after it returns is not waited for.
  void StartRun() override {
    _state = ExecutionStepRunnerState::Executing;
    _backgroundStep->BackgroundExecution(*_executionStepQueue, _metadata);
    _state = ExecutionStepRunnerState::Finished;
  }

private:
  ExecutionStepRunnerState _state = ExecutionStepRunnerState::Ready;
  IBackgroundStep* _backgroundStep = nullptr;
  ExecutionStepQueue* _executionStepQueue = nullptr;
  Metadata _metadata;
};

} // namespace Quillbrook::Util
