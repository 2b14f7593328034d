/*
 * Checks the tutorial engine: the conditions that gate tutorials, the run of a tutorial from
 * Available through Active to Completed, and the lookup of targets by tag. Objects are built in
 * code under the fixture's manager, and a tutorial from AddTutorial stays inactive until the test
 * has set it up and calls SetActive. Time moves through Frame, which runs one fixed step and then
 * the frame, so the frame counts in these tests are exact. A tutorial can start only after the
 * save is loaded and the onboarding is over, and its name then ends up in the CompletedTutorials
 * of the static Player.
 */
#include "engine/core/files.h"
#include "engine/render/camera.h"
#include "meta/tutorial/tutorial_fixture.h"
#include "meta/tutorial/tutorial_target.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Testing::Switch;
using State = Tutorial::TutorialState;

class TutorialEngine : public Testing::TutorialFixture {};

TEST_F(TutorialEngine, EachConditionReadsThePlayerTheLevelsAndTheMenus) {
  Player& player = *Player::instance;
  Engine::Object& object = *Engine::CreateObject("Conditions");
  auto& level = object.AddComponent<PuzzleLevelCompleteCondition>();
  level.PuzzleLevelNumber = 1;
  auto& story = object.AddComponent<StoryScriptCompleteCondition>();
  story.StoryScriptName = "Opening";
  auto& bark = object.AddComponent<CharacterResponseCondition>();
  bark.characterResponseID = "Bark";
  auto& completed = object.AddComponent<CompletedTutorialCondition>();
  completed.tutorialName = "First";
  auto& spot = object.AddComponent<DesignSpotChosenCondition>();
  spot.locationID = "Harbour";
  spot.designSpotID = "Bench";
  auto& menu = object.AddComponent<MenuVisibleCondition>();
  menu.menuType = MenuType::TopHUD;
  auto& minigame = object.AddComponent<MinigameActiveCondition>();
  // No field is set here and nothing below gives the player an item, so this condition is checked
  // only in its false state.
  auto& item = object.AddComponent<OwnItemCondition>();

  // The list holds base pointers so that six condition types share one loop, and ToString in the
  // message names the one that failed.
  for (Condition* condition : std::initializer_list<Condition*>{&level, &story, &bark, &completed, &spot, &menu})
    EXPECT_FALSE(condition->IsSatisfied()) << condition->ToString() << " holds for a new player";
  EXPECT_FALSE(minigame.IsSatisfied());
  EXPECT_FALSE(item.IsSatisfied());

  Engine::Preferences::SetInt("next_level", 2);
  player.lastPlayedStoryScriptName = "Opening";
  // The script name already matches from here on, so the false result below comes from the state
  // alone.
  player.lastPlayedStoryScriptState = StoryPlayer::StoryState::JustStarted;
  EXPECT_TRUE(level.IsSatisfied()) << "level 1 is won once the next level is 2";
  EXPECT_FALSE(story.IsSatisfied()) << "a story that has started has not ended";
  player.lastPlayedStoryScriptState = StoryPlayer::StoryState::IsCompleted;
  player.CompletedBarks.push_back("Bark");
  player.CompletedTutorials.push_back("First");
  player.DesignSpotItemChoices()["Harbour"]["Bench"] = "";
  EXPECT_FALSE(spot.IsSatisfied()) << "an empty choice is no choice";
  player.DesignSpotItemChoices()["Harbour"]["Bench"] = "Bench_Blue";
  topHud->Show();
  // These are the same six as before the changes. The minigame is left out because nothing here
  // starts one, so it is still false when its not_ is set below.
  for (Condition* condition : std::initializer_list<Condition*>{&level, &story, &bark, &completed, &spot, &menu})
    EXPECT_TRUE(condition->IsSatisfied()) << condition->ToString();

  // Just before this the level condition held and the minigame one did not, so the flag is seen to
  // work in both directions.
  level.not_ = true;
  minigame.not_ = true;
  EXPECT_FALSE(level.IsSatisfied()) << "`not` turns a condition round";
  EXPECT_TRUE(minigame.IsSatisfied());
}

