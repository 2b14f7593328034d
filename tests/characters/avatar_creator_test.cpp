/*
 * Runs the avatar creator in the main scene as the start-up would: a manager is made, the loading
 * screen is dismissed, and the creator either opens or lets the game go on. Tests alter the
 * manager or the save state between those two steps. They press the carousel and buttons directly,
 * run frames to let slides and fades finish, and read the result from the player, the save state
 * and the count of completions. The last two tests cover how a chosen look picks the story art and
 * the tutorial portraits.
 */
#include "app/options.h"
#include "app/registration.h"
#include "characters/avatars/avatar_creator_ui.h"
#include "characters/avatars/avatar_manager.h"
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "shell/app_interface.h"
#include "shell/loading/fade_manager.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/save/save_state_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Choices = std::map<std::string, int>;

/// The main scene's creator over the shipped avatar pages, with a save state and a player.
class AvatarCreatorTest : public testing::Test {
protected:
  AvatarCreatorTest() {
    App::RegisterAllTypes();
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = data.Path()});
    Engine::Resources::Mount({App::BuiltContentFolder()});
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    AppInterface& app = AppInterface::CreateInstance();
    Engine::Scenes::Load("Main");
    // The save manager hangs under the app interface's object, and the creator is found by name in
    // "Main", so the interface and the scene must both be there first.
    save = &Engine::CreateObject("SaveStateManager", &app.GetObject())->AddComponent<SaveStateManager>();
    ui = Engine::FindObject("AvatarCreator")->GetComponent<AvatarCreatorUI>();
  }

  ~AvatarCreatorTest() override {
    // The event is static and would carry this test's handlers into the next one, so it is cleared
    // before the objects go.
    LoadingScreenManager::OnLoadingScreenDismissed.Clear();
    AppInterface::DestroyInstance();
    Player::instance.reset();
    Engine::Loop::Reset();
  }

  /// The avatar manager from the shipped template, or from `source` when given.
  AvatarManager& MakeManager(const std::string& source = "Prefabs/Managers/AvatarManager") {
    AppInterface& app = AppInterface::Instance();
    const Engine::Ref<Engine::Object> made = Engine::Instantiate(Engine::Templates::Load(source), &app.GetObject());
    app.avatarManager = made->GetComponent<AvatarManager>();
    // The count belongs to the fixture, not to the manager, so it runs on when a test makes a
    // second manager.
    app.avatarManager->avatarCreationComplete.Add([this] { ++completions; });
    return *app.avatarManager;
  }

  /// The loading screen goes, and the frames run on.
  void Dismiss() {
    LoadingScreenManager::OnLoadingScreenDismissed();
    Seconds(0.1f);
  }

  static void Seconds(float seconds) {
    // Time passes in short frames, not one long one, so slides and fades advance as they do in
    // play: 0.1 seconds is about five frames.
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  bool Shown() const { return ui->AvatarUI->IsActiveSelf(); }
  std::string Counter() const { return ui->counterText->text; }
  int SelectedDot() const {
    // The selected dot is known only by its colour; -1 means that no dot has it.
    for (size_t dot = 0; dot < ui->carouselDots.size(); ++dot) {
      if (ui->carouselDots[dot]->GetComponent<Engine::Image>()->color == ui->carouselDotSelectedColor)
        return static_cast<int>(dot);
    }
    return -1;
  }

  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  SaveStateManager* save = nullptr;
  AvatarCreatorUI* ui = nullptr;
  int completions = 0;
};

TEST_F(AvatarCreatorTest, ThePlayerPagesConfirmsAndSkipsAndTheChoicesGoToThePlayer) {
  AvatarManager& manager = MakeManager();
  EXPECT_FALSE(Shown());
  Dismiss();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Counter(), "1/3");
  EXPECT_EQ(ui->bodyText->text, "Who steps off the ferry today?");
  EXPECT_EQ(std::ranges::count_if(ui->carouselDots, [](const auto& dot) { return dot->IsActiveSelf(); }), 3);
  // The list counts from 0, while the counter and the saved choices count from 1: looks[2] is look
  // 3, shown as "3/3".
  const auto& looks = ui->currentStep->avatarChoices;
  EXPECT_EQ(ui->avatarCarousel->left->sprite, looks[2]) << "before look 1 comes the last";
  EXPECT_EQ(ui->avatarCarousel->right->sprite, looks[1]);

  // "Left" from the first look wraps to the last; a tap while it slides is ignored.
  ui->avatarCarousel->MoveCarousel("Left");
  ui->avatarCarousel->MoveCarousel("Left");
  // From look 1, one step left gives 3. Had the second tap counted as well, this would read "2/3".
  EXPECT_EQ(Counter(), "3/3");
  EXPECT_EQ(SelectedDot(), 2);
  // Long enough for the slide to end, so that the next tap is taken.
  Seconds(0.6f);
  EXPECT_EQ(ui->avatarCarousel->mid->sprite, looks[2]) << "the slide leaves the new look in the middle";
  ui->avatarCarousel->MoveCarousel("Right");
  Seconds(0.6f);
  EXPECT_EQ(Counter(), "1/3");
  ui->avatarCarousel->MoveCarousel("Right");
  Seconds(0.6f);
  EXPECT_EQ(Counter(), "2/3");

  // Confirms the first page on look 2, which becomes the choice for YOU.
  ui->ConfirmPressed();
  EXPECT_EQ(ui->bodyText->text, "And how does your old friend Elliot look?");
  EXPECT_EQ(Counter(), "1/3") << "each page starts on its first look";
  // The first skip ends the second page on its look 1. The skip and the confirm after it come when
  // no page is left, and must not complete the creator again.
  ui->SkipPressed();
  ui->SkipPressed();
  ui->ConfirmPressed();
  EXPECT_EQ(completions, 0) << "not before the fade";
  Seconds(1.5f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(save->hasFinishedAvatarSelection);
  EXPECT_EQ(Player::instance->AvatarChoices(), (Choices{{"YOU", 2}, {"ELLIOT", 1}}));
  EXPECT_EQ(manager.GetChoice("YOU"), 2);
  EXPECT_THAT(log.TakeErrors(), IsEmpty()) << "taps after the last page save and log nothing";
}

