/*
 * Checks how a player picks a companion before a level and what that companion does once the level
 * is on screen. SelectionTest writes companion templates and level 901 into the test's folder,
 * opens the popup through PuzzleCharacterManager and reads the bubbles, scales and pictures of the
 * buttons it makes. The manager's choice outlives a closed popup, while the buttons do not, so the
 * choice is found again by its identifier. LevelCompanionTest opens the level scene instead and
 * follows the spawned companion up to the win popup that destroys it.
 */
#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/level/game_ui.h"
#include "match3/level/level_fixture.h"
#include "match3/level/popups.h"
#include "match3/session/character.h"
#include "match3/session/character_button.h"
#include "match3/session/character_select_popup.h"
#include "match3/session/character_spawner.h"
#include "match3/session/puzzle_character_manager.h"

#include <gmock/gmock.h>

namespace {

using namespace Tessellary::Game;
using PuzzleCharacter::Character;
using PuzzleCharacter::CharacterButton;
using PuzzleCharacter::PuzzleCharacterManager;
using testing::ElementsAre;
using testing::IsEmpty;

/// The shipped selection popup over a level of the test's own, with companions whose reactions say what reached them
/// in their bubbles: "<name> chosen", "<name> waits", "<name> plays".
class SelectionTest : public Testing::LevelSceneTest {
protected:
  SelectionTest() {
    companions = PuzzleCharacterManager::instance.Get();
    parent = Engine::CreateObject("SelectionCanvas");
    parent->AddComponent<Engine::Canvas>();
    // Three goals, one of them a score goal, so the tests can tell the goals in the file from the
    // two the popup shows.
    WriteLevel(Engine::Format("{0}, {1}, {2}", Testing::openGoal,
                              R"({"$type": "Tessellary.Game.Common.ReachScoreGoal", "score": 500})",
                              R"({"$type": "Tessellary.Game.Common.CollectCherryAppleGoal", "amount": 3})"));
  }

  // Writes a template whose three events each call playBark on the companion itself, through the
  // id "c", with the event's own name as the category. The bubble therefore proves that the event
  // arrived, ran its action and found its quote. What comes back is the component of the loaded
  // template, not of a copy in the scene.
  Engine::Ref<Character> Companion(const std::string& name, int boosters = 1) {
    // The result goes into Format as an argument, so its braces are single, while those in the
    // template text are doubled to come out as one.
    const auto say = [](const std::string& bark) {
      return R"({"target": "#c", "operation": "playBark", "argument": ")" + bark + R"("})";
    };
    content.Write("Prefabs/Test/" + name + ".json",
                  Engine::Format(R"({{"name": "{0}", "id": "c", "components": [
                    {{"type": "AnchoredRect"}},
                    {{"type": "Tessellary.Game.PuzzleCharacter.Character", "identifier": "{0}", "barkBox": "#bubble",
                      "initialBooster": "Airplane", "numOfInitialBoosters": {1},
                      "barks": [{{"barkCategoryName": "Selected", "quotes": ["{0} chosen"]}},
                                {{"barkCategoryName": "Deselected", "quotes": ["{0} waits"]}},
                                {{"barkCategoryName": "PlayPressed", "quotes": ["{0} plays"]}}],
                      "events": [{{"eventName": "Selected", "actions": [{2}]}},
                                 {{"eventName": "Deselected", "actions": [{3}]}},
                                 {{"eventName": "PlayPressed", "actions": [{4}]}}]}}],
                    "children": [{{"name": "Bubble", "id": "bubble", "children": [
                      {{"name": "Text", "components": [{{"type": "Label"}}]}}]}}]}})",
                                 name, boosters, say("Selected"), say("Deselected"), say("PlayPressed")));
    // Mounted anew after each write, so that the template just written can be loaded.
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
    return Engine::Templates::Load("Prefabs/Test/" + name).GetComponent<Character>();
  }

  // Opening is asynchronous, so a tenth of a second runs before the popup is looked for. The
  // function returns a reference, which rules out an ASSERT; it throws instead, and that ends the
  // test.
  CharacterSelectPopup& Open(const std::vector<Engine::Ref<Character>>& characters) {
    companions->OpenCharacterSelectPopupAsync(parent, 901, characters);
    Run(0.1f);
    auto* popup = Engine::FindComponent<CharacterSelectPopup>();
    if (!popup) throw std::runtime_error("The selection popup did not open.");
    return *popup;
  }

  static CharacterButton& ButtonOf(const CharacterSelectPopup& popup, size_t index) {
    return *popup.characterButtons.at(index)->GetComponent<CharacterButton>();
  }

  /// What each button's companion says now, in button order.
  static std::vector<std::string> Said(const CharacterSelectPopup& popup) {
    // A companion without a bubble, or with a hidden one, gives an empty string, so the list
    // always has one entry for each button.
    std::vector<std::string> said;
    for (const auto& button : popup.characterButtons) {
      const auto* copy = button->GetObject().GetComponentInChildren<Character>();
      // The true lets the search find a label in an inactive bubble; whether the bubble shows is
      // asked separately on the next line.
      const auto* text = copy && copy->barkBox ? copy->barkBox->GetComponentInChildren<Engine::Label>(true) : nullptr;
      said.push_back(text && copy->barkBox->IsActiveSelf() ? text->text : "");
    }
    return said;
  }

  static float Scale(const CharacterButton& button) { return button.GetObject().LocalScale().x; }

  PuzzleCharacterManager* companions = nullptr;
  Engine::Ref<Engine::Object> parent;
};

