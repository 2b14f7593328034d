/*
 * Creates the notification manager at start-up and hooks two static handlers to its background
 * events. The first turns each collected egg time into a notification, the second empties the
 * list, which both share through TestMenuObjectsFactory.
 */
#include "shell/startup/notifications_setup_step.h"

#include "debug/testmenu/test_menu_objects_factory.h"
#include "engine/scene/loader.h"
#include "framework/notifications/notifications_manager.h"
#include "shell/app_interface.h"

using Quillbrook::Util::NotificationsManager;

void NotificationsSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&,
                                              const Quillbrook::Util::Metadata&) {
  const Engine::Ref<Engine::Object> made = Engine::Instantiate(*gameNotificationsManagerTemplate);
  made->SetName("Quillbrook.Util.NotificationsManager");
  NotificationsManager& manager = *made->GetComponent<NotificationsManager>();
  manager.Init();
  // The handlers hold no pointer to this step, so they do not depend on its lifetime.
  manager.Backgrounding.Add(&NotificationsSetupStep::CreateAllNotifications);
  manager.Backgrounded.Add(&NotificationsSetupStep::CleanUpAfterCreatingNotifications);
  AppInterface::Instance().NotificationsManager = &manager;
}

void NotificationsSetupStep::CreateAllNotifications(NotificationsManager& manager) {
  for (const auto time : TestMenuObjectsFactory::GrivvelEggCompletionTimes)
    manager.ScheduleNotification("Your grivvel egg is ready!", time, "Proofmeadow!");
}

void NotificationsSetupStep::CleanUpAfterCreatingNotifications(NotificationsManager&) {
  // Times left in the list would be scheduled again the next time the game goes away.
  TestMenuObjectsFactory::GrivvelEggCompletionTimes.clear();
}
