/*
 * Plays level tutorials in a running level scene, from the goals popup to the last step. Tests of
 * particular steps write a small 5 x 5 level, open the scene on it, send presses and drags at the
 * screen positions of cells, and read the outcome from the tutorial manager, mask, speech bubble,
 * finger and board, which are reached through shared instances. Level content, booster counts and
 * the chosen companion have to be set before the scene opens. Game time must then run between an
 * action and an effect that takes frames. A parameterised test opens shipped levels instead of the
 * written one.
 */
#include "engine/core/format.h"
#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/label.h"
#include "match3/level/booster_bar.h"
#include "match3/level/level_fixture.h"
#include "match3/pieces/tile.h"
#include "match3/session/character.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/tutorial/conditions.h"
#include "match3/tutorial/tutorial.h"
#include "match3/tutorial/tutorial_finger.h"
#include "match3/tutorial/tutorial_manager.h"
#include "match3/tutorial/tutorial_mask.h"
#include "match3/tutorial/tutorial_targets.h"
#include "match3/tutorial/ui_speech.h"

#include <gmock/gmock.h>

namespace {

using namespace Tessellary::Game;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Tutorial::TutorialManager;
using State = Tutorial::Tutorial::TutorialState;
using StepType = Tutorial::TutorialStep::TutorialStepType;

/// A 5 x 5 board whose middle row has a swap to show: the red candy at (2, 1) drops into (2, 2) beside the two reds
/// there. The other cells keep to blue and green, so that nothing else matches.
const char* const rows[5] = {"BGBGB", "GBRBG", "RRGBB", "BGBGB", "GBGBG"};

// Writes the rows as the level's tile list, row 0 first, with a comma before each entry but the
// first. Any letter other than R and G becomes a blue candy, so a mistyped letter goes unnoticed
// here.
std::string Cells() {
  std::string cells;
  for (const char* row : rows) {
    for (const char* cell = row; *cell; ++cell) {
      const char* colour = *cell == 'R' ? "RedCandy" : *cell == 'G' ? "GreenCandy" : "BlueCandy";
      cells += std::string(cells.empty() ? "" : ", ") + R"({"$type": "Tessellary.Game.Common.CandyTile", "type": ")" +
               colour + "\"}";
    }
  }
  return cells;
}

/// One step of a level file.
std::string Step(const std::string& type, const std::string& dialog, const std::string& extra = "") {
  // The doubled braces come out as the single braces of the JSON object. The extra text is pasted
  // in as further fields after a comma, and nothing is escaped, so a quote inside the dialog would
  // break the level file.
  return Engine::Format(R"({{"type": "{0}", "dialog": "{1}"{2}}})", type, dialog, extra.empty() ? "" : ", " + extra);
}

// The holes cover the whole row of three to be made, (0, 2) to (2, 2), and the candy above it,
// while the allowed move is only (2, 1) to (2, 2). A press can therefore land in a hole and still
// not begin the allowed move.
const std::string swapStep = Step("SwapOrDoubleTap", "Drag the red candy down.",
                                  R"("unmaskedCoords": [[0, 2], [1, 2], [2, 2], [2, 1]],
                                     "onlyValidMoveStart": [2, 1], "onlyValidMoveEnd": [2, 2])");

// Coordinates are x, then y, both from 0: (2, 1) is the third letter of the second row, "GBRBG",
// which is the red candy.
class LevelTutorial : public Testing::LevelSceneTest {
protected:
  /// The tutorial on its own: no companion delays it. The last test meets one.
  LevelTutorial() { PuzzleCharacter::PuzzleCharacterManager::instance->defaultCharacter = nullptr; }

