#pragma once

#include "shell/startup/immediate_startup_step.h"

#include <memory>

namespace Quillbrook::Core::Parameters::AssetLoader {
class IParameterAssetLoader;
} // namespace Quillbrook::Core::Parameters::AssetLoader
namespace ZunderParameters {
class GeneratedParameterDataLoader;
} // namespace ZunderParameters

/// Creates the parameter store and loads the parameter file into it; in development, checks it.
class ParameterStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<ParameterStep>& type) { type.Extends<ExecutionStep>(); }

  ParameterStep();
  ~ParameterStep() override;

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override;
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

private:
  std::unique_ptr<Quillbrook::Core::Parameters::AssetLoader::IParameterAssetLoader> _parameterAssetLoader;
  // The loader keeps what it was given, so it lives as long as the step.
  std::unique_ptr<ZunderParameters::GeneratedParameterDataLoader> _dataLoader;
};

/// Creates the localization manager and makes the parameter accessors translate through it.
class LocalizationStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<LocalizationStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override;
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};

/// Hides the loading screen at the end of start-up and on each return, and shows it while the game is away.
class FinalizeLoadingScreenStep : public ImmediateStartupStep,
                                  public Quillbrook::Util::IForegroundStep,
                                  public Quillbrook::Util::IBackgroundStep {
public:
  static void Describe(Engine::Type<FinalizeLoadingScreenStep>& type) { type.Extends<ImmediateStartupStep>(); }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
  bool ResumeRequireMainThreadExecution() override { return true; }
  bool ResumeIsAsyncExecution() override { return false; }
  bool ResumeIsAsyncExecutionCompleted() override { return true; }
  void ResumeExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
  void BackgroundExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};

/// Loads the main scene beside the boot scene and makes it the active one.
class MainSceneStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<MainSceneStep>& type) {
    type.Extends<ExecutionStep>().Field("MainSceneName", &MainSceneStep::MainSceneName);
  }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override { return _executionCompleted; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  std::string MainSceneName = "Main";

private:
  bool _executionCompleted = false;
};
