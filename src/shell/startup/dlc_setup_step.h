#pragma once

#include "framework/steps/execution_step.h"

#include <atomic>
#include <memory>

namespace Quillbrook::DLC {
class DLCManager;
}

/// Prepares downloadable content at start-up: configures the manager from the embedded configuration, initialises
/// it, and in remote mode checks for new content and applies it. On each return to the foreground it checks again.
class DLCSetupStep : public Quillbrook::Util::ExecutionStep,
                     public Quillbrook::Util::IStartupStep,
                     public Quillbrook::Util::IForegroundStep {
public:
  static void Describe(Engine::Type<DLCSetupStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override { return _isStartupStepComplete; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;

  bool ResumeRequireMainThreadExecution() override { return true; }
  bool ResumeIsAsyncExecution() override { return true; }
  bool ResumeIsAsyncExecutionCompleted() override { return _isResumeStepComplete; }
  void ResumeExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                       const Quillbrook::Util::Metadata& metadata) override;

private:
  void OnInitialized();

  std::atomic<bool> _isStartupStepComplete = false;
  std::atomic<bool> _isResumeStepComplete = false;
  std::shared_ptr<Quillbrook::DLC::DLCManager> _manager;
};