TEST_F(SelectionTest, WithNoneSelectedOpeningSelectsTheSecondCompanion) {
  // With three companions the second is neither the first nor the last, so picking either end by
  // mistake would show.
  CharacterSelectPopup& popup = Open({Companion("A"), Companion("B"), Companion("C")});
  EXPECT_EQ(popup.levelNumberText->text, "Level 901");
  ASSERT_EQ(popup.characterButtons.size(), 3u);
  EXPECT_EQ(popup.characterButtons[1]->GetObject().Name(), "B");
  ASSERT_NE(companions->selectedCharacter, nullptr);
  EXPECT_EQ(companions->selectedCharacter->identifier, "B");
  EXPECT_FLOAT_EQ(Scale(ButtonOf(popup, 1)), 1.25f);
  EXPECT_FLOAT_EQ(Scale(ButtonOf(popup, 0)), 1.0f);
  EXPECT_TRUE(ButtonOf(popup, 1).specialAbility->IsActiveSelf());
  EXPECT_FALSE(ButtonOf(popup, 0).specialAbility->IsActiveSelf());
  EXPECT_EQ(ButtonOf(popup, 1).specialAbilityImage->sprite, popup.boosterMappings[3].sprite) << "the airplane";
  EXPECT_EQ(ButtonOf(popup, 1).characterName->text, "B");
  // Opening raises the selection event for every companion on the popup: the chosen one hears
  // Selected, the others Deselected.
  EXPECT_THAT(Said(popup), ElementsAre("A waits", "B chosen", "C waits"));
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(SelectionTest, WithFewerThanTwoCompanionsTheOnlyOneIsSelectedOrNone) {
  // There is no second companion to fall back on here, so the first must be taken without an index
  // out of range.
  CharacterSelectPopup& popup = Open({Companion("A")});
  ASSERT_NE(companions->selectedCharacter, nullptr);
  EXPECT_EQ(companions->selectedCharacter->identifier, "A");
  EXPECT_FLOAT_EQ(Scale(ButtonOf(popup, 0)), 1.25f);

  companions->selectedCharacter = nullptr;
  // The popup is made once and used again, so the reference from the first opening still holds and
  // must now show an empty list.
  Open({});
  EXPECT_TRUE(popup.characterButtons.empty());
  EXPECT_EQ(companions->selectedCharacter, nullptr);
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(SelectionTest, OpeningAgainReselectsTheChosenCompanionByName) {
  const std::vector<Engine::Ref<Character>> all{Companion("A"), Companion("B"), Companion("C")};
  CharacterSelectPopup& popup = Open(all);
  popup.characterButtons[2]->Click();
  EXPECT_THAT(Said(popup), ElementsAre("A waits", "B waits", "C chosen"));
  // Hiding destroys the buttons with their companions but must leave the manager's choice, which
  // the next opening looks up by name.
  popup.GetObject().SetActive(false);
  Run(0.1f);
  EXPECT_TRUE(popup.characterButtons.empty()) << "hiding the popup clears it";

  CharacterSelectPopup& again = Open(all);
  EXPECT_EQ(&again, &popup) << "the popup is made once";
  // C, not B: the rule of the second companion applies only when nothing has been chosen yet.
  EXPECT_EQ(companions->selectedCharacter->identifier, "C");
  EXPECT_FLOAT_EQ(Scale(ButtonOf(again, 2)), 1.25f);
  EXPECT_FLOAT_EQ(Scale(ButtonOf(again, 1)), 1.0f);
  EXPECT_EQ(again.goalContainer->ChildCount(), 2) << "the goals once, not once for each opening";
}

TEST_F(SelectionTest, AButtonClickedTwiceStaysAQuarterLargerAndACompanionWithoutPiecesShowsNone) {
  CharacterSelectPopup& popup = Open({Companion("A", 0), Companion("B")});
  // The size is set, not multiplied: two clicks scaled by 1.25 each would give 1.5625.
  popup.characterButtons[0]->Click();
  popup.characterButtons[0]->Click();
  EXPECT_FLOAT_EQ(Scale(ButtonOf(popup, 0)), 1.25f);
  EXPECT_FLOAT_EQ(Scale(ButtonOf(popup, 1)), 1.0f);
  EXPECT_FALSE(ButtonOf(popup, 1).specialAbility->IsActiveSelf());
  // The companion has no boosters, so its ability panel uses the picture for none, although its
  // template names the Airplane.
  EXPECT_EQ(ButtonOf(popup, 0).specialAbilityImage->sprite, popup.noBoosterImage);
}

TEST_F(SelectionTest, TheGoalsShownAreAllButTheScoreGoal) {
  CharacterSelectPopup& popup = Open({Companion("A"), Companion("B")});
  std::vector<std::string> shown;
  for (const auto* element : popup.goalContainer->GetComponentsInChildren<Common::GoalUiElement>())
    shown.push_back(element->amountText->text);
  // Three goals are in the level and two amounts come out, in the order of the file; the 3 is the
  // last goal's amount.
  EXPECT_THAT(shown, ElementsAre("500", "3"));
}

TEST_F(SelectionTest, ALevelFileTheBoardRefusesIsRefusedWithTheSameError) {
  CharacterSelectPopup& popup = Open({Companion("A"), Companion("B")});
  // The size asks for 2 x 2 = 4 cells and only one tile is listed. Level 903 has the right number
  // of tiles but names no colours, so each file breaks a single rule.
  content.Write("Levels/902.json", R"({"id": 902, "width": 2, "height": 2, "availableColorWeights": {"Red": 1},
    "tiles": [{"$type": "Tessellary.Game.Common.CandyTile"}], "goals": []})");
  content.Write("Levels/903.json", R"({"id": 903, "width": 1, "height": 1, "goals": [],
    "tiles": [{"$type": "Tessellary.Game.Common.CandyTile"}]})");
  Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
  // Returns the message as text, so that a load that wrongly succeeds shows up as "no error" in
  // the comparison. Exceptions of other types pass through and fail the test.
  const auto error = [&popup](int level) {
    try {
      popup.LoadLevelData(level, {});
    } catch (const Engine::Error& failure) {
      return std::string(failure.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(error(902), "Levels/902: a board of 2 x 2 needs 4 cells, and the level has 1.");
  EXPECT_EQ(error(903), "Levels/903: the level has no available colours.");
}

TEST_F(SelectionTest, PlayTellsTheChosenCompanionThenLeavesThePopupForTheLevelOnce) {
  // The telemetry's callback outlives the test: it keeps its own count.
  auto levelsLoaded = std::make_shared<int>(0);
  manager->SetLoggingCallback([levelsLoaded](const std::string& table, const Engine::Json&) {
    // Other telemetry tables arrive here as well; only puzzlestarts counts as a level loaded.
    if (table == "puzzlestarts") ++*levelsLoaded;
  });
  manager->lastSelectedLevel = 1;
  CharacterSelectPopup& popup = Open({Companion("A"), Companion("B")});
  popup.playDelay = 0.5f;
  // A Ref turns null when its object is destroyed, so the later check can accept both a hidden
  // popup and one that went with its scene.
  Engine::Ref<CharacterSelectPopup> alive = &popup;
  popup.OnPlayButtonPressed();
  popup.OnPlayButtonPressed();
  EXPECT_THAT(Said(popup), ElementsAre("A waits", "B plays")) << "only the chosen companion hears Play";
  // 0.44 s is still short of the 0.5 s delay, and the next 0.1 s brings the total to 0.54 s, just
  // past it.
  Run(0.44f);
  EXPECT_TRUE(popup.GetObject().IsActiveSelf());
  Run(0.1f);
  EXPECT_TRUE(!alive || !alive->GetObject().IsActiveSelf()) << "hidden after half a second";
  Run(1.0f);
  const Engine::Scene* level = Engine::Scenes::Find("GameScene");
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->IsLoaded());
  EXPECT_EQ(manager->lastSelectedLevel, 901);
  EXPECT_EQ(*levelsLoaded, 1) << "a second press while leaving loads nothing more";
}

// The level scene and its companion.

using LevelCompanionTest = Testing::LevelSceneTest;

TEST_F(LevelCompanionTest, TheLevelShowsTheDefaultCompanionTellsItOfTheLevelAndTheWinPopupTakesItAway) {
  PuzzleCharacterManager& companions = *PuzzleCharacterManager::instance;
  // The manager is shared, so a choice left in it would hide whether the level falls back on the
  // default.
  companions.selectedCharacter = nullptr;
  // The goal is met from the start, so CheckEndGame finds a win without a move being played.
  WriteLevel(Testing::metGoal);
  Open();
  ASSERT_NE(companions.selectedCharacter, nullptr) << "a player who never chose meets the default";
  auto* spawner = Find<PuzzleCharacter::CharacterSpawner>();
  ASSERT_NE(spawner, nullptr);
  Engine::Ref<Character> shown = spawner->spawnedCharacter;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->identifier, companions.selectedCharacter->identifier);
  EXPECT_THAT(companions.activeCharacters, ElementsAre(shown));
  EXPECT_EQ(companions.gameBoard.Get(), &Board());

  Scene().CheckEndGame();
  ASSERT_NE(shown, nullptr);
  const auto* said = shown->barkBox->GetComponentInChildren<Engine::Label>(true);
  // The win bark has more than one quote, so either of these is accepted.
  EXPECT_THAT(said->text, testing::AnyOf("We did it!", "Hooray for the harbour!")) << "it heard the win";
  // Waits for the popup instead of for a set time, since the celebration before it may vary in
  // length. The limit of 30 s keeps a popup that never comes from hanging the test.
  for (float passed = 0; passed < 30 && !Find<Popups::RewardPopup>(); passed += 0.1f)
    Run(0.1f);
  ASSERT_NE(Find<Popups::RewardPopup>(), nullptr);
  // One more step after the popup appears gives it time to destroy the companion, which turns the
  // Ref null.
  Run(0.1f);
  EXPECT_EQ(shown, nullptr) << "the win popup destroys the companions on screen";
}

} // namespace