TEST_F(AvatarCreatorTest, LaterLaunchesAndADisabledCreatorGoStraightOn) {
  AvatarManager& manager = MakeManager();
  // With the flag already set, the dismissal completes at once, without the fade that the first
  // launch waits for.
  save->hasFinishedAvatarSelection = true;
  Dismiss();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Player::instance->AvatarChoices()) << "the saved choices stay as they were loaded";

  // The app's pointer is cleared before the manager it points to is destroyed. Loading "Main"
  // again brings a new creator, so `ui` has to be looked up anew.
  AppInterface::Instance().avatarManager = nullptr;
  Engine::Destroy(&manager.GetObject());
  Engine::Loop::Frame(0.02f);
  Engine::Scenes::Load("Main");
  ui = Engine::FindObject("AvatarCreator")->GetComponent<AvatarCreatorUI>();
  save->hasFinishedAvatarSelection = false;
  MakeManager().useAvatarCreator = false;
  Dismiss();
  Seconds(1.5f);
  EXPECT_FALSE(Shown());
  // One completion from each of the two managers.
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(Player::instance->AvatarChoices(), (Choices{{"YOU", 1}, {"ELLIOT", 1}})) << "every page's default";
}

TEST_F(AvatarCreatorTest, ContentItCannotShowIsReportedAndTheStartUpGoesOn) {
  AvatarManager& manager = MakeManager();
  // Two faults of different weight. A second page for YOU keeps the creator from showing at all,
  // while the missing picture only drops one look, leaving 2 of the 3. Index 1 is reported as look
  // 2.
  manager.avatarCreationSteps[1]->character = AvatarCreatorStep::Character::YOU;
  manager.avatarCreationSteps[0]->avatarChoices[1] = nullptr;
  Dismiss();
  Seconds(1.5f);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(completions, 1);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Look 2 of YOU has no picture and is left out of the avatar creator.",
                                            HasSubstr("two pages choose the looks of YOU")));
  EXPECT_EQ(manager.avatarCreationSteps[0]->ChoiceCount(), 2);
}

TEST_F(AvatarCreatorTest, AppearancesNameTheStoryArtOfTheChosenLook) {
  AvatarManager& manager = MakeManager();
  // With no choice made, the appearance falls back to look 1, whereas asking for the choice itself
  // throws.
  EXPECT_EQ(manager.GetAppearance("ELLIOT", "Smirk"), "StoryScript/Characters/ELLIOT/Smirk_1");
  EXPECT_THROW(manager.GetChoice("ELLIOT"), Engine::ArgumentError);
  Player::instance->AvatarChoices() = Choices{{"ELLIOT", 3}};
  const std::string address = manager.GetAppearance("ELLIOT", "Smirk");
  EXPECT_EQ(address, "StoryScript/Characters/ELLIOT/Smirk_3");
  // The address is also loaded, which shows that the art exists and not just that the name is well
  // formed. Loading is asynchronous, so frames run before the status is read.
  const auto picture = Engine::Addressed::LoadAsset<Engine::Sprite>(address);
  Seconds(0.1f);
  EXPECT_EQ(picture.Status(), Engine::Addressed::AsyncStatus::Succeeded) << picture.Error();
  picture.Release();
}

// The look's number replaces the one at the end of the picture's name, so "Happy_1" with look 3
// gives "Happy_3". Where no such picture can be had, the one passed in comes back unchanged, and
// null stays null.
TEST_F(AvatarCreatorTest, TutorialPortraitsShowTheChosenLook) {
  const auto happy = Engine::Sprite::Load("art/Story/Characters/ELLIOT/Happy_1");
  const auto neutral = Engine::Sprite::Load("art/Story/Characters/ELLIOT/Default");
  // If a load failed, the first comparison below would be null against null and prove nothing.
  ASSERT_TRUE(happy && neutral);
  EXPECT_EQ(PortraitInChosenLook("ELLIOT", happy), happy) << "no look chosen yet";
  Player::instance->AvatarChoices() = Choices{{"ELLIOT", 3}, {"YOU", 2}};
  EXPECT_EQ(PortraitInChosenLook("ELLIOT", happy)->name, "Happy_3");
  EXPECT_EQ(PortraitInChosenLook("ELLIOT", neutral)->name, "Default_3") << "an unnumbered picture is look 1";
  EXPECT_EQ(PortraitInChosenLook("FERRYMAN", happy), happy) << "a character with no look of its own";
  // Look 7 has no art, so the lookup has to fall back to the picture it was given.
  Player::instance->AvatarChoices() = Choices{{"ELLIOT", 7}};
  EXPECT_EQ(PortraitInChosenLook("ELLIOT", happy), happy) << "a look with no picture";
  EXPECT_EQ(PortraitInChosenLook("ELLIOT", nullptr), nullptr);
}

} // namespace