TEST_F(TutorialEngine, AVisibleConditionWithoutItsObjectIsFalseAndSaysSoOnce) {
  auto& condition = Engine::CreateObject("Check")->AddComponent<VisibleCondition>();
  const Engine::Ref<Engine::Object> shown = Engine::CreateObject("Shown");
  condition.obj = shown;
  EXPECT_TRUE(condition.Evaluate());
  shown->SetActive(false);
  EXPECT_FALSE(condition.Evaluate());
  // A null object counts as a mistake in the setup: the result stays false and the log gets an
  // error. Two evaluations with exactly one logged error show that the report is not repeated.
  condition.obj = nullptr;
  EXPECT_FALSE(condition.Evaluate());
  EXPECT_FALSE(condition.Evaluate());
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("names no object")));
}

TEST_F(TutorialEngine, TheCameraConditionMeasuresFromTheFirstCameraItSees) {
  auto& condition = Engine::CreateObject("Moved")->AddComponent<CameraMovedCondition>();
  // The start position is empty until a camera is found. The threshold of 2 is then measured from
  // it: going from x 10 to 11 is a move of 1, so the condition stays false.
  condition.distanceFromStart = 2;
  EXPECT_FALSE(condition.Evaluate()) << "without a camera nothing has moved";
  EXPECT_FALSE(condition.initialPosition);

  auto& boot = Engine::CreateObject("BootCamera")->AddComponent<Engine::Camera>();
  boot.GetObject().SetPosition({10, 0, 0});
  EXPECT_FALSE(condition.Evaluate()) << "the first camera seen is where it starts";
  boot.GetObject().SetPosition({11, 0, 0});
  EXPECT_FALSE(condition.Evaluate());

  // The town's camera takes over, far from the first one: that is no move by the player.
  auto& town = Engine::CreateObject("TownCamera")->AddComponent<Engine::Camera>();
  // The greater depth makes this the camera that the condition reads. From 11 to -40 is 51 units,
  // far over the threshold, so the false result below means that the start was taken again at -40.
  town.SetDepth(5);
  town.GetObject().SetPosition({-40, 0, 0});
  EXPECT_FALSE(condition.Evaluate());
  // This is 2.5 units from the new start at -40, just over the threshold of 2.
  town.GetObject().SetPosition({-42.5f, 0, 0});
  EXPECT_TRUE(condition.Evaluate());
}

TEST_F(TutorialEngine, NothingStartsBeforeTheSaveIsLoadedAndTheOnboardingIsOver) {
  Tutorial& tutorial = AddTutorial("First");
  tutorial.GetObject().SetActive(true);
  // Three frames are more than a start needs, as a tutorial without a delay begins within one
  // frame once it is allowed to.
  Frame(3);
  EXPECT_EQ(tutorial.State, State::Available);
  SaveStateManager& save = LoadSave();
  Frame(3);
  EXPECT_EQ(tutorial.State, State::Available) << "the onboarding story has not ended";
  save.hasFinishedOnboarding = true;
  Frame();
  EXPECT_EQ(tutorial.State, State::Completed) << "a tutorial without steps completes as it begins";
  EXPECT_THAT(Player::instance->CompletedTutorials, ElementsAre("First"));
}

