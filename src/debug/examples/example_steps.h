#pragma once

#include "engine/async/task.h"
#include "engine/scene/routine.h"
#include "framework/steps/execution_step.h"

#include <atomic>
#include <string>

/// How a step does its work on a pool thread: it waits two seconds there, at start-up and on every resume.
class BackgroundAsyncExampleStep : public Quillbrook::Util::ExecutionStep,
                                   public Quillbrook::Util::IStartupStep,
                                   public Quillbrook::Util::IForegroundStep {
public:
  static void Describe(Engine::Type<BackgroundAsyncExampleStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return false; }
  bool StartupIsAsyncExecution() override { return false; }
  bool StartupIsAsyncExecutionCompleted() override { return true; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  bool ResumeRequireMainThreadExecution() override { return false; }
  bool ResumeIsAsyncExecution() override { return false; }
  bool ResumeIsAsyncExecutionCompleted() override { return true; }
  void ResumeExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

private:
  static Engine::Task<void> AwaitAsync();
};

/// What the two time steps share: the address of the time service, which the backend's address replaces when one is
/// set, and the flag that the queue polls.
class ServerTimeStep : public Quillbrook::Util::ExecutionStep,
                       public Quillbrook::Util::IStartupStep,
                       public Quillbrook::Util::IForegroundStep {
public:
  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override { return _isAsyncExecutionCompleted; }

  bool ResumeRequireMainThreadExecution() override { return true; }
  bool ResumeIsAsyncExecution() override { return true; }
  bool ResumeIsAsyncExecutionCompleted() override { return _isAsyncExecutionCompleted; }

  /// The time service's host, without a path; the request goes to its "/time".
  std::string TimeServiceHost = "https://time.orvel.test";

protected:
  std::string TimeUrl() const;

  std::atomic<bool> _isAsyncExecutionCompleted = false;
};

/// How a step awaits an asynchronous call: it logs the time that the time service gives.
class ServerTimeAwaitStep : public ServerTimeStep {
public:
  static void Describe(Engine::Type<ServerTimeAwaitStep>& type) {
    type.Extends<ExecutionStep>().Field(
        "TimeServiceHost", static_cast<std::string ServerTimeAwaitStep::*>(&ServerTimeStep::TimeServiceHost));
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override {
    ServerTimeAwaitAsync(this);
  }
  void ResumeExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override {
    ServerTimeAwaitAsync(this);
  }

private:
  static Engine::Task<void> ServerTimeAwaitAsync(Engine::Ref<ServerTimeAwaitStep> step);
};

/// How a step does its work in a routine over frames: it logs the time that the time service gives.
class ServerTimeRoutineStep : public ServerTimeStep {
public:
  static void Describe(Engine::Type<ServerTimeRoutineStep>& type) {
    type.Extends<ExecutionStep>().Field(
        "TimeServiceHost", static_cast<std::string ServerTimeRoutineStep::*>(&ServerTimeStep::TimeServiceHost));
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override {
    GetServerTime();
  }
  void ResumeExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override {
    GetServerTime();
  }

private:
  void GetServerTime();
  Engine::Routine ServerTimeRoutine(std::string url);

  Engine::RoutineHandle _timeRoutine;
};
