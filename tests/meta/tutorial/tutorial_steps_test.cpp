/*
 * Runs the tutorial steps that show something, namely the arrow, the drag hand, the speech bubble,
 * menus and character remarks, against the overlay loaded from the built content. A test builds a
 * tutorial with its steps, hangs target references with switches under them, activates it and then
 * moves time with Frame. The steps drive the static instances UITutorialArrow, UITutorialDragHand
 * and UISpeech, and the tests read the result there. A switch on the step's own object decides
 * when the step may end, while a switch on a reference decides whether the step uses that target.
 * The last test works without the fixture and so without any overlay.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/town/location_manager.h"
#include "meta/tutorial/tutorial_fixture.h"
#include "meta/tutorial/tutorial_steps.h"
#include "meta/tutorial/tutorial_target.h"
#include "shell/camera/camera_control.h"
#include "shell/game_manager.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Testing::Switch;

/// The shipped overlay over a HUD of three buttons, each a tutorial target, on a 540 x 960 screen.
class TutorialSteps : public Testing::TutorialFixture {
protected:
  // Types are registered and the content mounted before the first Load, so that the template can
  // be found and its components built. The buttons are 200 wide and centred at x -300, 0 and 300,
  // which leaves 100 between neighbours, so a tap at one centre cannot reach another. Onboarded
  // comes last: it runs frames, and with the save loaded and the onboarding over a tutorial can
  // start as soon as a test activates it.
  TutorialSteps() {
    App::RegisterAllTypes();
    Engine::Resources::Mount({App::BuiltContentFolder()});
    Engine::Screen::SetSize(540, 960);
    Engine::CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::Instantiate(Engine::Templates::Load("Prefabs/Tutorial/TutorialUI"), &manager->GetObject());
    hud = Engine::CreateObject("HUD");
    hud->AddComponent<Engine::Canvas>();
    play = &Button("Play", {-300, -800}, "play");
    tasks = &Button("Tasks", {0, -800}, "tasks");
    shop = &Button("Shop", {300, -800}, "shop");
    Onboarded();
  }

  // The input state is static and outlives the test. One test ends with a release that no frame
  // has processed yet, and without the cancel it would carry over into the next test.
  ~TutorialSteps() override { Engine::Input::Cancel(); }

  /// A current location, the harbour, whose one design spot, "Bench", has these looks in order.
  static void AddHarbourWithBench(const std::vector<std::string>& looks) {
    AppInterface& app = AppInterface::Instance();
    app.LocationManager = &Engine::CreateObject("LocationManager", &app.GetObject())->AddComponent<LocationManager>();
    const Engine::Ref<Engine::Object> root = Engine::CreateObject("Harbour");
    // The location's object stays inactive; it is handed to the manager directly below instead of
    // being loaded as a scene.
    root->SetActive(false);
    Location& location = root->AddComponent<Location>();
    const Engine::Ref<Engine::Object> bench = Engine::CreateObject("Bench", root.Get());
    DesignSpot& spot = bench->AddComponent<DesignSpot>();
    // A remark step finds the spot by this ID, and the position of the chosen look in
    // itemsTemplates picks the line to say, so the order of the looks matters.
    spot.spotID = "Bench";
    for (const std::string& look : looks)
      spot.itemsTemplates.emplace_back(&Engine::CreateObject(look, bench.Get())->AddComponent<Item>());
    location.designSpots.emplace_back(&spot);
    app.LocationManager->LocationFinishedLoading(location);
  }

  TutorialTarget& Button(const std::string& name, Engine::Vec2 position, const std::string& tag) {
    Engine::Object& object = *Engine::CreateObject(name, hud.Get());
    auto& rect = object.AddComponent<Engine::AnchoredRect>();
    rect.position = position;
    rect.size = {200, 200};
    object.AddComponent<Engine::Image>();
    // The name is captured by value because the handler outlives this call, and with it possibly
    // the string that the parameter refers to.
    object.AddComponent<Engine::Button>().Clicked.Add([this, name] { clicked.push_back(name); });
    auto& target = object.AddComponent<TutorialTarget>();
    target.tags = {tag};
    return target;
  }

  /// A target reference under the step, with a switch that must be on for the step to use it.
  Switch& Reference(TutorialStep& step, const std::string& tag) {
    // The object is named after its tag, which lets a test reach it again with Find, as the drag
    // hand test does for its start and end.
    Engine::Object& object = *Engine::CreateObject(tag, &step.GetObject());
    object.AddComponent<TaggedTutorialTargetReference>().tutorialTargetTags = {tag};
    return object.AddComponent<Switch>();
  }

  // The press and the release fall in separate frames, so the button sees both, and two frames
  // have passed when the method returns.
  static void Tap(const TutorialTarget& target) {
    const Engine::Vec2 at = target.GetComponent<Engine::AnchoredRect>()->ScreenRect().Center();
    Engine::Input::PointerDown(at);
    Frame();
    Engine::Input::PointerUp(at);
    Frame();
  }

  // The rectangle is that of the arrow's root, which is laid over the target, so its centre and
  // size can be compared with the button's own.
  static Engine::Rect ArrowFrame() {
    return UITutorialArrow::instance->root->GetComponent<Engine::AnchoredRect>()->ScreenRect();
  }

  Engine::Ref<Engine::Object> hud;
  TutorialTarget* play;
  TutorialTarget* tasks;
  TutorialTarget* shop;
  std::vector<std::string> clicked;
};

TEST_F(TutorialSteps, TheArrowPointsAtTheLastReferenceThatHoldsAndOnlyItsTargetContinuesOnATap) {
  Tutorial& tutorial = AddTutorial("Arrows");
  auto& step = AddStep<ArrowStep>(tutorial, "Point");
  // This switch is on the step's own object and stays off for most of the test, which keeps the
  // step running while the references change.
  auto& done = step.GetObject().AddComponent<Switch>();
  Reference(step, "play").on = true;
  Switch& toTasks = Reference(step, "tasks");
  Switch& toShop = Reference(step, "shop");
  tutorial.GetObject().SetActive(true);
  Frame(2);
  UITutorialArrow& arrow = *UITutorialArrow::instance;
  EXPECT_EQ(arrow.target.Get(), play);
  EXPECT_TRUE(arrow.root->IsActiveInHierarchy());
  EXPECT_TRUE(arrow.upArrow->IsActiveSelf());
  EXPECT_FALSE(arrow.downArrow->IsActiveSelf());
  const Engine::Rect over = ArrowFrame();
  const Engine::Rect button = play->GetComponent<Engine::AnchoredRect>()->ScreenRect();
  EXPECT_NEAR(over.Center().x, button.Center().x, 1);
  EXPECT_NEAR(over.Center().y, button.Center().y, 1);
  EXPECT_NEAR(over.size.x, button.size.x, 1);
  // The references were added in the order play, tasks, shop. The arrow may point at play, but it
  // is not the last of them, so a tap on it would not move the step on.
  EXPECT_FALSE(play->listeningTutorialElement) << "only the last reference's target continues the step";

  // The switches come on one after the other while the earlier ones stay on, so each change of
  // target shows that a later reference wins over an earlier one.
  toTasks.on = true;
  Frame();
  EXPECT_EQ(arrow.target.Get(), tasks);
  toShop.on = true;
  Frame();
  EXPECT_EQ(arrow.target.Get(), shop);
  EXPECT_FALSE(tasks->listeningTutorialElement);
  EXPECT_EQ(shop->listeningTutorialElement.Get(), &arrow);

  // The step's own switch is still off. The tap uses up the listening without ending the step, and
  // the two frames inside Tap do not bring the listening back.
  Tap(*shop);
  EXPECT_TRUE(step.isActive) << "a tap while the conditions do not hold is spent";
  EXPECT_FALSE(shop->listeningTutorialElement);
  EXPECT_THAT(clicked, ElementsAre("Shop")) << "the button under the target still works";

  shop->GetObject().SetActive(false);
  Frame();
  EXPECT_EQ(arrow.target.Get(), tasks) << "an inactive target gives way to the next reference that holds";
  // Coming back makes the shop the arrow's target anew, after its listening had been used up by
  // the tap above.
  shop->GetObject().SetActive(true);
  Frame();
  ASSERT_EQ(arrow.target.Get(), shop);
  done.on = true;
  const Engine::Vec2 on = shop->GetComponent<Engine::AnchoredRect>()->ScreenRect().Center();
  Engine::Input::PointerDown(on);
  Frame();
  // No frame follows this release, so the results below come from the frame that saw the pointer
  // go down.
  Engine::Input::PointerUp(on);
  EXPECT_FALSE(step.isActive) << "the press itself continues the step";
  EXPECT_FALSE(arrow.root->IsActiveSelf());
  EXPECT_FALSE(shop->listeningTutorialElement) << "a hidden arrow leaves no target listening";
  EXPECT_EQ(tutorial.State, Tutorial::TutorialState::Completed);
}

TEST_F(TutorialSteps, AnArrowOrDragStepWithoutConditionsEndsAtTheFirstFixedStep) {
  Tutorial& pointing = AddTutorial("Pointing");
  auto& arrow = AddStep<ArrowStep>(pointing, "Arrow");
  // This switch is on the reference's child object and only selects the target. The step's own
  // object has no condition, so nothing holds the step back.
  Reference(arrow, "play").on = true;
  Tutorial& dragging = AddTutorial("Dragging");
  auto& drag = AddStep<DragHandStep>(dragging, "Drag");
  for (Tutorial* tutorial : {&pointing, &dragging})
    tutorial->GetObject().SetActive(true);
  // The steps begin after this call's fixed step has already run, so they are still active here
  // and end in the fixed step of the next call.
  Frame();
  EXPECT_TRUE(arrow.isActive);
  EXPECT_TRUE(drag.isActive);
  Frame();
  EXPECT_FALSE(arrow.isActive);
  EXPECT_FALSE(drag.isActive);
  EXPECT_EQ(pointing.State, Tutorial::TutorialState::Completed);
  EXPECT_EQ(dragging.State, Tutorial::TutorialState::Completed);
}

TEST_F(TutorialSteps, OverAWorldObjectTheArrowAimsAboveItsAnchor) {
  auto& camera = Engine::CreateObject("Main Camera")->AddComponent<Engine::Camera>();
  camera.GetObject().SetPosition({0, 0, -10});
  camera.SetOrthographicSize(10);
  Engine::Object& bench = *Engine::CreateObject("Bench");
  // With the object at y -8 and the expected aim at y -3, the arrow points 5 world units above the
  // anchor, at the same x.
  bench.SetPosition({2, -8, 0});
  auto& target = bench.AddComponent<TutorialTarget>();
  target.tags = {"bench"};
  target.arrowDirection = TutorialTarget::ArrowDirection::Left;
  Tutorial& tutorial = AddTutorial("Spot");
  auto& step = AddStep<ArrowStep>(tutorial, "Point");
  // The switch is left off to hold the step open. Without a condition it would end at the first
  // fixed step and there would be no arrow to measure.
  step.GetObject().AddComponent<Switch>();
  Reference(step, "bench").on = true;
  tutorial.GetObject().SetActive(true);
  Frame(2);
  const Engine::Vec3 aim = camera.WorldToScreenPoint({2, -3, 0});
  EXPECT_NEAR(ArrowFrame().Center().x, aim.x, 1);
  EXPECT_NEAR(ArrowFrame().Center().y, aim.y, 1);
  EXPECT_TRUE(UITutorialArrow::instance->leftArrow->IsActiveSelf());
  // The flag is read again while the step runs, so the arrow goes away within a frame even though
  // the step is still active.
  target.isPointable = false;
  Frame();
  EXPECT_FALSE(UITutorialArrow::instance->root->IsActiveSelf()) << "a target that is not pointable shows no arrow";
}

TEST_F(TutorialSteps, TheHandFadesInDragsAndFadesOutWithItsLabelShownOnlyWhileItMoves) {
  Tutorial& tutorial = AddTutorial("Pan");
  auto& step = AddStep<DragHandStep>(tutorial, "Drag");
  auto& done = step.GetObject().AddComponent<Switch>();
  Reference(step, "play").on = true;
  Reference(step, "shop").on = true;
  // Reference named its objects after their tags, so these lookups find the two children made just
  // above.
  step.startTargetObject = step.GetObject().Find("play");
  step.endTargetObject = step.GetObject().Find("shop");
  tutorial.GetObject().SetActive(true);
  Frame();
  UITutorialDragHand& hand = *UITutorialDragHand::instance;
  ASSERT_TRUE(step.isShowing);
  // The hand is compared with the same function's screen points for the two buttons, so the check
  // does not depend on the layout of the HUD.
  const Engine::Vec2 from = *TutorialTargetScreenPoint(*play);
  const Engine::Vec2 to = *TutorialTargetScreenPoint(*shop);
  auto handAt = [&] { return hand.GetComponent<Engine::AnchoredRect>()->ScreenRect(); };
  struct Moment {
    float seconds;
    bool label;
  };
  // The count starts from the hand's own clock, as the frame that began the step may already have
  // advanced it.
  float elapsed = hand.secondsElapsed;
  // The four moments fall into one cycle: fading in at 0.3 s, moving at 0.8 s and 1.5 s, and
  // fading out at 2.0 s. The label is expected only for the two in the middle.
  for (const Moment moment : {Moment{0.3f, false}, {0.8f, true}, {1.5f, true}, {2.0f, false}}) {
    // Elapsed carries over from one moment to the next, so going from 0.3 s to 0.8 s takes about
    // 25 frames and not 40.
    for (; elapsed < moment.seconds; elapsed += 0.02f)
      Frame();
    EXPECT_EQ(hand.dragLabel->IsActiveSelf(), moment.label) << "at " << moment.seconds << " s";
  }
  EXPECT_LT(hand.image->color.a, 1);
  const Engine::Rect atEnd = handAt();
  // The fingertip is taken to be 35 percent of the image's width from its left edge, so that point
  // and not the image's centre has to meet the target.
  EXPECT_NEAR(atEnd.min.x + atEnd.size.x * 0.35f, to.x, 2) << "the fingertip is on the end target";
  for (; elapsed < 2.35f; elapsed += 0.02f)
    Frame();
  EXPECT_LT(hand.secondsElapsed, 0.1f) << "the cycle starts again";
  // About 0.1 s into the new cycle the hand is still fading in, so it rests at the start target
  // and can be measured there.
  Frame(5);
  const Engine::Rect atStart = handAt();
  EXPECT_NEAR(atStart.min.x + atStart.size.x * 0.35f, from.x, 2);
  done.on = true;
  Frame();
  EXPECT_FALSE(hand.root->IsActiveSelf());
  EXPECT_FALSE(step.isActive);
}

TEST_F(TutorialSteps, TheHandAndArrowDrawUnderTheTownsMenusAndTheBubbleOverThem) {
  // The menu stack's canvas as the main scene has it.
  const Engine::Canvas* menusCanvas = nullptr;
  // The scene is loaded next to the running one only to read the sorting order that its menu root
  // really has. The check then follows the content if that number changes.
  for (const auto& root : Engine::Scenes::Load("Main", Engine::LoadMode::Additive).Roots()) {
    if (root->Name() == "GameMenuRoot") menusCanvas = root->GetComponent<Engine::Canvas>();
  }
  ASSERT_NE(menusCanvas, nullptr);
  // Gives the sorting order that counts for an object. A nested canvas without overrideSorting
  // draws with the canvas around it, so the search climbs until it meets a root canvas or one that
  // sets its own order. An object without such a canvas gets 0.
  const auto orderOf = [](const Engine::Object& object) {
    const Engine::Canvas* own = object.GetComponentInParent<Engine::Canvas>();
    while (own && !own->IsRoot() && !own->overrideSorting)
      own = own->GetObject().Parent() ? own->GetObject().Parent()->GetComponentInParent<Engine::Canvas>() : nullptr;
    return own ? own->sortingOrder : 0;
  };
  const int menus = menusCanvas->sortingOrder;
  EXPECT_LT(orderOf(UITutorialDragHand::instance->GetObject()), menus);
  EXPECT_LT(orderOf(UITutorialArrow::instance->GetObject()), menus)
      << "a menu over the HUD shades the arrow at its button";
  EXPECT_GT(orderOf(UISpeech::instance->GetObject()), menus);
}

TEST_F(TutorialSteps, TheBubbleTypesOutItsTextAndTheSecondTapContinues) {
  auto& profile = Engine::CreateObject("ELLIOT")->AddComponent<CharacterProfile>();
  const auto neutral = Engine::Sprite::Load("art/Story/Characters/ELLIOT/Default");
  const auto happy = Engine::Sprite::Load("art/Story/Characters/ELLIOT/Happy_1");
  // There is no portrait for Think, which the first step asks for, so that step has to fall back
  // to Neutral. Happy comes first in the list, so taking simply the first entry would show the
  // wrong portrait.
  profile.expressionPortraitPairs = {{CharacterProfile::Expression::Happy, happy},
                                     {CharacterProfile::Expression::Neutral, neutral}};
  Tutorial& tutorial = AddTutorial("Talk");
  auto& single = AddStep<SpeechStep>(tutorial, "Single");
  single.speechText = "A";
  single.characterProfile = &profile;
  single.expression = CharacterProfile::Expression::Think;
  auto& longer = AddStep<SpeechStep>(tutorial, "Longer");
  longer.speechText = "Welcome to the harbour, where every plank tells a story of its own.";
  longer.characterProfile = &profile;
  longer.expression = CharacterProfile::Expression::Happy;
  tutorial.GetObject().SetActive(true);
  Frame();
  UISpeech& bubble = *UISpeech::instance;
  const Engine::Vec3 home = bubble.speechBox->Position();
  // The later check of showInCenter would prove nothing if the bubble's own place were already the
  // centre.
  EXPECT_NE(home, bubble.screenCenterPosition->Position());
  EXPECT_TRUE(bubble.root->IsActiveSelf());
  EXPECT_TRUE(bubble.tapCollector->IsActiveSelf()) << "a step that is not interruptable waits for a tap";
  EXPECT_EQ(bubble.portrait->sprite, neutral) << "a missing expression shows the neutral portrait";
  // The first frame may only show the bubble without counting letters yet, so a second one runs if
  // the count is still 0.
  if (bubble.charactersShown == 0) Frame();
  EXPECT_GT(bubble.charactersShown, 1);
  EXPECT_EQ(bubble.speechText->text, "") << "one letter: n is at most length - 1 = 0 on the first frame";
  Frame();
  EXPECT_EQ(bubble.speechText->text, "A");
  // The only letter is already on show, so typing is over and this first tap goes straight on to
  // the next step.
  bubble.OnTap();
  EXPECT_TRUE(longer.isActive);
  EXPECT_EQ(bubble.portrait->sprite, happy);
  // The new step starts with an empty text, so nothing of the "A" is left in the bubble.
  EXPECT_EQ(bubble.speechText->text, "");
  Frame();
  EXPECT_EQ(bubble.speechText->text, longer.speechText) << "the whole text shows once the first letters are due";
  // The full text is visible but the typing still counts as running. That is why this step needs
  // two taps where the single letter needed one.
  bubble.OnTap();
  EXPECT_TRUE(longer.isActive) << "the first tap only finishes the typing";
  bubble.OnTap();
  EXPECT_FALSE(longer.isActive);
  EXPECT_FALSE(bubble.root->IsActiveSelf());

  profile.expressionPortraitPairs.clear();
  Tutorial& again = AddTutorial("Quiet");
  auto& quiet = AddStep<SpeechStep>(again, "Quiet");
  quiet.characterProfile = &profile;
  quiet.interruptable = true;
  quiet.showInCenter = true;
  // A condition that stays off keeps this interruptable step from ending at its first fixed step,
  // before the bubble can be looked at.
  quiet.GetObject().AddComponent<Switch>();
  again.GetObject().SetActive(true);
  Frame();
  EXPECT_EQ(bubble.speechBox->Position(), bubble.screenCenterPosition->Position());
  EXPECT_EQ(bubble.startingPosition, home) << "the bubble's own place is where it was made";
  EXPECT_EQ(bubble.portrait->sprite, happy) << "a profile without portraits leaves the last one";
  EXPECT_FALSE(bubble.tapCollector->IsActiveSelf()) << "an interruptable step lets taps through to the town";
}

TEST_F(TutorialSteps, AMenuStepOpensTheGoalsMenuAndEndsWhenItCloses) {
  int hudSteps = 0;
  ShowMenuStep::OnShowHudTutorialStepBegan.Add(manager, [&] { ++hudSteps; });
  Tutorial& tutorial = AddTutorial("Menus");
  // No menuType is set here, so the step uses its default, which is the goals menu as the checks
  // below show.
  auto& goals = AddStep<ShowMenuStep>(tutorial, "Goals");
  auto& hud = AddStep<ShowMenuStep>(tutorial, "Hud");
  hud.menuType = MenuType::TopHUD;
  auto& spot = AddStep<ShowMenuStep>(tutorial, "Spot");
  spot.menuType = MenuType::DesignSpot;
  // The shipped goals menu, over the shipped chapter.
  menus->PlayerGoalsMenuTemplate = &Engine::Templates::Load("Prefabs/Menus/PlayerGoalsMenu");
  AppInterface& app = AppInterface::Instance();
  app.PlayerTaskManager =
      Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/PlayerTaskManager"), &app.GetObject())
          ->GetComponent<PlayerTaskManager>();
  tutorial.GetObject().SetActive(true);
  Frame(3);
  EXPECT_NE(menus->playerGoalsMenu(), nullptr) << "the step opened the goals menu";
  EXPECT_TRUE(goals.isActive);
  menus->HidePlayerGoalsMenu();
  // The 60 frames are 1.2 s, time for the menu to finish hiding, since the step ends with the
  // menu's closing and not with the call that starts it.
  Frame(60);
  EXPECT_FALSE(goals.isActive);
  EXPECT_EQ(hudSteps, 1);
  // The HUD step and the design spot step wait for no menu to close, so two frames are enough to
  // bring the tutorial to its end.
  Frame(2);
  EXPECT_EQ(tutorial.State, Tutorial::TutorialState::Completed);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre(HasSubstr("Showing design spot menu via ShowMenuStep is not implemented yet.")));
}

TEST_F(TutorialSteps, ABarkWaitsForTheCameraAndPicksTheLineOfThePlayersChoice) {
  Player::instance->DesignSpotItemChoices()["Harbour"]["Bench"] = "Bench_Red";
  AddHarbourWithBench({"Bench_Wood", "Bench_Blue", "Bench_Red"});
  const Engine::Ref<Engine::Object> game = Engine::CreateObject("GameManager");
  // The game manager stays inactive throughout. The test only reads its characterBarks, where each
  // step leaves the name of its object.
  game->SetActive(false);
  AppInterface::Instance().GameManager = &game->AddComponent<GameManager>();
  Tutorial& tutorial = AddTutorial("Barks");
  auto& bark = AddStep<CharacterResponseStep>(tutorial, "Bark_Bench");
  bark.designSpotIDToCheck = "Bench";
  // The lines match the looks by position. The player chose Bench_Red, which is at index 2 of the
  // spot's looks, so the line at index 2, "Red suits it.", is expected.
  bark.characterDialogues = {"Wood.", "Blue!", "Red suits it."};
  auto& lost = AddStep<CharacterResponseStep>(tutorial, "Bark_Lost");
  lost.designSpotIDToCheck = "Fountain";
  lost.characterDialogues = {"Splash."};
  AddStep<CharacterResponseStep>(tutorial, "Bark_Silent");
  tutorial.GetObject().SetActive(true);
  Frame(3);
  // The names are there before a camera exists, so they are recorded ahead of the wait and not
  // when a remark has been played.
  EXPECT_THAT(AppInterface::Instance().GameManager->characterBarks,
              ElementsAre("Bark_Bench", "Bark_Lost", "Bark_Silent"));
  EXPECT_TRUE(bark.isActive) << "it waits for the town camera";

  CameraControl& camera = Engine::CreateObject("Camera")->AddComponent<CameraControl>();
  // One frame is enough for three steps: the first stops waiting for the camera, and each one that
  // ends begins the next within the same frame.
  Frame();
  EXPECT_EQ(bark.charDialogue, "Red suits it.");
  // Without a story player, an unknown spot or a missing line nothing would end the remark: each step ends at once,
  // with the camera free again.
  EXPECT_EQ(tutorial.State, Tutorial::TutorialState::Completed);
  EXPECT_TRUE(camera.canControlCam);
  EXPECT_THAT(Player::instance->CompletedBarks, ElementsAre("Bark_Bench", "Bark_Lost", "Bark_Silent"));
  // The errors appear in the order of the steps, one from each, which shows that a remark that
  // fails does not keep the following ones from running.
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre(HasSubstr("there is no story player"),
                          HasSubstr("Fountain, which the current location does not have"), HasSubstr("has no line 1")));
}

TEST(TutorialSpeech, AStepWithoutABubbleSaysSoAfterFiveSecondsAndWaits) {
  Testing::LogCapture log;
  Engine::Scenes::Create("Town");
  auto& step = Engine::CreateObject("Speech")->AddComponent<SpeechStep>();
  // The step is begun by hand, without a tutorial or a manager around it.
  step.Begin();
  // The 260 frames of 0.02 s make 5.2 s, a little past the limit of 5 s. Exactly one error also
  // shows that the message is not repeated in the frames after the limit.
  for (int frame = 0; frame < 260; ++frame)
    Engine::Loop::Frame(0.02f);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("UISpeech instance has not initialized after 5 seconds."));
  EXPECT_TRUE(step.isActive);
  // There is no fixture whose destructor would do this, and the scene would otherwise stay loaded
  // for the next test.
  Engine::Loop::Reset();
}

} // namespace
