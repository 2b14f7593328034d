/*
 * Runs the shipped design menu over a location with two spots and checks how a look is previewed,
 * stored or left unstored, and how the camera pans and locks. A preview changes the spot's own
 * items at once, while the confirm is what writes the look into the player's choices, so the tests
 * read the scene through Visible and the store through Choices. Menus open through the menu
 * manager and need a frame to appear or go. The last two tests leave the menu out and call the
 * spot directly.
 */
#include "meta/tasks/player_task_manager.h"
#include "meta/town/design_spot_menu.h"
#include "shell/menus/app_menu_manager.h"
#include "town_fixture.h"

namespace {

/// The harbour-like location with two spots, the game menu stack, and the real design menu template.
class DesignSpotTest : public Testing::TownFixture {
protected:
  DesignSpotTest() {
    location = &MakeLocation("Harbour", {"Fountain", "Bench"});
    // The location becomes current only once it has started, which takes a frame, and Show needs a
    // current location to act on.
    Frames(1);
    // Choices are stored under this id, and Choices() reads the ones for Harbour.
    Player::instance->currentLocationID = "Harbour";
    AppInterface::Instance().LocationManager->Show();
    Frames(1);
    const Engine::Ref<Engine::Object> global = Engine::CreateObject("GlobalMenuRoot");
    const Engine::Ref<Engine::Object> game = Engine::CreateObject("GameMenuRoot");
    menus =
        &Engine::CreateObject("AppMenuManager", &AppInterface::Instance().GetObject())->AddComponent<AppMenuManager>();
    menus->Initialize(*global, *game);
    menus->DesignSpotMenuTemplate = &Engine::Templates::Load("Prefabs/Town/DesignSpotMenu");
    AppInterface::Instance().AppMenuManager = menus;
    DesignSpotMenu::OnConfirmButtonTapped.Add([this] { ++confirms; });
  }

  // Runs before the base fixture takes the app down, and keeps the static event from calling a
  // destroyed fixture in a later test.
  ~DesignSpotTest() override { DesignSpotMenu::OnConfirmButtonTapped.Clear(); }

  DesignSpot& Spot(int index) const { return *location->designSpots[index]; }
  CameraControl& Camera() const { return *location->cameraControl; }

  // The null check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  DesignSpotMenu& Open(int spot, bool tabs = false) {
    DesignSpotMenu* menu = menus->ShowDesignSpotMenu(Spot(spot), tabs);
    EXPECT_NE(menu, nullptr);
    Frames(1);
    return *menu;
  }

  // Searches for the component itself and not the manager's record, so a closed menu counts as
  // open until a frame has removed it.
  bool IsOpen() const { return !Engine::FindComponents<DesignSpotMenu>().empty(); }

  std::map<std::string, std::string> Choices() { return Player::instance->DesignSpotItemChoices()["Harbour"]; }

  Location* location = nullptr;
  AppMenuManager* menus = nullptr;
  int confirms = 0;
};

TEST_F(DesignSpotTest, TheMenuPreviewsTheFirstLookThenATappedOneAndTheConfirmKeepsIt) {
  // Taken before opening, since the preview of the first look already starts the pan.
  const Engine::Vec3 before = Camera().controlCam->GetObject().Position();
  DesignSpotMenu& menu = Open(0);
  ASSERT_EQ(menu._designOptionObjects.size(), 3u);
  EXPECT_THAT(Visible(Spot(0)), testing::ElementsAre("Fountain_A")) << "the clutter goes as the first look shows";
  EXPECT_TRUE(menu._designOptionObjects[0]->IsSelected());
  EXPECT_TRUE(menu.confirmButton->IsActiveSelf());
  EXPECT_TRUE(menu.animator->GetBool(DesignSpotMenu::ShownWithoutTabsBool));
  EXPECT_FALSE(menu.designSpotTabsContainer->IsActiveSelf());
  // 90 frames of 1/60 second give the pan 1.5 seconds to move the camera.
  Frames(90);
  const Engine::Vec3 after = Camera().controlCam->GetObject().Position();
  EXPECT_NE(before, after) << "the camera pans to the spot";
  EXPECT_TRUE(Camera().canControlCam) << "the spot does not ask for a lock";

  menu._designOptionObjects[2]->OnSelected();
  EXPECT_THAT(Visible(Spot(0)), testing::ElementsAre("Fountain_C"));
  EXPECT_TRUE(menu._designOptionObjects[2]->IsSelected());
  EXPECT_FALSE(menu._designOptionObjects[0]->IsSelected());
  EXPECT_TRUE(menu.animator->GetBool(DesignSpotMenu::SelectedBool));

  menu.OnTapConfirmButton();
  Frames(1);
  EXPECT_THAT(Choices(), testing::ElementsAre(testing::Pair("Fountain", "Fountain_C")));
  EXPECT_EQ(confirms, 1);
  EXPECT_FALSE(IsOpen());

  // Fountain_C is still showing from the first opening, so index 2 is selected here and not the
  // default 0.
  DesignSpotMenu& again = Open(0);
  EXPECT_TRUE(again._designOptionObjects[2]->IsSelected()) << "a spot that shows a look previews that one";
}

