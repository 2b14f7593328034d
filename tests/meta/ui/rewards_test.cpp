/*
 * Drives reward icons and the reward screen in an otherwise empty scene and checks what appears,
 * what is called back and what is paid. The fixture writes small JSON templates to a temporary
 * folder, mounts it, and sets up the player, the scene and the app interface that the tests share
 * through statics. Time advances by hand in frames of 0.02 s, so the tests wait for no real clock.
 * The icon tests count callbacks and remaining children, while the claim test compares the
 * inventory before and after.
 */
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task.h"
#include "meta/ui/doober_manager.h"
#include "meta/ui/reward_screen.h"
#include "shell/app_interface.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

constexpr const char* iconTemplate = R"({"name": "Icon", "components": [{"type": "Doober"}]})";

// A reward screen without animations.
constexpr const char* rewardTemplate = R"({
  "name": "Reward",
  "components": [{"type": "RewardScreen", "rewardItemTemplate": "Row", "root": "#root", "rewardsContainer": "#rows",
                  "taskRewardElements": ["#ribbon"]}],
  "children": [{"name": "Root", "id": "root", "active": false, "children": [
    {"name": "Ribbon", "id": "ribbon", "active": false},
    {"name": "Rows", "id": "rows"}]}]
})";
// The reward template refers to this one by the name Row, so that name and the file name written
// in the fixture have to change together.
constexpr const char* rowTemplate = R"({"name": "Row", "components": [{"type": "RewardItem"}]})";
// A task that pays ten stars and fifty coins.
constexpr const char* taskTemplate = R"({
  "name": "Holder", "children": [
    {"name": "Task", "id": "task", "components": [
      {"type": "PlayerTask", "taskID": "paint", "taskSetID": "harbour", "rewardContainers": ["#task", "#coins"]},
      {"type": "ItemRewardContainer", "itemIdentifier": "star", "amount": 10}]},
    {"name": "Coins", "id": "coins",
     "components": [{"type": "ItemRewardContainer", "itemIdentifier": "cash", "amount": 50}]}]
})";

class RewardsTest : public testing::Test {
protected:
  RewardsTest() {
    App::RegisterAllTypes();
    content.Write("Icon.json", iconTemplate);
    content.Write("Reward.json", rewardTemplate);
    content.Write("Row.json", rowTemplate);
    content.Write("Task.json", taskTemplate);
    Engine::Resources::Mount({content.Path()});
    PlayerConfig config;
    config.initialLives = 5;
    Player::instance = std::make_unique<Player>(config);
    Engine::Scenes::Create("Main");
    AppInterface::CreateInstance();
  }

  // The statics outlive the fixture, so each is emptied for the next test. The claim event matters
  // most: a listener added by a test captures that test's locals by reference, and would be left
  // with dangling references once the body has returned.
  ~RewardsTest() override {
    RewardScreen::OnRewardClaimed.Clear();
    Engine::Loop::Reset();
    DooberManager::instance = nullptr;
    Player::instance.reset();
  }