  // Has to run before the scene is opened. The limit of 10 is what the tests count against: a
  // limit still at 10 means that no move was spent, and 9 means one was.
  void WriteTutorialLevel(const std::vector<std::string>& steps) {
    std::string list;
    for (const std::string& step : steps)
      list += (list.empty() ? "" : ", ") + step;
    // An empty list of steps gives an empty array, which is how a test gets a level whose tutorial
    // has nothing to show.
    content.Write("Levels/901.json",
                  Engine::Format(R"({{"id": 901, "width": 5, "height": 5, "tiles": [{0}], "limitType": "Moves",
                                     "limit": 10, "goals": [{1}], "tutorialSteps": [{2}],
                                     "availableColorWeights": {{"Blue": 1, "Green": 1, "Red": 1}},
                                     "availableBoosters": {{"Lollipop": true, "Bomb": true, "Switch": true}}}})",
                                 Cells(), Testing::openGoal, list));
    Mount();
    // The built content is mounted together with the folder that holds the written level, so both
    // can be found.
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
  }

  // These look the instance up at each call instead of keeping it, and none of them checks it for
  // null.
  static TutorialManager& Manager() { return *TutorialManager::instance; }
  static Tutorial::Tutorial& LevelTutorialOf() { return *Manager().levelTutorial; }
  // Null once no step is left, so tests assert on it before they read its fields.
  static Tutorial::TutorialStep* Current() { return LevelTutorialOf().CurrentStep(); }
  static TutorialMask& Mask() { return *TutorialMask::instance; }
  static Tutorial::UISpeech& Speech() { return *Tutorial::UISpeech::instance; }

  Engine::Vec2 ScreenOfCell(int x, int y) const {
    // The cell must lie on the board: the index is cast to an unsigned type, so a negative one
    // would read far outside the positions.
    const Engine::Vec3 world = Board().tilePositions[static_cast<size_t>(Board().GetTileIndex(x, y))];
    const Engine::Vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }

  // Time runs after the press, the move and the release, so the game sees three separate events
  // and not one. A whole drag takes 0.06 seconds.
  void Drag(Engine::Vec2 from, Engine::Vec2 to) {
    Engine::Input::PointerDown(from);
    Run(0.02f);
    Engine::Input::PointerMove(to);
    Run(0.02f);
    Engine::Input::PointerUp(to);
    Run(0.02f);
  }
  void Drag(int x1, int y1, int x2, int y2) { Drag(ScreenOfCell(x1, y1), ScreenOfCell(x2, y2)); }
  // A tap is a drag that goes nowhere, so two taps in a row take 0.12 seconds and serve as a
  // double tap.
  void Tap(Engine::Vec2 screen) { Drag(screen, screen); }

  /// Lets a turn run out: the cascade, and a step that waits for the board's input.
  void Settle() { Run(3); }

  // Gives '.' for a cell that holds no candy, and 'B' for every colour other than red and green,
  // in line with the letters of the board.
  char ColourAt(int x, int y) const {
    const auto* candy = Common::GameBoard::As<Common::Candy>(Board().GetTile(x, y).Get());
    if (!candy) return '.';
    return candy->color == Common::CandyColor::Red ? 'R' : candy->color == Common::CandyColor::Green ? 'G' : 'B';
  }
};