TEST_F(DesignSpotTest, TheBackKeyClosesWithoutStoringAndDuringATaskOnlyTheConfirmEndsIt) {
  DesignSpotMenu& menu = Open(1);
  menu._designOptionObjects[1]->OnSelected();
  EXPECT_TRUE(menu.HandleAndroidBackNavigation());
  Frames(1);
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(Choices().empty());
  EXPECT_EQ(confirms, 0);
  EXPECT_THAT(Visible(Spot(1)), testing::ElementsAre("Bench_B")) << "the preview stays until the location restarts";

  // A task under way.
  PlayerTaskManager& tasks = Engine::CreateObject("PlayerTaskManager", &AppInterface::Instance().GetObject())
                                 ->AddComponent<PlayerTaskManager>();
  AppInterface::Instance().PlayerTaskManager = &tasks;
  // A current task is what changes the menu's closing rules; the task itself can stay bare.
  tasks.currentPlayerTask = &Engine::CreateObject("Task", &tasks.GetObject())->AddComponent<PlayerTask>();
  EXPECT_THAT(log.TakeErrors(),
              testing::ElementsAre("PlayerTaskManager has no task super set.", "uniqueTaskSetName cannot be empty."))
      << "a manager without tasks says so";
  DesignSpotMenu& during = Open(1);
  EXPECT_TRUE(during.HandleAndroidBackNavigation()) << "the key is used up";
  Frames(1);
  EXPECT_TRUE(IsOpen());
  // Nothing was tapped in this menu. Bench_B was still visible from the earlier preview, so
  // opening selected it again and the confirm stores it.
  during.OnTapConfirmButton();
  Frames(1);
  EXPECT_TRUE(IsOpen()) << "the task's action closes it";
  EXPECT_EQ(confirms, 1);
  EXPECT_THAT(Choices(), testing::ElementsAre(testing::Pair("Bench", "Bench_B")));
  // The manager can still close the menu during a task; it is the back key and the confirm that
  // leave it open.
  menus->HideDesignSpotMenu();
  Frames(1);
  EXPECT_FALSE(IsOpen());
}

TEST_F(DesignSpotTest, AConfirmWithNothingSelectedStoresNothingButIsHeard) {
  // Without item templates the menu has no options to build, so there is no first look to select.
  // The confirm then logs an error and still raises its event, which brings confirms to 1.
  Spot(1).itemsTemplates.clear();
  DesignSpotMenu& menu = Open(1);
  EXPECT_TRUE(menu._designOptionObjects.empty());
  menu.OnTapConfirmButton();
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(testing::HasSubstr("no option selected")));
  EXPECT_TRUE(Choices().empty());
  EXPECT_EQ(confirms, 1);
}

TEST_F(DesignSpotTest, TabsListTheLocationsSpotsAndWithNoneTheMenuClosesItself) {
  // Opened for spot 1, yet with tabs the first tab wins and the current spot becomes spot 0.
  DesignSpotMenu& menu = Open(1, true);
  ASSERT_EQ(menu._designSpotTabObjects.size(), 2u);
  EXPECT_TRUE(menu.backButton->IsActiveSelf());
  EXPECT_EQ(menu.currentDesignSpot.Get(), &Spot(0)) << "the first tab is selected and its spot becomes current";
  EXPECT_TRUE(menu._designSpotTabObjects[0]->selectedBackground->IsActiveSelf());
  EXPECT_FALSE(menu._designSpotTabObjects[1]->selectedBackground->IsActiveSelf());
  menus->HideDesignSpotMenu();
  Frames(1);

  // Fetched before the list is cleared, because Spot(0) looks it up in that list.
  DesignSpot& first = Spot(0);
  location->designSpots.clear();
  menus->ShowDesignSpotMenu(first, true);
  Frames(2);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::Contains("No design spot is unlocked."));
  EXPECT_FALSE(IsOpen());
}

TEST_F(DesignSpotTest, RestoringAChoicePansWithoutLockingWhileAPickLocks) {
  // With this flag off, a selection leaves the camera free, so both halves of the test need it on.
  Spot(0).lockCameraWhileOpen = true;
  Player::instance->SaveDesignOptionChoice(Spot(0), "Fountain_B");
  // Restores the stored look as a location's start does: Fountain_B shows, but the lock is left
  // alone.
  Spot(0).InitializeSpot();
  EXPECT_THAT(Visible(Spot(0)), testing::ElementsAre("Fountain_B"));
  EXPECT_TRUE(Camera().canControlCam) << "no menu is open to unlock it again";
  // A pick goes through the same spot with the same flag and does lock the camera.
  Spot(0).SelectItem(*Spot(0).itemsTemplates[0]);
  EXPECT_FALSE(Camera().canControlCam);
  EXPECT_EQ(Spot(0).getSelectedItem(), Spot(0).itemsTemplates[0].Get());
}

TEST_F(DesignSpotTest, TwoItemsOfOneNameShowTheLastAndCountAsTheFirst) {
  // An item's id follows its object's name, so the ids are now Fountain_A, Fountain_B, Fountain_A.
  Spot(0).itemsTemplates[2]->GetObject().SetName("Fountain_A");
  Player::instance->SaveDesignOptionChoice(Spot(0), "Fountain_A");
  Spot(0).InitializeSpot();
  EXPECT_FALSE(Spot(0).itemsTemplates[0]->GetObject().IsActiveSelf());
  EXPECT_TRUE(Spot(0).itemsTemplates[2]->GetObject().IsActiveSelf());
  EXPECT_EQ(Spot(0).getDesignChoiceNum("Fountain_A"), 0);
  EXPECT_EQ(Spot(0).getDesignChoiceNum("Fountain_B"), 1);
  // An unknown or empty id also gives 0, the number of the first item, so 0 does not prove a
  // match. ItemForID tells them apart by returning null.
  EXPECT_EQ(Spot(0).getDesignChoiceNum("Nothing"), 0);
  EXPECT_EQ(Spot(0).getDesignChoiceNum(""), 0);
  EXPECT_EQ(Spot(0).ItemForID("Fountain_B"), Spot(0).itemsTemplates[1].Get());
  EXPECT_EQ(Spot(0).ItemForID("Nothing"), nullptr);
}

} // namespace
