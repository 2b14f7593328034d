#pragma once

#include "shell/startup/immediate_startup_step.h"

namespace Quillbrook::Util {
class NotificationsManager;
} // namespace Quillbrook::Util

/// Creates the local notifications' manager; the completion times that the test menu collects become notifications
/// when the game goes to the background.
class NotificationsSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<NotificationsSetupStep>& type) {
    type.Extends<ImmediateStartupStep>().Field("gameNotificationsManagerTemplate",
                                               &NotificationsSetupStep::gameNotificationsManagerTemplate);
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  static void CreateAllNotifications(Quillbrook::Util::NotificationsManager& manager);
  static void CleanUpAfterCreatingNotifications(Quillbrook::Util::NotificationsManager& manager);

  Engine::Ref<Engine::Object> gameNotificationsManagerTemplate;
};