TEST_F(LevelTutorial, BeginsWhenTheGoalsPopupHasClosedAndWalksThroughSpeechAndTheShownSwap) {
  WriteTutorialLevel({Step("Speech", "Welcome!", R"("displayInCenter": true)"), swapStep,
                      Step("Speech", "Your goal is up here.", R"("unmaskGoal": true, "unmaskMoves": true)")});
  // Returns while the goals are still showing, so that the tutorial can be seen before it begins.
  // The 2.8 seconds below carry the level past its start.
  Open(false);
  ASSERT_EQ(LevelTutorialOf().steps.size(), 3u);
  EXPECT_EQ(LevelTutorialOf().State, State::Available) << "the goals are shown first";
  EXPECT_FALSE(Mask().IsShown());
  Run(2.8f);
  ASSERT_TRUE(Scene().gameStarted);
  EXPECT_EQ(LevelTutorialOf().State, State::Active);
  EXPECT_TRUE(Board().scene.IsLevelTutorialActive()) << "the hint waits for it";
  EXPECT_TRUE(Mask().IsShown());
  EXPECT_EQ(Speech().completeText, "Welcome!");
  // The whole line is known at once, but the bubble types it out. These 0.2 seconds are enough for
  // the eight characters of "Welcome!", and with the text complete, the next press ends the step
  // instead of finishing the typing.
  Run(0.2f);
  EXPECT_EQ(Speech().speechText->text, "Welcome!");

  // Any press goes on from a step that only speaks, and moves nothing.
  Drag(0, 2, 0, 1);
  EXPECT_EQ(Current()->type, StepType::SwapOrDoubleTap);
  EXPECT_EQ(Board().currentLimit, 10);
  EXPECT_TRUE(Tutorial::UITutorialFinger::instance->IsShowing());
  EXPECT_TRUE(Mask().IsInHole(ScreenOfCell(2, 1)));
  EXPECT_FALSE(Mask().IsInHole(ScreenOfCell(4, 4)));

  // Outside the holes, and any swap but the one shown, do nothing.
  const Engine::Vec2 outside = ScreenOfCell(4, 4);
  Tap(outside);
  Tap(outside);
  // Both drags start in a hole, at (1, 2) and (2, 2), so the mask alone does not stop them; the
  // step's allowed move has to.
  Drag(1, 2, 1, 3);
  Drag(2, 2, 2, 3);
  Settle();
  EXPECT_EQ(Board().currentLimit, 10);
  EXPECT_EQ(Current()->type, StepType::SwapOrDoubleTap);
  EXPECT_EQ(ColourAt(2, 1), 'R');

  Drag(2, 1, 2, 2);
  // Read before the cascade has run, so the move must be charged as the swap starts, not when the
  // board comes to rest.
  EXPECT_EQ(Board().currentLimit, 9);
  EXPECT_FALSE(Mask().IsShown()) << "the mask goes as the swap starts";
  Settle();
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->isActive);
  EXPECT_TRUE(Current()->unmaskGoal);
  EXPECT_TRUE(Mask().IsShown());
  EXPECT_EQ(Mask().HoleRects().size(), 2u) << "the goal panel and the limit counter";

  // One tap is enough because the text had time to be typed out while the board settled.
  Tap(outside);
  EXPECT_EQ(LevelTutorialOf().State, State::Completed);
  EXPECT_TRUE(Board().gameState.completedTutorials.contains("LevelTutorial"));
  EXPECT_FALSE(Mask().IsShown());
  EXPECT_FALSE(Board().scene.IsLevelTutorialActive());
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(LevelTutorial, ALevelWithoutStepsCompletesItsTutorialAsSoonAsItStarts) {
  WriteTutorialLevel({});
  Open();
  EXPECT_EQ(LevelTutorialOf().State, State::Completed);
  EXPECT_TRUE(Board().gameState.completedTutorials.contains("LevelTutorial"));
  EXPECT_FALSE(Mask().IsShown());
}

TEST_F(LevelTutorial, TheNextStepWaitsUntilTheBoardHasSettledAndAStepNoLongerCurrentIsIgnored) {
  WriteTutorialLevel({swapStep, Step("Speech", "Nicely done.")});
  Open();
  // Kept so that the step can be ended once more after it has stopped being the current one.
  Tutorial::TutorialStep* swap = Current();
  Drag(2, 1, 2, 2);
  // Long enough for the swap to begin and short enough that the cascade is still running, which
  // the assertion on the locked input confirms.
  Run(0.3f);
  ASSERT_TRUE(Board().inputLocked);
  ASSERT_NE(Current(), nullptr);
  EXPECT_FALSE(Current()->isActive) << "the cascade still runs";
  // The swap step ended already: ending it again does not skip the step after it.
  Board().scene.EndCurrentTutorialStep();
  swap->End();
  Settle();
  // Still 1, the speech after the swap. Had either of the extra endings counted, the index would
  // have moved past it.
  EXPECT_EQ(LevelTutorialOf().currentStepIndex, 1);
  EXPECT_TRUE(Current()->isActive);
  EXPECT_EQ(Speech().completeText, "Nicely done.");
}

TEST_F(LevelTutorial, ChoosingTheBoosterEndsOnlyTheSelectStepAndTheSwitchEndsTheUseStep) {
  // The stock that the switch draws on: two before the scene opens, and one left after the
  // exchange below.
  Engine::Preferences::SetInt("num_boosters_2", 2);
  WriteTutorialLevel(
      {Step("ToolSelect", "Pick the switch.", R"("unmaskedTools": {"Switch": true})"),
       Step("ToolUse", "Swap any two.", R"("unmaskedCoords": [[0, 0], [1, 0]], "unmaskedTools": {"Switch": true})"),
       Step("Speech", "That is all.")});
  Open();
  ASSERT_EQ(Mask().HoleRects().size(), 1u) << "the switch's button";
  auto* bar = Engine::FindComponent<UI::BoosterBar>();
  ASSERT_NE(bar, nullptr);
  UI::BuyBoosterButton& button = *bar->button3;
  const Engine::Rect buttonRect = button.GetObject().GetComponent<Engine::AnchoredRect>()->ScreenRect();
  EXPECT_TRUE(Mask().HoleRects().front().Contains(buttonRect.Center()));

  // Pressed through its handler, not the pointer, so this checks what choosing the booster does to
  // the steps and not whether the mask lets a press through.
  button.OnButtonPressed();
  Run(0.1f);
  ASSERT_TRUE(Scene().boosterMode);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->type, StepType::ToolUse) << "one step ended, not two";
  EXPECT_TRUE(Current()->isActive);

  // Trades the blue at (0, 0) for the green at (1, 0). The top row becomes GBBGB and no three
  // match, so only the booster can make this exchange.
  Drag(0, 0, 1, 0);
  Settle();
  EXPECT_FALSE(Scene().boosterMode);
  EXPECT_EQ(Engine::Preferences::GetInt("num_boosters_2"), 1);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->type, StepType::Speech);
  EXPECT_TRUE(Current()->isActive);
}

