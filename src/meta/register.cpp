/*
 * Makes the town's component types known to the engine's type registry in a single call. The list
 * covers currencies, time and lives, design spots, locations, tasks with their actions, and the
 * reward and goal screens; the tutorial types come in through a function of their own.
 */
#include "meta/register.h"

#include "meta/player/currency.h"
#include "meta/tasks/player_action.h"
#include "meta/tasks/player_task.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/refill_lives_menu.h"
#include "meta/time/time_service_manager.h"
#include "meta/town/design_spot.h"
#include "meta/town/design_spot_menu.h"
#include "meta/town/location_manager.h"
#include "meta/tutorial/register.h"
#include "meta/ui/doober_manager.h"
#include "meta/ui/player_goal_set.h"
#include "meta/ui/player_goals_menu.h"
#include "meta/ui/reward_container.h"
#include "meta/ui/reward_screen.h"

void RegisterMetaTypes() {
  // The type is a template argument, so one call covers one class, and the header that defines the
  // class has to be included above. A new town component needs both the include and a line here.
  Engine::Types::Register<Currency>();
  Engine::Types::Register<TimeServiceManager>();
  Engine::Types::Register<RefillLivesMenu>();
  // Tutorial types are listed in their own register function, so additions there leave this list
  // alone.
  RegisterTutorialTypes();
  Engine::Types::Register<Item>();
  Engine::Types::Register<DesignSpot>();
  Engine::Types::Register<DesignOptionItem>();
  Engine::Types::Register<DesignSpotTab>();
  Engine::Types::Register<DesignSpotMenuButton>();
  Engine::Types::Register<DesignSpotMenu>();
  Engine::Types::Register<Location>();
  Engine::Types::Register<LocationManager>();
  Engine::Types::Register<PlayerTask>();
  Engine::Types::Register<PlayerTaskSet>();
  Engine::Types::Register<PlayerTaskSuperSet>();
  Engine::Types::Register<PlayerTaskManager>();
  // Each kind of action has its own line next to `PlayerAction`; registering that one does not
  // name the others.
  Engine::Types::Register<PlayerAction>();
  Engine::Types::Register<StoryScriptAction>();
  Engine::Types::Register<DesignSpotAction>();
  Engine::Types::Register<CharacterResponseAction>();
  Engine::Types::Register<AddItemAction>();
  Engine::Types::Register<LocationAction>();
  Engine::Types::Register<RemoveItemAction>();
  Engine::Types::Register<ItemRewardContainer>();
  Engine::Types::Register<RewardItem>();
  Engine::Types::Register<RewardScreen>();
  Engine::Types::Register<Doober>();
  Engine::Types::Register<DooberManager>();
  Engine::Types::Register<PlayerGoalsMenu>();
  Engine::Types::Register<PlayerTaskMenuButton>();
  Engine::Types::Register<PlayerGoalSet>();
  Engine::Types::Register<PlayerTaskItem>();
}
