/*
 * Checks the rules by which tasks are offered, started, played and paid for, on a small set of
 * goals written in JSON instead of the shipped chapter. Progress and stars live in the shared
 * Player, so a test can set up a situation there and let the task manager react. Playing normally
 * takes two moves: StartTask accepts a queued task, then the goals menu's hide event runs its
 * steps until one has to wait or the last is done. A jump needs neither the queue nor the menu.
 * Start and end events are counted to show that nothing runs twice.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "meta/tasks/player_action.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/town/design_spot_menu.h"
#include "meta/town/location_manager.h"
#include "meta/ui/player_goals_menu.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/save/save_state_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Three goal sets, two of the first tier. In "harbour", "crates" waits for the market's "stall", and "sweep" has a
// higher priority number; "stall" costs three stars; "sweep" is free and has two steps that only pass; "paint" opens
// a design spot and then passes; "empty" has no steps.
constexpr const char* tasksTemplate = R"({
  "name": "PlayerTaskManager",
  "components": [{"type": "PlayerTaskManager", "playerTaskSuperSet": "#super"}],
  "children": [{"name": "Tasks", "id": "super",
    "components": [{"type": "PlayerTaskSuperSet", "allTaskSets": ["#lighthouse", "#harbour", "#market"]}],
    "children": [
      {"name": "Harbour", "id": "harbour",
       "components": [{"type": "PlayerTaskSet", "taskSetID": "harbour", "priority": 0, "requiredCompletedTasks": 2,
                       "playerTasks": ["#sweep", "#crates"]}],
       "children": [
         {"name": "Crates", "id": "crates", "components": [
           {"type": "PlayerTask", "taskID": "crates", "priority": 0, "prerequisites": ["#stall"], "cost": 1}]},
         {"name": "Sweep", "id": "sweep", "components": [{"type": "PlayerTask", "taskID": "sweep", "priority": 1}],
          "children": [{"name": "First", "components": [{"type": "PlayerAction"}]},
                       {"name": "Second", "components": [{"type": "PlayerAction"}]}]}]},
      {"name": "Market", "id": "market",
       "components": [{"type": "PlayerTaskSet", "taskSetID": "market", "priority": 0, "requiredCompletedTasks": 1,
                       "playerTasks": ["#stall"]}],
       "children": [{"name": "Stall", "id": "stall",
                     "components": [{"type": "PlayerTask", "taskID": "stall", "cost": 3}],
                     "children": [{"name": "Done", "components": [{"type": "PlayerAction"}]}]}]},
      {"name": "Lighthouse", "id": "lighthouse",
       "components": [{"type": "PlayerTaskSet", "taskSetID": "lighthouse", "priority": 1, "requiredCompletedTasks": 2,
                       "playerTasks": ["#paint", "#empty"]}],
       "children": [
         {"name": "Paint", "id": "paint", "components": [{"type": "PlayerTask", "taskID": "paint"}],
          "children": [{"name": "Lamp", "components": [{"type": "DesignSpotAction", "designSpotID": "Lamp"}]},
                       {"name": "Done", "components": [{"type": "PlayerAction"}]}]},
         {"name": "Empty", "id": "empty", "components": [{"type": "PlayerTask", "taskID": "empty"}]}]}
    ]}]
})";

// Holds one engine, player and task manager per test. The goals come from the template above, so
// the ids and costs in the tests have to match it.
class TaskEngineTest : public testing::Test {
protected:
  TaskEngineTest() {
    App::RegisterAllTypes();
    // The data path points at a temporary folder, which is where the test of saved progress puts
    // its file.
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = data.Path()});
    content.Write("Tasks.json", tasksTemplate);
    // Two sources are mounted: the temporary folder holds the "Tasks" template, and the built
    // content supplies the menu prefab that the design step test needs.
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
    PlayerConfig config;
    config.initialLives = 5;
    Player::instance = std::make_unique<Player>(config);
    Engine::Scenes::Create("Main");
    AppInterface& app = AppInterface::CreateInstance();
    // The counters are attached before the manager is made, so an event raised while it starts up
    // would be counted too.
    PlayerTaskManager::OnTaskStart.Add([this] { ++started; });
    PlayerTaskManager::OnTaskEnd.Add([this] { ++ended; });
    manager =
        Engine::Instantiate(Engine::Templates::Load("Tasks"), &app.GetObject())->GetComponent<PlayerTaskManager>();
    app.PlayerTaskManager = manager;
  }

  ~TaskEngineTest() override {
    // Both events are static and their handlers capture this fixture, so they have to be cleared
    // before it goes.
    PlayerTaskManager::OnTaskStart.Clear();
    PlayerTaskManager::OnTaskEnd.Clear();
    Engine::Loop::Reset();
    Player::instance.reset();
  }

  // Turns sets into their ids, in the order given, so that a failed comparison prints names
  // instead of pointers.
  static std::vector<std::string> Ids(const std::vector<PlayerTaskSet*>& sets) {
    std::vector<std::string> ids;
    for (const PlayerTaskSet* set : sets)
      ids.push_back(set->taskSetID);
    return ids;
  }

  static std::vector<std::string> Ids(const std::vector<PlayerTask*>& tasks) {
    std::vector<std::string> ids;
    for (PlayerTask* task : tasks)
      ids.push_back(task->TaskID());
    return ids;
  }

  static PlayerTask::TaskState State(const std::string& id) { return Player::instance->GetPlayerTaskProgress(id); }
  static void SetState(const std::string& id, PlayerTask::TaskState state) {
    Player::instance->SetPlayerTaskProgress(id, state);
  }

  // The id must be one from the template, in the form "set/task", because the pointer found is
  // used without a check.
  PlayerTask& Task(const std::string& id) { return *manager->GetPlayerTaskByID(id); }

  /// Queues the task, starts it, and lets the goals menu's hide start its first step.
  void Play(const std::string& id) {
    // The state is written directly because StartTask refuses a task that is not queued.
    SetState(id, PlayerTask::TaskState::Queued);
    // A failed ASSERT leaves only this helper, not the calling test, whose own checks still run
    // afterwards.
    ASSERT_TRUE(manager->StartTask(&Task(id)));
    PlayerGoalsMenu::OnHideMenuAnimationCompletedEvent();
  }

  Testing::TemporaryFolder content;
  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  // Belongs to the object made from the template, not to the fixture.
  PlayerTaskManager* manager = nullptr;
  int started = 0;
  int ended = 0;
};

TEST_F(TaskEngineTest, OnlyTheLowestTierOfGoalsAndTasksIsOffered) {
  // The template lists the lighthouse first, but its priority number is 1 and the other two have
  // 0, so only those two are offered.
  EXPECT_THAT(Ids(manager->GetAvailableTaskSets()), ElementsAre("harbour", "market"));
  EXPECT_THAT(manager->GetAllTaskIDsInEverySet(),
              ElementsAre("harbour/crates", "harbour/sweep", "market/stall", "lighthouse/paint", "lighthouse/empty"));
  // A task held back by its prerequisite does not hold back the tasks after it.
  EXPECT_THAT(Ids(manager->GetAvailableTasksInSet("harbour")), ElementsAre("harbour/sweep"));
  SetState("market/stall", PlayerTask::TaskState::Finished);
  // Once the stall is finished, crates (priority 0) becomes available and hides sweep (priority
  // 1), which was offered only while crates was blocked.
  EXPECT_THAT(Ids(manager->GetAvailableTasksInSet("harbour")), ElementsAre("harbour/crates"));
  EXPECT_THAT(Ids(manager->GetAvailableTasksInSet("nowhere")), IsEmpty());

  // A finished task does not complete its set by itself; the set's progress has to be updated. The
  // market needs one task and has it, so it drops out.
  manager->UpdatePlayerTaskSetProgress("market");
  EXPECT_THAT(Ids(manager->GetAvailableTaskSets()), ElementsAre("harbour"));
  SetState("harbour/crates", PlayerTask::TaskState::Finished);
  manager->UpdatePlayerTaskSetProgress("harbour");
  EXPECT_THAT(Ids(manager->GetAvailableTaskSets()), ElementsAre("harbour")) << "two of its tasks are needed";
  // Stall and crates are finished, two of the five tasks: 2 / 5 gives 40.
  EXPECT_EQ(manager->GetD1CompletePercent(), 40);
  SetState("harbour/sweep", PlayerTask::TaskState::Finished);
  manager->UpdatePlayerTaskSetProgress("harbour");
  // With both sets of tier 0 complete, the next tier opens.
  EXPECT_THAT(Ids(manager->GetAvailableTaskSets()), ElementsAre("lighthouse"));
  EXPECT_EQ(manager->EnqueueNextTaskSet()->taskSetID, "lighthouse");

  manager->UpdatePlayerTaskSetProgress("nowhere");
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre("Cannot update player set progress for ID nowhere"));
}

TEST_F(TaskEngineTest, OnlyAQueuedTaskThatCanBePaidForStarts) {
  // A null task is refused without an error: the check below finds only the message about sweep.
  EXPECT_FALSE(manager->StartTask(nullptr));
  EXPECT_FALSE(manager->StartTask(&Task("harbour/sweep")));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Cannot start task harbour/sweep with task state Ready"));

  Player::instance->inventory.SetStars(2);
  SetState("market/stall", PlayerTask::TaskState::Queued);
  EXPECT_FALSE(manager->StartTask(&Task("market/stall"))) << "three stars are needed";
  // Crates costs one star and the player has two, so only the unfinished stall can be what stops
  // it.
  SetState("harbour/crates", PlayerTask::TaskState::Queued);
  EXPECT_FALSE(manager->StartTask(&Task("harbour/crates"))) << "its prerequisite is not finished";
  // Too few stars or an open prerequisite are ordinary refusals and log no error, unlike the wrong
  // state above.
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
  EXPECT_FALSE(manager->IsDoingTask());
  EXPECT_EQ(started, 0);
}

TEST_F(TaskEngineTest, AFreeTaskPlaysItsStepsOnceTheMenuHasHidden) {
  SetState("harbour/sweep", PlayerTask::TaskState::Queued);
  ASSERT_TRUE(manager->StartTask(&Task("harbour/sweep")));
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(manager->IsDoingTask());
  // StartTask already selects the first step but does not run it.
  EXPECT_EQ(manager->CurrentPlayerAction()->Name(), "First");
  EXPECT_EQ(State("harbour/sweep"), PlayerTask::TaskState::Queued) << "nothing runs before the menu has hidden";

  PlayerGoalsMenu::OnHideMenuAnimationCompletedEvent();
  // Both steps pass at once, so this single event carries the task through to its end.
  EXPECT_EQ(State("harbour/sweep"), PlayerTask::TaskState::PendingFinished);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(manager->IsDoingTask());
  // An index of -1 means that no step is current.
  EXPECT_EQ(manager->currentActionIdx, -1);

  // A later hide of a goals menu plays nothing again.
  PlayerGoalsMenu::OnHideMenuAnimationCompletedEvent();
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), IsEmpty());
  EXPECT_EQ(ended, 1);
}

TEST_F(TaskEngineTest, APaidTaskWithoutItsIconsStillStartsAndHoldsItsCostBack) {
  Player::instance->inventory.SetStars(5);
  Play("market/stall");
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre("Task market/stall starts without its star icons: the HUD's display is missing."));
  EXPECT_EQ(State("market/stall"), PlayerTask::TaskState::PendingFinished);
  EXPECT_EQ(Player::instance->inventory.Stars(), 2);
  // The three stars held back at the start are released when they are spent: 2 - 0 = 2. If they
  // were still held, the visible number would be 2 - 3 = -1.
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 2);
  EXPECT_EQ(ended, 1);
}

TEST_F(TaskEngineTest, ACostThatCanNoLongerBePaidAtTheFinishIsNotSpentAndNoLongerHeldBack) {
  Player::instance->inventory.SetStars(5);
  SetState("market/stall", PlayerTask::TaskState::Queued);
  ASSERT_TRUE(manager->StartTask(&Task("market/stall")));
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 2) << "the start holds the three stars back";
  log.TakeErrors();                        // the test has no HUD to fly the stars from
  // The start checked the price against five stars, but the payment happens at the finish, where
  // only one is left.
  Player::instance->inventory.SetStars(1); // as the debug menu does while the task plays
  PlayerGoalsMenu::OnHideMenuAnimationCompletedEvent();

  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("this should not happen because we have checked when starting the task, Cannot afford 3 "
                          "star"));
  EXPECT_EQ(State("market/stall"), PlayerTask::TaskState::PendingFinished);
  EXPECT_EQ(Player::instance->inventory.Stars(), 1);
  // The hold is released even though nothing was paid. Otherwise 1 - 3 = -2 would be visible.
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 1) << "the HUD shows what the player has";
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(manager->IsDoingTask());
}

TEST_F(TaskEngineTest, ATaskWithoutStepsEndsAtOnce) {
  // There is no step whose completion could end the task, so the manager has to end it when the
  // first step is asked for. It warns, and still marks the task and raises the end event.
  Play("lighthouse/empty");
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("Cannot perform action because there is no task started, or no actions in the task."));
  EXPECT_EQ(State("lighthouse/empty"), PlayerTask::TaskState::PendingFinished);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(manager->IsDoingTask());
}

TEST_F(TaskEngineTest, ADesignStepWaitsForTheConfirmedChoice) {
  // A current location with the spot "Lamp", and the menus in which its design menu opens.
  AppInterface& app = AppInterface::Instance();
  const Engine::Ref<Engine::Object> global = Engine::CreateObject("GlobalMenuRoot");
  const Engine::Ref<Engine::Object> game = Engine::CreateObject("GameMenuRoot");
  app.AppMenuManager = Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/AppMenuManager"), &app.GetObject())
                           ->GetComponent<AppMenuManager>();
  app.AppMenuManager->Initialize(*global, *game);
  app.LocationManager = &Engine::CreateObject("LocationManager", &app.GetObject())->AddComponent<LocationManager>();
  const Engine::Ref<Engine::Object> town = Engine::CreateObject("Lighthouse");
  // The town is put together by hand and stays inactive. The LocationFinishedLoading call below
  // makes it the current location without a real load.
  town->SetActive(false);
  Location& location = town->AddComponent<Location>();
  DesignSpot& lamp = Engine::CreateObject("Lamp", town.Get())->AddComponent<DesignSpot>();
  // This has to equal the step's designSpotID in the template, since the step finds its spot by
  // that id.
  lamp.spotID = "Lamp";
  location.designSpots.emplace_back(&lamp);
  // Has to come before Play: a step that finds no spot does not wait, as the next test shows.
  app.LocationManager->LocationFinishedLoading(location);

  Play("lighthouse/paint");
  const DesignSpotMenu* menu = Engine::FindComponent<DesignSpotMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->currentDesignSpot.Get(), &lamp);
  EXPECT_FALSE(menu->showDesignOptionTab);
  EXPECT_TRUE(Player::instance->IsSpotUnlocked("Lamp"));
  // The menu is open and the step waits, so the task is still running although the hide event has
  // returned.
  EXPECT_TRUE(manager->IsDoingTask());

  // Raising the event stands for a tap on the confirm button. It completes the design step, and
  // the plain step after it passes at once, which ends the task.
  DesignSpotMenu::OnConfirmButtonTapped();
  EXPECT_EQ(State("lighthouse/paint"), PlayerTask::TaskState::PendingFinished);
  EXPECT_EQ(ended, 1);
  DesignSpotMenu::OnConfirmButtonTapped();
  EXPECT_EQ(ended, 1) << "the step let go of the menu's event";
}

TEST_F(TaskEngineTest, ADesignStepWithoutItsSpotLetsTheTaskGoOn) {
  // No location has been set up, so the spot cannot be found. The step logs an error and counts as
  // done, so a missing spot cannot block the player's progress.
  Play("lighthouse/paint");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Design spot Lamp is not in the current location."));
  EXPECT_EQ(State("lighthouse/paint"), PlayerTask::TaskState::PendingFinished);
  EXPECT_EQ(ended, 1);
}

TEST_F(TaskEngineTest, AJumpFinishesEveryEarlierTaskAndPlaysTheOneNamed) {
  Player::instance->inventory.SetStars(5);
  manager->JumpToTask("market/stall");
  // The jump held nothing back for the stall's three stars, so its finish leaves no pending quantity below nothing.
  EXPECT_EQ(Player::instance->inventory.Stars(), 2);
  // Five stars minus the stall's three leaves two. The skipped crates task would have cost one
  // more, so tasks finished by a jump are not charged.
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 2);
  EXPECT_EQ(State("harbour/crates"), PlayerTask::TaskState::Finished);
  EXPECT_EQ(State("harbour/sweep"), PlayerTask::TaskState::Finished);
  EXPECT_EQ(State("market/stall"), PlayerTask::TaskState::PendingFinished) << "its one step passed";
  EXPECT_EQ(State("lighthouse/paint"), PlayerTask::TaskState::Ready);
  // Only the named task raises the events; the two skipped ones are marked finished silently.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ended, 1);
  // The harbour has both its tasks finished and is gone. The stall is only PendingFinished, so the
  // market stays on offer.
  EXPECT_THAT(Ids(manager->GetAvailableTaskSets()), ElementsAre("market"));
}

TEST_F(TaskEngineTest, TheSavedProgressDecidesWhichGoalsAreOffered) {
  // The manager was made before the save file is read, as at start-up.
  EXPECT_THAT(Ids(manager->GetAvailableTaskSets()), ElementsAre("harbour", "market"));
  // The three tasks stored with 3 count as finished, which completes the harbour (two of two) and
  // the market (one of one). Paint, stored with 2, does not and is still offered.
  data.Write("gameState.dat", R"({"gameVersion": "1.0.0", "playerTaskProgress":
    {"harbour/crates": 3, "harbour/sweep": 3, "market/stall": 3, "lighthouse/paint": 2}})");
  SaveStateManager& save = Engine::CreateObject("SaveStateManager")->AddComponent<SaveStateManager>();
  Engine::Loop::Frame(0.02f);
  // Whoever hears of the completed load, a HUD's badge for one, already finds the next tier on offer.
  std::vector<std::string> offeredOnLoad;
  // The offer is read inside the handler, because a check after the load could not tell whether it
  // was already right when the event was raised.
  save.loadStateComplete.Add(&save, [&] { offeredOnLoad = Ids(manager->GetAvailableTaskSets()); });
  save.LoadGame();
  // The load needs both the worker pool and the loop, so each round lets the pool finish its work
  // and then runs a frame. After 300 frames the loop gives up and the assertion below fails.
  for (int frame = 0; frame < 300 && !save.IsLoaded(); ++frame) {
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(1));
    Engine::Loop::Frame(0.02f);
  }
  ASSERT_TRUE(save.IsLoaded());
  EXPECT_THAT(offeredOnLoad, ElementsAre("lighthouse"));
  EXPECT_THAT(Ids(manager->GetAvailableTaskSets()), ElementsAre("lighthouse"));
  EXPECT_THAT(Ids(manager->GetAvailableTasksInSet("lighthouse")), ElementsAre("lighthouse/paint", "lighthouse/empty"));
}

} // namespace
