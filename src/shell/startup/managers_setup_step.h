#pragma once

#include "engine/scene/routine.h"
#include "platform/attribution/attribution.h"
#include "shell/startup/immediate_startup_step.h"

#include <cstdint>
#include <string>
#include <vector>

/// What the scene sets for the ad-attribution service.
struct AttributionSettings {
  static void Describe(Engine::Fields<AttributionSettings>& fields) {
    fields.Field("appToken", &AttributionSettings::appToken)
        .Field("logLevel", &AttributionSettings::logLevel)
        .Field("sendInBackground", &AttributionSettings::sendInBackground)
        .Field("eventBuffering", &AttributionSettings::eventBuffering)
        .Field("launchDeferredDeeplink", &AttributionSettings::launchDeferredDeeplink)
        .Field("secretId", &AttributionSettings::secretId)
        .Field("secretInfo", &AttributionSettings::secretInfo);
  }

  std::string appToken;
  Platform::Attribution::LogLevel logLevel = Platform::Attribution::LogLevel::Info;
  bool sendInBackground = false;
  bool eventBuffering = false;
  bool launchDeferredDeeplink = true;
  /// The app secret's id and its four parts: a setting, never logged.
  int64_t secretId = 0;
  std::vector<uint32_t> secretInfo;
};

/// Creates the game's managers: the store-backed inventory and profile, ad attribution, then from their templates
/// the avatar, currency-parameter, input, task, story and time managers, each under the service locator's object and
/// in its member. It completes once the story engine has started and the clock's offset is known.
class ManagersSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<ManagersSetupStep>& type) {
    type.Extends<ImmediateStartupStep>()
        .Field("PlayerTaskManagerTemplate", &ManagersSetupStep::PlayerTaskManagerTemplate)
        .Field("ParamManagerTemplate", &ManagersSetupStep::ParamManagerTemplate)
        .Field("InputManagerTemplate", &ManagersSetupStep::InputManagerTemplate)
        .Field("StoryPlayerTemplate", &ManagersSetupStep::StoryPlayerTemplate)
        .Field("TimeServiceManagerTemplate", &ManagersSetupStep::TimeServiceManagerTemplate)
        .Field("AvatarManagerTemplate", &ManagersSetupStep::AvatarManagerTemplate)
        .Field("Attribution", &ManagersSetupStep::Attribution);
  }

  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override { return _isAsyncExecutionCompleted; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;

  /// Starts ad attribution from `Attribution`, in production or sandbox as the configuration says.
  void SetupAttribution();

  Engine::Ref<Engine::Object> PlayerTaskManagerTemplate;
  Engine::Ref<Engine::Object> ParamManagerTemplate;
  Engine::Ref<Engine::Object> InputManagerTemplate;
  Engine::Ref<Engine::Object> StoryPlayerTemplate;
  Engine::Ref<Engine::Object> TimeServiceManagerTemplate;
  Engine::Ref<Engine::Object> AvatarManagerTemplate;
  AttributionSettings Attribution;

private:
  Engine::Routine SetUp();

  bool _isAsyncExecutionCompleted = false;
};
