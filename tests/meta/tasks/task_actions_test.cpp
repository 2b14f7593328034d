/*
 * Plays real chapter tasks from start to end, with story, fade and design menu working together. A
 * test jumps to a task, then drives the engine's loop frame by frame with simulated taps, while a
 * handler on the task manager's end event counts finished tasks. That count tells the helper when
 * to stop tapping and the tests whether a task is still waiting.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/town/design_spot_menu.h"
#include "meta/town/location_manager.h"
#include "platform/narrative/command.h"
#include "platform/narrative/runtime.h"
#include "shell/app_interface.h"
#include "shell/loading/fade_manager.h"
#include "shell/menus/app_menu_manager.h"
#include "story/story_commands.h"
#include "story/story_player.h"
#include "story/story_surroundings.h"
#include "support/log_capture.h"
#include "support/small_town.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

namespace Runtime = Platform::Narrative::Runtime;
using testing::ElementsAre;
using State = PlayerTask::TaskState;

/// The shipped chapter's tasks with the real story player, over a town of two cameras and a fade.
class TaskActionsTest : public testing::Test {
protected:
  // The types are registered and the town written and mounted before anything is loaded from them.
  // The story script is awaited before the task manager exists, so no task can start without it.
  TaskActionsTest() {
    App::RegisterAllTypes();
    Testing::WriteSmallTown(content);
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
    Engine::Scenes::Load("Town");
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    Player::instance->inventory.SetStars(20);
    AppInterface& app = AppInterface::CreateInstance();
    story = &Engine::CreateObject("StoryPlayer", &app.GetObject())->AddComponent<StoryPlayer>();
    app.StoryPlayer = story;
    story->InitStoryScript().Get();
    tasks = Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/PlayerTaskManager"), &app.GetObject())
                ->GetComponent<PlayerTaskManager>();
    app.PlayerTaskManager = tasks;
    PlayerTaskManager::OnTaskEnd.Add([this] { ++ended; });
  }

  // The events are static and outlive the fixture. The end handler captures this fixture, so
  // leaving it in place would let a later test call into a destroyed object.
  ~TaskActionsTest() override {
    PlayerTaskManager::OnTaskEnd.Clear();
    StoryPlayer::StoryScriptEndedEvent.Clear();
    DesignSpotMenu::OnConfirmButtonTapped.Clear();
    StorySurroundings::Current() = {};
    Player::instance.reset();
    Runtime::Shutdown();
    Platform::Narrative::Commands::Reset();
    // Reset drops the registered commands, so the story's own are put back for the next test in
    // the same process.
    StoryScriptCustomCommands::RegisterStoryCommands();
    Engine::Input::Cancel();
    Engine::Loop::Reset();
  }

  // No real time is waited for: two seconds are about a hundred frames of 0.02 each.
  static void Seconds(float seconds) {
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  /// Taps through the story until the task has ended.
  void PlayThrough() {
    // The limit of 40 taps keeps a stuck story from hanging the run; the caller's check of the
    // count then fails instead.
    for (int line = 0; line < 40 && ended == 0; ++line) {
      Seconds(2);
      Engine::Input::PointerDown({270, 700});
      // The press lasts one frame, so the loop sees the pointer down before it is released.
      Engine::Loop::Frame(0.02f);
      Engine::Input::PointerUp({270, 700});
    }
    Seconds(0.5f);
  }

  // Members are destroyed after the destructor's body, so the mounted folder object is still there
  // while the engine shuts down.
  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  StoryPlayer* story = nullptr;
  PlayerTaskManager* tasks = nullptr;
  int ended = 0;
};

TEST_F(TaskActionsTest, EveryStoryOfTheChapterPlaysToItsEndAndTheTaskGoesOn) {
  for (const char* id :
       {"quay/greet_ferryman", "square/baker", "lighthouse/climb", "lighthouse/light_lamp", "festival/party"}) {
    // Without this reset PlayThrough would see the previous task's end and tap nothing.
    ended = 0;
    tasks->JumpToTask(id);
    EXPECT_TRUE(tasks->IsDoingTask()) << id;
    PlayThrough();
    EXPECT_EQ(ended, 1) << id;
    EXPECT_EQ(Player::instance->GetPlayerTaskProgress(id), State::PendingFinished) << id;
    EXPECT_FALSE(FadeManager::Instance->fadeAnim->GetBool("On")) << id;
  }
}

TEST_F(TaskActionsTest, ARemarkSaysTheLineOfTheChosenLookAndCountsAsHeard) {
  // The harbour, and the menus in which its pier's design menu opens.
  AppInterface& app = AppInterface::Instance();
  const Engine::Ref<Engine::Object> global = Engine::CreateObject("GlobalMenuRoot");
  const Engine::Ref<Engine::Object> game = Engine::CreateObject("GameMenuRoot");
  app.AppMenuManager = Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/AppMenuManager"), &app.GetObject())
                           ->GetComponent<AppMenuManager>();
  app.AppMenuManager->Initialize(*global, *game);
  app.LocationManager = &Engine::CreateObject("LocationManager", &app.GetObject())->AddComponent<LocationManager>();
  // The design step looks for its spot in the current location, so the harbour has to be entered
  // before the jump.
  app.LocationManager->TransitToLocation("Harbour");
  Seconds(0.1f);
  tasks->JumpToTask("quay/clear_pier");
  const DesignSpotMenu* menu = Engine::FindComponent<DesignSpotMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->currentDesignSpot->spotID, "Pier");
  // The choice is written directly, in place of a tap on an option, and must be there before the
  // confirmation picks the remark that belongs to it.
  Player::instance->DesignSpotItemChoices()["Harbour"]["Pier"] = "Pier_Sunny";
  DesignSpotMenu::OnConfirmButtonTapped();
  EXPECT_EQ(Runtime::Variables().GetVariableValue("CharacterResponseText"),
            "Sunny yellow. Nobody will trip over that pier ever again.");
  EXPECT_EQ(ended, 0) << "the task waits for the remark";
  Seconds(12);
  EXPECT_EQ(ended, 1);
  // The remark is recorded under its own name once it has been played.
  EXPECT_THAT(Player::instance->CompletedBarks, ElementsAre("Bark_Pier"));
}

} // namespace