TEST_F(LevelTutorial, AnUnmaskedCellOffTheBoardOrNotAPairIsLoggedAndCutsNoHole) {
  // The board is 5 wide, so x runs from 0 to 4: [5, 0] is one past the edge and [0, -1] lies
  // before the first row. [2] and [3, 3, 3] are not pairs. Only [1, 1] is left to cut a hole.
  WriteTutorialLevel({Step("Speech", "Look here.", R"("unmaskedCoords": [[1, 1], [5, 0], [0, -1], [2], [3, 3, 3]])")});
  Open();
  EXPECT_EQ(Mask().HoleRects().size(), 1u);
  EXPECT_TRUE(Mask().IsInHole(ScreenOfCell(1, 1)));
  const auto errors = log.TakeErrors();
  ASSERT_EQ(errors.size(), 4u);
  // The errors come in the order of the list, so the first names the first bad entry and the
  // fourth the last.
  EXPECT_THAT(errors[0], HasSubstr("[5, 0]"));
  EXPECT_THAT(errors[3], HasSubstr("[3, 3, 3]"));
}

TEST_F(LevelTutorial, TheFingerShowsOnlyAMoveBetweenTwoPiecesOfTheBoard) {
  WriteTutorialLevel({Step("Speech", "Hello.")});
  Open();
  Tutorial::UITutorialFinger& finger = *Tutorial::UITutorialFinger::instance;
  // A null error means that the log must stay empty, whatever the verdict on the move.
  struct Case {
    std::vector<int> start, end;
    bool valid;
    const char* error;
  };
  // Two empty ends are refused without an error, as a step may have no move to show, while one
  // empty end is logged as a mistake. The same cell at both ends is valid and stands for a double
  // tap.
  const Case cases[] = {
      {{}, {}, false, nullptr},
      {{}, {1, 1}, false, "Invalid Empty Start Move specified for Tutorial"},
      {{1, 1}, {}, false, "Invalid Empty End Move specified for Tutorial"},
      {{5, 1}, {4, 1}, false, "Coordinates out of bounds."},
      {{1, -1}, {1, 0}, false, "Coordinates out of bounds."},
      {{1, 1}, {1, 2}, true, nullptr},
      {{3, 3}, {3, 3}, true, nullptr},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(finger.AreValidMoves(each.start, each.end), each.valid);
    // Taking the errors also clears them, so each case is judged by its own messages alone.
    const auto errors = log.TakeErrors();
    if (each.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_THAT(errors[0], HasSubstr(each.error));
    } else {
      EXPECT_THAT(errors, IsEmpty());
    }
  }
  // A cell without a piece.
  Common::GameBoard& board = Board();
  // Held here so that the piece can be put back after its cell has been emptied; the rest of the
  // test needs a full board.
  const auto piece = board.GetTile(0, 0);
  board.SetTile(nullptr, 0, 0);
  EXPECT_FALSE(finger.AreValidMoves({0, 0}, {1, 0}));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("Tile is a hole.")));
  board.SetTile(piece, 0, 0);

  finger.Show({3, 3}, {3, 3});
  EXPECT_TRUE(finger.IsShowing());
  EXPECT_TRUE(finger.doubleTapParticleSystem->GetObject().IsActiveSelf()) << "a double tap sparkles";
  finger.Hide();
  EXPECT_FALSE(finger.IsShowing());
  EXPECT_FALSE(finger.doubleTapParticleSystem->GetObject().IsActiveSelf());

  // Each loop plays the gesture again from its start.
  Run(0.1f);
  finger.Show({1, 1}, {1, 2});
  Run(0.2f);
  ASSERT_TRUE(finger.animator->IsInState("Swap")) << finger.animator->StateName();
  // One full round, gesture and pause, brings the finger back to about 0.2 seconds into the swap.
  // A time below half tells a gesture that began again from one that merely ran to its end.
  Run(finger.swapTime + finger.loopIntervalTime);
  EXPECT_TRUE(finger.animator->IsInState("Swap"));
  EXPECT_LT(finger.animator->NormalizedTime(), 0.5f);
  finger.Hide();
}

