/*
 * Checks two things about companions: how events, barks and moods act on a Character, and how the
 * ability turns candies on a board into special pieces. CompanionTest makes companions in code and
 * sends their reactions to one shared Reactions component, so Heard tells who reacted to what, in
 * order, since it was last asked. AbilityTest calls the board's replaceRandomTiles and reads the
 * outcome as rows of letters, with U for the universal bomb. Hiding, picture changes, trails and
 * refills take simulated time, so the tests call Run before they look, often just short of a limit
 * and then just past it.
 */
#include "engine/render/sprite.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/board_fixture.h"
#include "match3/session/character.h"
#include "match3/session/puzzle_character_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Tessellary::Game;
using PuzzleCharacter::Character;
using PuzzleCharacter::EventNames;
using PuzzleCharacter::PuzzleCharacterManager;
using testing::ElementsAre;
using testing::IsEmpty;

/// Writes down the reactions that reach it, so that a test sees which companion ran which.
class Reactions : public Engine::Component {
public:
  // The operation is registered under its name, because the companions' OperationCalls find it by
  // that text.
  static void Describe(Engine::Type<Reactions>& type) { type.Operation("Note", &Reactions::Note); }
  void Note(const std::string& what) { heard.push_back(what); }
  std::vector<std::string> heard;
};

/// A companion manager, and companions made in code whose every reaction notes "<companion> <event>".
class CompanionTest : public Testing::BoardTest {
protected:
  CompanionTest() {
    // Reactions is known only to this test, so it has to be registered before a reaction can call
    // Note by name.
    Engine::Types::Register<Reactions>();
    manager = &Engine::CreateObject("Companions")->AddComponent<PuzzleCharacterManager>();
    reactions = &Engine::CreateObject("Reactions")->AddComponent<Reactions>();
  }

  // Without reactsTo the companion still hears events but notes nothing. Each listed event gets a
  // single reaction; "Pip" with Win would note "Pip Win".
  Character& Companion(const std::string& name, const std::vector<EventNames>& reactsTo = {}) {
    Engine::Ref<Engine::Object> object = Engine::CreateObject(name);
    // The picture is set before the Character is added, because the Character takes the one it
    // finds as its picture at rest.
    object->AddComponent<Engine::Image>().sprite = Engine::Sprite::Load("art/Companions/Pip/Idle");
    auto& character = object->AddComponent<Character>();
    character.identifier = name;
    for (EventNames event : reactsTo)
      character.events.push_back(
          {event, {Engine::OperationCall{reactions, "Note", name + " " + Engine::EnumName(event)}}});
    return character;
  }

  /// A bubble with its text, hidden, under the companion.
  static Engine::Label& Bubble(Character& character) {
    // The label sits on a child of the bubble, as in a shipped companion's bark box. The bubble
    // starts hidden, so a visible one can only come from a bark.
    Engine::Ref<Engine::Object> bubble = Engine::CreateObject("Bubble", &character.GetObject());
    auto& text = Engine::CreateObject("Text", bubble.Get())->AddComponent<Engine::Label>();
    bubble->SetActive(false);
    character.SetBarkBox(bubble);
    return text;
  }

  // Asks only for the bubble's own flag, not its ancestors', so the answer still means something
  // when the companion itself is disabled.
  static bool Shown(const Engine::Label& text) { return text.GetObject().Parent()->IsActiveSelf(); }

  // Hands over the notes and leaves the list empty, so a second call returns only what came after
  // the first.
  std::vector<std::string> Heard() { return std::exchange(reactions->heard, {}); }

  PuzzleCharacterManager* manager = nullptr;
  Reactions* reactions = nullptr;
};