  // Runs whole frames until their sum reaches the time asked for, so the time is rounded up: 0.05
  // s takes three frames, 0.06 s in all.
  static void Seconds(float seconds) {
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
};

TEST_F(RewardsTest, TheLastIconSpawnedCallsBackWhateverItsTier) {
  struct Case {
    // The charge is split into tiers, and icons is the number of pieces expected from that split.
    int charge;
    int icons;
  };
  // 111 is one icon of 75 and three of 12: no icon of the last tier flies, and the last of 12 calls back.
  for (const Case& each : {Case{1, 1}, Case{99, 99}, Case{111, 4}, Case{120, 13}, Case{311, 4}, Case{500, 13}}) {
    DooberManager& manager = Engine::CreateObject("Doobers")->AddComponent<DooberManager>();
    manager.dooberTemplate = Engine::Templates::Load("Icon").GetComponent<Doober>();
    const Engine::Ref<Engine::Object> target = Engine::CreateObject("Target");
    int calls = 0;
    // The returned time is the start delay plus 0.15 s for each icon. For a charge of 111 that is
    // 0.25 + 4 * 0.15 = 0.85 s.
    const float after = manager.SpawnTieredDoobers(
        {0, 0, 0}, 0.25f, each.charge, DooberManager::DooberTierListForCharge(each.charge), target, 1, [&] { ++calls; },
        nullptr, true, 0.4f, 0.35f, -30, 30, 40, 60);
    EXPECT_NEAR(after, 0.25f + 0.15f * static_cast<float>(each.icons), 1e-3) << each.charge;
    // The extra 0.8 s lets the icon spawned last finish its flight before the callback and the
    // children are counted.
    Seconds(after + 0.8f);
    EXPECT_EQ(calls, 1) << each.charge;
    EXPECT_EQ(manager.GetObject().ChildCount(), 0) << "every icon has gone";
    // The manager goes while the counter its callback refers to is still in scope, and the next
    // case starts with a new one.
    Engine::Destroy(&manager.GetObject());
    Engine::Loop::Frame(0.02f);
  }
}

TEST_F(RewardsTest, IconsScaleByTierAndEndWithTheirTarget) {
  DooberManager& manager = Engine::CreateObject("Doobers")->AddComponent<DooberManager>();
  manager.dooberTemplate = Engine::Templates::Load("Icon").GetComponent<Doober>();
  const Engine::Ref<Engine::Object> target = Engine::CreateObject("Target");
  int calls = 0;
  // The tiers split 500 into 425 + 50 + 15 + 10 * 1, which makes 13 icons. With no start delay the
  // first, of the largest tier, is there after one frame.
  manager.SpawnTieredDoobers(
      {0, 0, 0}, 0, 500, {425, 50, 15, 1}, target, 1, [&] { ++calls; }, nullptr, true, 0.4f, 0.35f, -30, 30, 40, 60);
  Engine::Loop::Frame(0.02f);
  ASSERT_EQ(manager.GetObject().ChildCount(), 1);
  // 2.744 is 1.4 cubed, and the first of four tiers stands three steps above the last.
  EXPECT_NEAR(manager.GetObject().Child(0).LocalScale().x, 2.744f, 1e-4);
  Seconds(0.5f);
  // After about half a second only some of the 13 icons have been spawned, so the target vanishes
  // in the middle of the sequence.
  Engine::Destroy(target.Get());
  Seconds(2.5f);
  EXPECT_EQ(calls, 1) << "the icons end with their target, and the last still calls back";
  EXPECT_EQ(manager.GetObject().ChildCount(), 0);
}

TEST_F(RewardsTest, AClaimPaysEveryRowOnceAndTheScreenGoes) {
  PlayerTask& task = *Engine::Instantiate(Engine::Templates::Load("Task"))->Find("Task")->GetComponent<PlayerTask>();
  Inventory& inventory = Player::instance->inventory;
  inventory.SetStars(1);
  inventory.SetCash(0);

  const Engine::Ref<Engine::Object> screenObject = Engine::Instantiate(Engine::Templates::Load("Reward"));
  RewardScreen& screen = *screenObject->GetComponent<RewardScreen>();
  screen.SetAwards(task);
  screen.TriggerTaskRewardShow(task.TaskID(), "harbour");
  EXPECT_TRUE(screen.root->IsActiveSelf());
  // One row is made for each container the task lists: the stars on the task itself and the coins
  // on its sibling.
  ASSERT_EQ(screen.RewardItems().size(), 2u);

  // A listener that claims again changes nothing.
  RewardScreen::OnRewardClaimed.Add([&] { screen.TriggerRewardHide(); });
  screen.TriggerRewardHide();
  // The stars go from 1 to 11 and the cash from 0 to 50. Had the listener's nested claim paid too,
  // they would be 21 and 100.
  EXPECT_EQ(inventory.Stars(), 11);
  EXPECT_EQ(inventory.Cash(), 50);
  EXPECT_FALSE(screen.root->IsActiveSelf());
  EXPECT_FALSE(screen.CannotReward()) << "without an animation the claim still pays and unlocks";
  Engine::Loop::Frame(0.02f);
  EXPECT_FALSE(screenObject) << "a claimed screen is destroyed";
}

} // namespace