TEST_F(LevelTutorial, ADoubleTapStepAllowsOnlyItsCell) {
  // Start and end name the same cell, which is how a step asks for a double tap. The two cells
  // checked beside it, (3, 2) and (2, 3), must be refused.
  WriteTutorialLevel({Step("SwapOrDoubleTap", "Tap it twice.",
                           R"("unmaskedCoords": [[3, 3]], "onlyValidMoveStart": [3, 3], "onlyValidMoveEnd": [3, 3])")});
  Open();
  EXPECT_TRUE(Manager().IsLevelTutorialWhitelistingTileObject(Board().GetTile(3, 3).Get()));
  EXPECT_FALSE(Manager().IsLevelTutorialWhitelistingTileObject(Board().GetTile(3, 2).Get()));
  EXPECT_FALSE(Manager().IsLevelTutorialWhitelistingTileObject(Board().GetTile(2, 3).Get()));
}

TEST_F(LevelTutorial, TheBubbleTypesItsTextAndMovesToTheMiddleOnlyWhenAsked) {
  // Longer than the bubble types in the moment between the level's start and the first look.
  std::string longLine;
  // The sentence has 41 characters, so ten copies make 410, the first length that reaches 400.
  while (longLine.size() < 400)
    longLine += "A rather long line of words to type out. ";
  WriteTutorialLevel({Step("Speech", longLine, R"("displayInCenter": true)"), Step("Speech", "Down below.")});
  Open(false);
  auto* box = Speech().speechBox->GetComponent<Engine::AnchoredRect>();
  // Copied before the first step begins, since that step moves the box to the middle. The second
  // step must bring it back to exactly this place.
  const Engine::Vec2 templatePosition = box->position;
  Run(2.8f);
  EXPECT_EQ(box->anchorMin, Engine::Vec2(0.5f));
  EXPECT_LT(Speech().charactersShown, static_cast<float>(Speech().completeText.size()));
  Speech().OnTap();
  EXPECT_FLOAT_EQ(Speech().charactersShown, static_cast<float>(Speech().completeText.size()));
  // The count of shown characters jumps at the tap itself; the label is compared only after a
  // frame has run.
  Run(0.02f);
  EXPECT_EQ(Speech().speechText->text, Speech().completeText);
  EXPECT_EQ(LevelTutorialOf().currentStepIndex, 0) << "the first tap shows the whole text";
  Speech().OnTap();
  Run(0.02f);
  EXPECT_EQ(LevelTutorialOf().currentStepIndex, 1);
  EXPECT_EQ(box->position, templatePosition);
  EXPECT_EQ(box->anchorMin, Engine::Vec2(0.5f, 0));
}

} // namespace