TEST_F(CompanionTest, EventsReachTheSelectedCompanionAndTheOthersAsTheirSelectionTells) {
  const std::vector<EventNames> all{EventNames::Selected, EventNames::Deselected, EventNames::PlayPressed,
                                    EventNames::Start};
  Character& a = Companion("A", all);
  Character& b = Companion("B", all);
  struct Case {
    Character* selected;
    EventNames event;
    std::vector<std::string> heard;
  };
  // The event raised is not always the one heard: Selected reaches the unselected companions as
  // Deselected, PlayPressed reaches the selected one alone, and Start reaches everyone unchanged.
  const std::vector<Case> cases{
      {&a, EventNames::Selected, {"A Selected", "B Deselected"}},
      {&a, EventNames::PlayPressed, {"A PlayPressed"}},
      {&a, EventNames::Start, {"A Start", "B Start"}},
      {&b, EventNames::Selected, {"A Deselected", "B Selected"}},
      // None selected, as before the player ever chose: every companion counts as not selected.
      {nullptr, EventNames::Selected, {"A Deselected", "B Deselected"}},
      {nullptr, EventNames::PlayPressed, {}},
      {nullptr, EventNames::Start, {"A Start", "B Start"}},
  };
  for (const Case& test : cases) {
    // The field is set directly, which raises nothing, so what is heard comes from EventHandler
    // alone.
    manager->selectedCharacter = test.selected;
    manager->EventHandler(test.event);
    EXPECT_EQ(Heard(), test.heard) << Engine::EnumName(test.event) << " with "
                                   << (test.selected ? test.selected->identifier : "none") << " selected";
  }
}

TEST_F(CompanionTest, OnlyEnabledCompanionsHearEventsAndOnlyTheirFirstReactionRuns) {
  Character& a = Companion("A", {EventNames::Win});
  // A second entry for the same event, which must never run: the first match ends the search.
  a.events.push_back({EventNames::Win, {Engine::OperationCall{reactions, "Note", "A again"}}});
  Character& b = Companion("B", {EventNames::Win});
  Companion("C");
  // A disabled companion must drop out of the manager's list and come back when it is enabled
  // again.
  b.GetObject().SetActive(false);
  PuzzleCharacterManager::Raise(EventNames::Win);
  EXPECT_THAT(Heard(), ElementsAre("A Win"));
  b.GetObject().SetActive(true);
  PuzzleCharacterManager::Raise(EventNames::Win);
  EXPECT_THAT(Heard(), ElementsAre("A Win", "B Win")) << "in the order they were enabled";
}