TEST_F(TutorialEngine, StepsRunInOrderAfterTheDelayAndTheTutorialRecordsItself) {
  Onboarded();
  Tutorial& tutorial = AddTutorial("Harbour");
  tutorial.beginningDelayInSeconds = 0.1f;
  // A condition on the tutorial's own object decides when it starts. One on a step's object, such
  // as thirdDone, decides when an interruptable step ends.
  auto& start = tutorial.GetObject().AddComponent<Switch>();
  auto& first = AddStep<TutorialStep>(tutorial, "First");
  auto& second = AddStep<TutorialStep>(tutorial, "Second");
  auto& third = AddStep<TutorialStep>(tutorial, "Third");
  third.interruptable = true;
  auto& thirdDone = third.GetObject().AddComponent<Switch>();
  tutorial.GetObject().SetActive(true);
  Frame(3);
  EXPECT_EQ(tutorial.State, State::Available);

  start.on = true;
  Frame();
  EXPECT_EQ(tutorial.State, State::Active);
  EXPECT_FALSE(first.isActive) << "the delay comes first";
  // The delay of 0.1 s is five frames of 0.02 s, counted from the frame after the one that made
  // the tutorial Active: four pass without a step and the fifth begins it.
  Frame(4);
  EXPECT_FALSE(first.isActive);
  Frame();
  EXPECT_TRUE(first.isActive);

  tutorial.FinishStep(second);
  EXPECT_EQ(tutorial.CurrentStep(), &first) << "only the current step moves the tutorial on";
  // End hands over to the next step within the call, so second is active before another frame has
  // run.
  first.End();
  EXPECT_TRUE(second.isActive);
  // Second has no conditions, so an interruptable step in its place would be gone after the first
  // of these frames.
  Frame(3);
  EXPECT_TRUE(second.isActive) << "a step that is not interruptable waits for its own end";
  second.End();
  Frame(3);
  EXPECT_TRUE(third.isActive) << "an interruptable step waits for its conditions";
  thirdDone.on = true;
  Frame();
  EXPECT_FALSE(third.isActive);
  EXPECT_EQ(tutorial.State, State::Completed);
  EXPECT_THAT(Player::instance->CompletedTutorials, ElementsAre("Harbour"));
  // A superset is enough here, since other parts may write Info lines of their own between these.
  EXPECT_THAT(log.Take(Engine::Log::Level::Info),
              testing::IsSupersetOf({"Tutorial Beginning: Harbour", "Tutorial Step Started: First",
                                     "Tutorial Step Ended: Third", "Tutorial Finished: Harbour"}));
}

TEST_F(TutorialEngine, WithoutADelayTheFirstStepBeginsInTheFrameTheConditionsHoldAndEndsAtTheNextFixedStep) {
  Onboarded();
  Tutorial& tutorial = AddTutorial("Quick");
  auto& step = AddStep<TutorialStep>(tutorial, "Only");
  step.interruptable = true;
  tutorial.GetObject().SetActive(true);
  // Frame runs the fixed step before the rest of the frame. The step begins in that later part, so
  // the first fixed step that can end it is the one in the next call.
  Frame();
  EXPECT_TRUE(step.isActive);
  Frame();
  EXPECT_FALSE(step.isActive);
  EXPECT_EQ(tutorial.State, State::Completed);
}

TEST_F(TutorialEngine, ACompletedTutorialStaysCompletedAndATwinIsNotRegistered) {
  Player::instance->CompletedTutorials.push_back("Seen");
  Onboarded();
  Tutorial& seen = AddTutorial("Seen");
  // The tutorial that is activated first keeps the entry for the name. The second is reported and
  // left out of the map, yet it still shows as Completed because the player's list holds the name
  // they share.
  seen.GetObject().SetActive(true);
  Tutorial& twin = AddTutorial("Seen");
  twin.GetObject().SetActive(true);
  Frame();
  EXPECT_THAT(log.TakeErrors(), ElementsAre("There are multiple tutorials with the same name: Seen"));
  EXPECT_EQ(manager->tutorialsByName.at("Seen").Get(), &seen);
  EXPECT_EQ(seen.State, State::Completed);
  EXPECT_EQ(twin.State, State::Completed);
}

