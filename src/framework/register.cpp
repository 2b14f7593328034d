/*
 * Makes the framework's component types known to the engine's type registry, with one call for
 * each type: steps and their queues, the life cycle manager, menus, notifications and localized
 * texts.
 */
#include "framework/register.h"

#include "framework/localization/localize.h"
#include "framework/notifications/notifications_manager.h"
#include "framework/steps/execution_step_queue_manager.h"
#include "framework/steps/life_cycle_manager.h"
#include "framework/ui/default_menu.h"
#include "framework/ui/menu_manager.h"

namespace Quillbrook {

void RegisterFrameworkTypes() {
  using namespace Util;
  // The unqualified step names resolve through `Util`, which is opened inside this function only.
  Engine::Types::Register<ExecutionStep>();
  Engine::Types::Register<ExecutionStepQueue>();
  Engine::Types::Register<ExecutionStepQueueManager>();
  Engine::Types::Register<LifeCycleManager>();
  Engine::Types::Register<UI::MenuManager>();
  Engine::Types::Register<UI::DefaultMenu>();
  Engine::Types::Register<NotificationsManager>();
  Engine::Types::Register<Localization::Components::Localize>();
  Engine::Types::Register<Localization::Components::Localize_Text>();
  Engine::Types::Register<Localization::Components::Localize_Text_Text>();
}

} // namespace Quillbrook