TEST_F(CompanionTest, ABarkShowsAQuoteForItsDurationOrForGood) {
  Character& pip = Companion("Pip");
  Engine::Label& text = Bubble(pip);
  // The fields are the category, the quotes, the duration in milliseconds and a bubble of the
  // bark's own, where null means the companion's bark box.
  pip.barks = {
      {"Hello", {"Ahoy!"}, 2000, nullptr}, {"Stay", {"Here I am."}, 0, nullptr}, {"Silent", {}, 2000, nullptr}};

  pip.playBark("Hello");
  EXPECT_EQ(text.text, "Ahoy!");
  EXPECT_TRUE(Shown(text));
  // 1.9 s is just short of the 2000 ms, and the further 0.2 s passes them.
  Run(1.9f);
  EXPECT_TRUE(Shown(text));
  Run(0.2f);
  EXPECT_FALSE(Shown(text)) << "hidden two seconds later";

  pip.playBark("Stay");
  Run(10);
  EXPECT_TRUE(Shown(text)) << "a bark of no duration stays";
  EXPECT_EQ(text.text, "Here I am.");

  // A category without quotes and an unknown one are both ignored, with no error logged. The
  // bubble is hidden by hand first, because the lasting bark above left it open.
  for (const char* nothing : {"Silent", "Unknown"}) {
    text.GetObject().Parent()->SetActive(false);
    pip.playBark(nothing);
    EXPECT_FALSE(Shown(text)) << nothing;
  }
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(CompanionTest, ABarksWaitOutlivesADisabledCompanionAndEndsQuietlyWithADestroyedOne) {
  Character& pip = Companion("Pip");
  Engine::Label& text = Bubble(pip);
  // The bark's own bubble lies outside the companion, so that it outlives it.
  Engine::Ref<Engine::Object> own = Engine::CreateObject("OwnBubble");
  Engine::CreateObject("Text", own.Get())->AddComponent<Engine::Label>();
  pip.barks = {{"Hello", {"Ahoy!"}, 1000, nullptr}, {"Aside", {"Psst."}, 1000, own}};

  pip.playBark("Hello");
  // Disabling must not cancel the wait, or the bubble would still be open when the companion comes
  // back.
  pip.GetObject().SetActive(false);
  Run(1.1f);
  EXPECT_FALSE(Shown(text)) << "a merely disabled companion's bubble still hides";

  pip.GetObject().SetActive(true);
  pip.playBark("Aside");
  EXPECT_TRUE(own->IsActiveSelf());
  // Destroyed with the 1000 ms wait still running. The bubble staying open shows that the rest of
  // the bark did not run, and the empty log shows that it ended without an error.
  Engine::Destroy(&pip.GetObject());
  Run(1.1f);
  EXPECT_TRUE(own->IsActiveSelf()) << "the wait of a destroyed companion touches nothing";
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(CompanionTest, MoodsShowOnePictureOrAllInTurnAndResetImageGoesBackToRest) {
  Character& pip = Companion("Pip");
  const auto idle = pip.Renderer->sprite;
  const auto happy = Engine::Sprite::Load("art/Companions/Pip/Happy");
  const auto cheer1 = Engine::Sprite::Load("art/Companions/Pip/Cheer_1");
  const auto cheer2 = Engine::Sprite::Load("art/Companions/Pip/Cheer_2");
  // The last field chooses between one picture and all of them in turn, one second apart: Cheer
  // shows its first at 0 s, the second at 1 s and the third at 2 s.
  pip.moods = {{"Happy", {happy}, false}, {"Cheer", {cheer1, cheer2, happy}, true}};
  ASSERT_EQ(pip.idleSprite, idle) << "the picture it was made with is its picture at rest";

  pip.playMood("Cheer");
  EXPECT_EQ(pip.Renderer->sprite, cheer1);
  // The checks fall at 0.9 s, 1.1 s and 2.1 s, on either side of the first change and just after
  // the second.
  Run(0.9f);
  EXPECT_EQ(pip.Renderer->sprite, cheer1);
  Run(0.2f);
  EXPECT_EQ(pip.Renderer->sprite, cheer2);
  Run(1.0f);
  EXPECT_EQ(pip.Renderer->sprite, happy) << "the third after two seconds";
  Run(3.0f);
  EXPECT_EQ(pip.Renderer->sprite, happy) << "and it stays";

  // The delay is in milliseconds: nothing has changed after 0.4 s, and after 0.6 s the picture at
  // rest is back.
  pip.resetImage(500);
  Run(0.4f);
  EXPECT_EQ(pip.Renderer->sprite, happy);
  Run(0.2f);
  EXPECT_EQ(pip.Renderer->sprite, idle);

  pip.playMood("Happy");
  // Replaces the picture at rest, so the reset that follows goes back to Happy and no longer to
  // the idle one.
  pip.saveCurrentSpriteAsIdle();
  pip.resetImage(0);
  Run(0.02f);
  EXPECT_EQ(pip.Renderer->sprite, happy) << "the saved picture is the one at rest now";

  // Unlike an unknown bark, an unknown mood logs an error; the picture stays as it was.
  pip.playMood("Sulky");
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("No mood with Sulky found")));
  EXPECT_EQ(pip.Renderer->sprite, happy);
}

TEST_F(CompanionTest, TimingOperationsSetTheTutorialTheBonusAndThePopupDelays) {
  Build({"R B R B R"});
  manager->gameBoard = board;
  float tutorialDelay = 0;
  // The board reports the delay through this hook, which holds a reference to the local variable
  // above, so it must not be called after the test ends.
  board->scene.setLevelTutorialDelay = [&tutorialDelay](float seconds) { tutorialDelay = seconds; };
  auto& tuning = Engine::CreateObject("VFXTimingManager")->AddComponent<Common::VFXTimingManager>();
  Common::VFXTimingManager::instance = &tuning;
  Character& pip = Companion("Pip");

  pip.SetTutorialDelay(1);
  // The delay is not passed on as given: asking for 1 hands the scene 3.4. The two delays below
  // arrive unchanged.
  EXPECT_FLOAT_EQ(tutorialDelay, 3.4f);
  pip.SetVictoryPopupDelay(2.5f);
  EXPECT_FLOAT_EQ(board->SpecialCandiesAwardDelay, 2.5f);
  pip.SetRewardPopupDelay(1.5f);
  EXPECT_FLOAT_EQ(Common::VFXTimingManager::Current().endGamePopupDelay, 1.5f);
}