namespace {

TEST_F(LevelTutorial, ARestartInTheMiddleBeginsTheTutorialAgainAfterTheGoals) {
  WriteTutorialLevel({Step("Speech", "First."), Step("Speech", "Second.")});
  Open();
  Tap(ScreenOfCell(0, 0));
  ASSERT_EQ(LevelTutorialOf().currentStepIndex, 1);
  Scene().RestartGame();
  // Looked at just after the restart, while the goals are up again: the tutorial must be waiting
  // anew, not still at its second step.
  Run(0.1f);
  EXPECT_EQ(LevelTutorialOf().State, State::Available);
  EXPECT_FALSE(Mask().IsShown());
  Run(2.8f);
  ASSERT_TRUE(Scene().gameStarted);
  EXPECT_EQ(LevelTutorialOf().currentStepIndex, 0);
  EXPECT_TRUE(Current()->isActive);
  EXPECT_EQ(Speech().completeText, "First.");
}

TEST_F(LevelTutorial, NoHintShowsWhileTheTutorialRunsAndTheUsualPauseFollowsIt) {
  WriteTutorialLevel({Step("Speech", "Take your time.")});
  Open();
  // Longer than the usual pause before a hint, so an empty suggestion here is the tutorial's
  // doing.
  Run(5);
  EXPECT_THAT(Board().suggestedMatch, IsEmpty());
  Tap(ScreenOfCell(0, 0));
  ASSERT_EQ(LevelTutorialOf().State, State::Completed);
  // The pause is counted from the tutorial's end, not from the last move: nothing shows after 2.5
  // seconds, but a hint is there after 4.
  Run(2.5f);
  EXPECT_THAT(Board().suggestedMatch, IsEmpty());
  Run(1.5f);
  EXPECT_THAT(Board().suggestedMatch, testing::Not(IsEmpty()));
}

TEST_F(LevelTutorial, AnArrowStepPointsAtItsTaggedTargetUntilItsConditionHolds) {
  // Without steps the level's own tutorial completes at once and leaves the way free for the one
  // built here.
  WriteTutorialLevel({});
  Open();
  // A tutorial of the scene's own: one arrow step at the settings button, which waits for a flag to show.
  Engine::Ref<Engine::Object> flag = Engine::CreateObject("Flag");
  flag->SetActive(false);
  // The object's name is the tutorial's name: the manager is asked for it below, and it is
  // recorded under it when completed.
  Engine::Ref<Engine::Object> tutorialObject = Engine::CreateObject("SettingsTour", &Manager().GetObject());
  Engine::Ref<Engine::Object> stepObject = Engine::CreateObject("PointAtSettings", tutorialObject.Get());
  auto& step = stepObject->AddComponent<Tutorial::ArrowStep>();
  stepObject->AddComponent<Tutorial::VisibleCondition>().obj = flag;
  Engine::Ref<Engine::Object> referenceObject = Engine::CreateObject("Reference", stepObject.Get());
  // The step finds its target by tag, so this tag and the one given to the settings button must be
  // the same.
  referenceObject->AddComponent<Tutorial::TaggedTutorialTargetReference>().tutorialTargetTags = {"settings"};
  auto& target = Scene().settingsButton->AddComponent<Tutorial::TutorialTarget>();
  target.tags = {"settings"};
  target.arrowDirection = Tutorial::TutorialTarget::ArrowDirection::Down;
  // Added last, when the step, its condition, the reference and the target are all in place for
  // the tutorial to find.
  auto& tour = tutorialObject->AddComponent<Tutorial::Tutorial>();
  Run(0.1f);
  ASSERT_EQ(tour.State, State::Active);
  ASSERT_TRUE(Manager().DoesTutorialExist("SettingsTour"));
  EXPECT_EQ(step.currentTarget.Get(), &target);
  Tutorial::UITutorialArrow& arrow = *Tutorial::UITutorialArrow::instance;
  EXPECT_TRUE(arrow.root->IsActiveInHierarchy());
  EXPECT_TRUE(arrow.downArrow->IsActiveSelf());
  EXPECT_FALSE(arrow.upArrow->IsActiveSelf());
  const Engine::Rect frame = arrow.root->GetComponent<Engine::AnchoredRect>()->ScreenRect();
  const Engine::Rect button = Scene().settingsButton->GetComponent<Engine::AnchoredRect>()->ScreenRect();
  EXPECT_NEAR(frame.Center().x, button.Center().x, 1);
  EXPECT_NEAR(frame.Center().y, button.Center().y, 1);

  Run(0.5f);
  EXPECT_EQ(tour.State, State::Active) << "the flag has not shown";
  // Once the step may end, a tap on its target ends it at once.
  flag->SetActive(true);
  // No time runs between this and the check, so the tap itself must end the step, not a later
  // frame.
  target.OnPointerDown({});
  EXPECT_EQ(tour.State, State::Completed);
  EXPECT_FALSE(arrow.root->IsActiveSelf());
  EXPECT_TRUE(Board().gameState.completedTutorials.contains("SettingsTour"));
}

/// The shipped levels' tutorials show moves that their boards make possible from the start.
class ShippedLevelTutorial : public LevelTutorial, public testing::WithParamInterface<int> {};

TEST_P(ShippedLevelTutorial, ItsFirstShownMoveCanBeMade) {
  // Chooses the level, so it has to be set before the scene opens.
  manager->lastSelectedLevel = GetParam();
  Open();
  Tutorial::TutorialStep* step = Current();
  // If a tap only completes the text, the step stays current and the loop taps again. It stops at
  // the first step that is not speech, or at null when none is left.
  while (step && step->type == StepType::Speech) {
    Tap(ScreenOfCell(0, 0));
    step = Current();
  }
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(step->type, StepType::SwapOrDoubleTap);
  // Both pieces are fetched before the drag, while they still lie in the cells that the step
  // names.
  const auto start = Board().GetTile(step->onlyValidMoveStart[0], step->onlyValidMoveStart[1]);
  const auto end = Board().GetTile(step->onlyValidMoveEnd[0], step->onlyValidMoveEnd[1]);
  // A double tap needs a piece that goes off without a match. A swap must be among the board's
  // possible ones, which may list the pair in either order.
  if (start == end) {
    EXPECT_TRUE(Common::GameBoard::As<Common::Tile>(start.Get())->UsableWithoutMatching());
  } else {
    EXPECT_TRUE(std::ranges::any_of(Board().possibleSwaps, [&](const Common::GameBoard::Swap& swap) {
      return (swap.tileA == start && swap.tileB == end) || (swap.tileA == end && swap.tileB == start);
    }));
  }
  const int before = Board().currentLimit;
  Drag(ScreenOfCell(step->onlyValidMoveStart[0], step->onlyValidMoveStart[1]),
       ScreenOfCell(step->onlyValidMoveEnd[0], step->onlyValidMoveEnd[1]));
  // For a double tap the drag above began and ended on one cell and so was the first tap; this is
  // the second.
  if (start == end) Tap(ScreenOfCell(step->onlyValidMoveEnd[0], step->onlyValidMoveEnd[1]));
  EXPECT_EQ(Board().currentLimit, before - 1);
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

// A level listed here must reach a swap or double tap step after nothing but speech, or the test
// fails.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTutorial, testing::Values(1, 6));

TEST_F(LevelTutorial, ACompanionDelaysItsBeginningAndHearsItEnd) {
  auto& companions = *PuzzleCharacter::PuzzleCharacterManager::instance;
  ASSERT_FALSE(companions.allCharacters.empty());
  // The fixture removed the default companion, so one is chosen here, before the scene opens.
  companions.selectedCharacter = companions.allCharacters.front();
  WriteTutorialLevel({Step("Speech", "Welcome!")});
  Open();
  ASSERT_NE(Current(), nullptr);
  EXPECT_FALSE(Current()->isActive) << "the companion's set-up reaction delays the tutorial";
  EXPECT_FALSE(Mask().IsShown());
  // This is the move that matches three reds and would cost one of the limit if the board took it.
  Drag(2, 1, 2, 2);
  EXPECT_EQ(Board().currentLimit, 10) << "a tutorial with steps holds the board while it waits";
  Run(3);
  ASSERT_TRUE(Current()->isActive);
  Tap(ScreenOfCell(0, 0));
  Run(0.2f);
  ASSERT_EQ(LevelTutorialOf().State, State::Completed);
  PuzzleCharacter::Character* companion =
      companions.activeCharacters.empty() ? nullptr : companions.activeCharacters.front().Get();
  ASSERT_NE(companion, nullptr);
  ASSERT_TRUE(companion->barkBox);
  EXPECT_TRUE(companion->barkBox->IsActiveSelf());
  const auto* text = companion->barkBox->GetComponentInChildren<Engine::Label>(true);
  ASSERT_NE(text, nullptr);
  // Finds the companion's group of lines for this event by its category name. The group may hold
  // several quotes, so the bubble's text has to be one of them, not a particular one.
  const auto bark = std::ranges::find(companion->barks, std::string("TutorialFinished"),
                                      &PuzzleCharacter::Character::Bark::barkCategoryName);
  ASSERT_NE(bark, companion->barks.end());
  EXPECT_THAT(bark->quotes, testing::Contains(text->text)) << "it says its line for the tutorial's end";
}

TEST_F(LevelTutorial, ALevelWithoutStepsTakesMovesWhileACompanionDelaysItsTutorial) {
  auto& companions = *PuzzleCharacter::PuzzleCharacterManager::instance;
  ASSERT_FALSE(companions.allCharacters.empty());
  companions.selectedCharacter = companions.allCharacters.front();
  WriteTutorialLevel({});
  Open();
  ASSERT_EQ(LevelTutorialOf().State, State::Active) << "the companion's delay keeps it waiting";
  // The same drag that a waiting tutorial with steps refuses is accepted here and spends a move,
  // although the tutorial is active in both cases.
  Drag(2, 1, 2, 2);
  EXPECT_EQ(Board().currentLimit, 9);
}

} // namespace