TEST_F(TutorialEngine, ATutorialCompletedInTheSaveFileDoesNotRunAgainWhenItStartedBeforeTheLoad) {
  // The file has to be there before LoadSave, which reads the state from this data folder.
  data.Write("gameState.dat",
             R"({"gameVersion": "1.0.0", "hasFinishedOnboarding": true, "completedTutorials": ["FirstLevel"]})");
  Tutorial& tutorial = AddTutorial("FirstLevel");
  auto& step = AddStep<TutorialStep>(tutorial, "Point");
  tutorial.GetObject().SetActive(true);
  Frame();
  EXPECT_EQ(tutorial.State, State::Available) << "before the load the player has completed nothing";
  LoadSave();
  // Without a delay the step would begin in the first of these frames, so five are enough to catch
  // a wrong start. The single name checked below also shows that nothing recorded the tutorial a
  // second time.
  Frame(5);
  EXPECT_EQ(tutorial.State, State::Completed);
  EXPECT_FALSE(step.isActive);
  EXPECT_THAT(Player::instance->CompletedTutorials, ElementsAre("FirstLevel"));
}

TEST_F(TutorialEngine, ReloadTakesTheCompletedListAgainAndEndsTheRunningStep) {
  Onboarded();
  Tutorial& tutorial = AddTutorial("Again");
  auto& step = AddStep<TutorialStep>(tutorial, "Wait");
  tutorial.GetObject().SetActive(true);
  Frame();
  ASSERT_TRUE(step.isActive);
  manager->EndAll();
  EXPECT_FALSE(step.isActive);
  // Reload works from the player's list as it stands, so the list is emptied first. With "Again"
  // still in it the state would come out as Completed.
  Player::instance->CompletedTutorials.clear();
  manager->Reload();
  EXPECT_EQ(tutorial.State, State::Available);
  EXPECT_TRUE(manager->DoesTutorialExist("Again"));
  EXPECT_FALSE(manager->DoesTutorialExist("Other"));
}

TEST_F(TutorialEngine, TargetsAreFoundByTagOnlyWhileEnabledAndAlive) {
  auto target = [](const std::string& name, std::vector<std::string> tags) -> TutorialTarget& {
    auto& made = Engine::CreateObject(name)->AddComponent<TutorialTarget>();
    made.tags = std::move(tags);
    return made;
  };
  TutorialTarget& play = target("Play", {"play_button", "hud"});
  TutorialTarget& tasks = target("Tasks", {"task_button", "hud"});
  TutorialTarget& gone = target("Gone", {"hud"});
  // The set is ordered by its references, which here gives the order in which the targets were
  // made. The expected lists below rely on that order.
  auto names = [](const std::set<Engine::Ref<TutorialTarget>>& found) {
    std::vector<std::string> list;
    for (const auto& each : found)
      list.push_back(each->Name());
    return list;
  };
  EXPECT_THAT(names(TutorialTarget::WithTag("hud")), ElementsAre("Play", "Tasks", "Gone"));
  // Disabling and destroying are checked together: either one takes a target out of the lookup,
  // and only the disabled one can come back later.
  tasks.SetEnabled(false);
  Engine::Destroy(&gone.GetObject());
  Frame();
  EXPECT_THAT(names(TutorialTarget::WithTag("hud")), ElementsAre("Play"));
  auto& tagged = Engine::CreateObject("Reference")->AddComponent<TaggedTutorialTargetReference>();
  // One matching tag is enough for a target to be found. The tags are listed in the opposite order
  // to the expected names, which shows that the set and not this list decides the order.
  tagged.tutorialTargetTags = {"task_button", "play_button"};
  tasks.SetEnabled(true);
  EXPECT_THAT(names(tagged.GetTutorialTargets()), ElementsAre("Play", "Tasks"));
  auto& direct = Engine::CreateObject("Direct")->AddComponent<DirectTutorialTargetReference>();
  EXPECT_TRUE(direct.GetTutorialTargets().empty());
  direct.tutorialTarget = &play;
  EXPECT_THAT(names(direct.GetTutorialTargets()), ElementsAre("Play"));
}

} // namespace