TEST_F(CompanionTest, LowOnMovesIsToldOnceByTheMoveThatLeavesTheThresholdAndNoMoreMovesWhenNoneAreLeft) {
  Companion("Pip", {EventNames::LowOnMoves, EventNames::NoMoreMoves});
  manager->LowOnMovesThreshold = 5;
  Build({"R B R B R"}, 8);
  std::vector<std::string> told;
  // Nine moves on a limit of 8. The third leaves 5 and tells of the threshold, the fourth to
  // seventh stay silent, the eighth leaves 0, and the ninth must not repeat the last message.
  for (int move = 1; move <= 9; ++move) {
    board->PerformMove();
    for (const std::string& heard : Heard())
      told.push_back(std::to_string(board->currentLimit) + " left: " + heard);
  }
  EXPECT_THAT(told, ElementsAre("5 left: Pip LowOnMoves", "0 left: Pip NoMoreMoves"));
}

TEST_F(CompanionTest, TheBoardTellsOfItsSetupOnceItKnowsItsMoves) {
  // The companion has to exist before the board is built, since the event is raised during Build.
  Companion("Pip", {EventNames::Setup});
  Build({"R B R B R"});
  EXPECT_THAT(Heard(), ElementsAre("Pip Setup"));
}

// The ability.

class AbilityTest : public CompanionTest {
protected:
  /// Uses the ability for `count` bombs, with trails of 0.2 s, and lets it run out.
  void UseAbility(int count, float seconds = 3) {
    // The manager is given the board first. The false starts the ability at once, without waiting
    // for a tutorial or a hint. Three seconds cover the trails, 0.2 s each, and the cascade and
    // refill that follow.
    manager->gameBoard = board;
    board->replaceRandomTiles(count, false, 0.2f, Engine::Vec3(0, 5, -3), Common::SpecialCandyType::UniversalBomb);
    Run(seconds);
  }

  int Bombs() const {
    int bombs = 0;
    for (const std::string& row : Rows())
      bombs += static_cast<int>(std::ranges::count(row, 'U'));
    return bombs;
  }

  /// Active pieces that no cell holds: ghosts of pieces that were overwritten.
  int Ghosts() const {
    // Compares every active piece in the scene with the board's cells. A piece that was replaced
    // but not returned to its pool is still active and appears in no cell.
    int ghosts = 0;
    for (auto* tile : Engine::FindComponents<Common::Tile>()) {
      const Engine::Ref<Engine::Object> piece = &tile->GetObject();
      if (std::ranges::find(board->tiles, piece) == board->tiles.end()) ++ghosts;
    }
    return ghosts;
  }

  // Adds one tutorial step that leaves the given cells, each an {x, y} pair, open to the player.
  // The ability must not turn the pieces in them.
  void UnmaskInTutorial(std::vector<std::vector<int>> cells) {
    Tessellary::Game::Tutorial::LevelTutorialStep step;
    step.unmaskedCoords = std::move(cells);
    board->level.tutorialSteps.push_back(step);
  }
};

TEST_F(AbilityTest, PlainCandiesBecomeThePieceAndEmptyCellsMakeUpForMissingOnes) {
  struct Case {
    const char* name;
    std::string row;
    std::vector<std::vector<int>> unmasked;
    int count;
    /// "?" for a cell left empty, which the refill fills with a candy of the level's colours.
    std::string expected;
  };
  // In the first case three candies are turned and the fourth bomb goes to cell 1, the first empty
  // one, so cell 3 is refilled. In the second, cells 0 and 4 are open, which leaves the B and both
  // empty cells. In the third the H stays, so the B and cell 1 make up the two.
  const std::vector<Case> cases{
      {"candies first, then empty cells in cell order", "R . B . G", {}, 4, "U U U ? U"},
      {"a tutorial's open cell is never turned", "R . B . G", {{0, 0}, {4, 0}}, 3, "R U U U G"},
      {"rockets are no candies", "H . . B", {}, 2, "H U ? U"},
  };
  for (const Case& test : cases) {
    Build({test.row});
    for (const auto& cell : test.unmasked)
      UnmaskInTutorial({cell});
    UseAbility(test.count);
    std::string row = Rows()[0];
    const size_t refilled = test.expected.find('?');
    // The refill's colour is random, so it is masked before comparing, but only if it is one of
    // the three candy letters; a bomb or a hole there still fails.
    if (refilled != std::string::npos && std::string("RBG").find(row[refilled]) != std::string::npos)
      row[refilled] = '?';
    EXPECT_EQ(row, test.expected) << test.name;
    EXPECT_EQ(Ghosts(), 0) << test.name;
    ExpectSettled();
  }
}

TEST_F(AbilityTest, CandiesOfPossibleMovesAndOfTheHintAreLeftAlone) {
  // Blue and red make a line in the top row, blue and yellow in the bottom one.
  Build({"R R B R G", "Y Y B Y O"});
  ASSERT_FALSE(board->possibleSwaps.empty());
  std::vector<std::string> valid;
  for (int x = 0; x < board->Width(); ++x) {
    for (int y = 0; y < board->Height(); ++y) {
      if (board->isTileValid(board->GetTile(x, y))) valid.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  }
  // Only the pieces that would be swapped are held back. Those in columns 0 and 1 stay valid,
  // although they would be part of the lines.
  EXPECT_THAT(valid, ElementsAre("0,0", "0,1", "1,0", "1,1", "4,0", "4,1"));
  // The hint is set by hand on a piece that was valid a moment ago, so the hint alone can be the
  // reason it is refused now.
  board->suggestedMatch = {board->GetTile(4, 1)};
  EXPECT_FALSE(board->isTileValid(board->GetTile(4, 1))) << "in the hint shown";
  EXPECT_FALSE(board->isTileValid(nullptr));
}

TEST_F(AbilityTest, NoCandidateAndNoEmptyCellOnlyStartsGravityAndUnlocksInput) {
  Build({"R B R B R"});
  // All five candies lie in open cells and none is empty, so three bombs are asked for and none
  // can be made.
  UnmaskInTutorial({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  UseAbility(3);
  EXPECT_THAT(Rows(), ElementsAre("R B R B R"));
  ExpectSettled();
}

TEST_F(AbilityTest, TrailsFlyOneAfterAnotherAndExactlyAsManyPiecesAreMadeAsAskedFor) {
  Build({"R B R B R"});
  manager->gameBoard = board;
  board->replaceRandomTiles(3, false, 0.2f, Engine::Vec3(0, 5, 0), Common::SpecialCandyType::UniversalBomb);
  // The lock must be in place before any frame runs, or the player could move a piece that a trail
  // is heading for.
  EXPECT_TRUE(board->inputLocked) << "input is locked from the first trail";
  // Each trail takes 0.2 s and the next leaves when it has arrived, so the pieces come one by one, that far apart.
  std::vector<float> madeAt;
  // A trail leaves when one of the trail pool's objects comes out.
  const Engine::Object& trails = board->fxPool->rainbowTrailPool->Holder();
  // Remembers whether each trail was out at the last look. Counting changes from in to out, not
  // objects, also counts a pooled trail that flies twice.
  std::map<const Engine::Object*, bool> out;
  int departures = 0;
  for (float time = 0; time < 2; time += 0.02f) {
    for (const auto& trail : trails.Children()) {
      const bool active = trail->IsActiveSelf();
      if (active && !out[trail.get()]) ++departures;
      out[trail.get()] = active;
    }
    Run(0.02f);
    // Adds one entry for each new bomb, so two bombs in one step would get the same time and fail
    // the spacing checks below.
    while (static_cast<int>(madeAt.size()) < Bombs())
      madeAt.push_back(time);
  }
  EXPECT_EQ(departures, 3);
  ASSERT_EQ(madeAt.size(), 3u);
  EXPECT_GE(madeAt[0], 0.2f);
  // Times are read in steps of 0.02 s, so the gap is allowed to come out slightly under 0.2 s.
  EXPECT_GE(madeAt[1] - madeAt[0], 0.19f);
  EXPECT_GE(madeAt[2] - madeAt[1], 0.19f);
  Run(2);
  EXPECT_EQ(Bombs(), 3);
  // Five candies less three bombs leaves two; more conversions than asked for would leave fewer.
  EXPECT_EQ(static_cast<int>(std::ranges::count(Rows()[0], 'R') + std::ranges::count(Rows()[0], 'B')), 2);
  ExpectSettled();
}

TEST_F(AbilityTest, TheBoardIsFreedOnlyWhenTheAbilitysCascadeHasSettled) {
  Build({"R B R B R"});
  manager->gameBoard = board;
  board->replaceRandomTiles(2, false, 0.2f, Engine::Vec3(0, 5, 0), Common::SpecialCandyType::UniversalBomb);
  bool freed = false;
  // Stops in the first step that finds the input unlocked. Running on would let the board settle
  // anyway and hide an unlock that came too early.
  for (float time = 0; time < 3 && !freed; time += 0.02f) {
    Run(0.02f);
    freed = !board->inputLocked;
  }
  ASSERT_TRUE(freed);
  EXPECT_EQ(Bombs(), 2);
  EXPECT_TRUE(board->tilesProcessingExplosionRoutine.empty()) << "freed while the converted candies still explode";
  EXPECT_EQ(board->possibleSwaps, Common::GameBoardMatchLogic::DetectPossibleSwaps(*board))
      << "freed with a list of swaps from before the new pieces";
}

TEST_F(AbilityTest, WaitingForTheTutorialHoldsTheAbilityUntilTheTutorialHasEndedAndAHintShows) {
  Build({"R B R B R"});
  manager->gameBoard = board;
  bool tutorial = true;
  board->scene.isLevelTutorialActive = [&tutorial] { return tutorial; };
  // The true makes the ability wait, and two things must hold before it starts: the tutorial is
  // over and a hint is showing. The test grants them one at a time.
  board->replaceRandomTiles(1, true, 0.2f, Engine::Vec3(0), Common::SpecialCandyType::UniversalBomb);
  Run(1);
  tutorial = false;
  Run(1);
  EXPECT_EQ(Bombs(), 0) << "no hint yet";
  // Waiting does not lock the input, so the player can go on playing until a hint comes up.
  EXPECT_FALSE(board->inputLocked);
  // The hint starts the ability but protects its own piece, so the bomb has to land in one of the
  // other four cells.
  board->suggestedMatch = {board->GetTile(0, 0)};
  Run(1);
  EXPECT_EQ(Bombs(), 1);
}

TEST_F(AbilityTest, ABoardSetUpAgainEndsTheAbilityThatWaitsOrFlies) {
  for (const bool flying : {false, true}) {
    Build({"R B R B R"});
    manager->gameBoard = board;
    // The second argument is whether to wait, so the two passes cover an ability waiting for a
    // hint and one with its trail on the way.
    board->replaceRandomTiles(2, !flying, 0.2f, Engine::Vec3(0), Common::SpecialCandyType::UniversalBomb);
    // Half of a 0.2 s trail, so in the flying pass no piece has been made yet and the lock is
    // held.
    Run(0.1f);
    EXPECT_EQ(board->inputLocked, flying);
    board->SetupLevel();
    EXPECT_FALSE(board->inputLocked) << (flying ? "a trail in flight" : "waiting for the hint");
    // A hint would wake an ability that was still waiting, so this shows that SetupLevel has ended
    // it and not merely put it off.
    board->suggestedMatch = {board->GetTile(0, 0)};
    Run(2);
    EXPECT_EQ(Bombs(), 0) << "the replayed level gets nothing from the last attempt's companion";
    board->suggestedMatch.clear();
  }
}

TEST_F(AbilityTest, AChainedCandyIsReplacedWholeWithNoGhostLeftInItsCell) {
  Build({"Rn1 B R B R"});
  // Every other cell is left open to the player, so the chained candy in cell 0 is the only one
  // the ability can take.
  UnmaskInTutorial({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
  UseAbility(1);
  EXPECT_EQ(Rows()[0].substr(0, 1), "U");
  EXPECT_EQ(Ghosts(), 0) << "the chained candy went back to its pool";
  ExpectSettled();
}

TEST_F(AbilityTest, ADestroyedBoardEndsTheAbilityQuietly) {
  Build({"R B R B R"});
  // Stops at 0.1 s, with the first of three trails still in flight.
  UseAbility(3, 0.1f);
  Engine::Destroy(&board->GetObject());
  // Long enough for all three trails, 0.6 s in total, so anything that still reached for the
  // destroyed board would have logged an error by now.
  Run(2);
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

} // namespace
