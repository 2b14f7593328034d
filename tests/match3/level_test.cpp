/*
 * Loads level and configuration JSON through the serializer and checks the objects, defaults and
 * error messages that come out, then how goals follow a GameState. The fixture writes files into a
 * temporary content folder, which has to be mounted again after a write before a file is loaded by
 * its key, the path without ".json". The shipped levels are read from the built content folder
 * instead, where numbering, ids and cell counts are checked against each other. The goal tests
 * build their objects in memory and read no files.
 */
#include "app/options.h"
#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "match3/board/file_utils.h"
#include "match3/board/level.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using namespace Tessellary::Game::Common;
using Tessellary::Core::JsonSerializer;
namespace FileUtils = Tessellary::Core::FileUtils;
using testing::ElementsAre;
using testing::HasSubstr;

class LevelFileTest : public testing::Test {
protected:
  // The mount belongs to the engine and not to the fixture, so each test points it at its own
  // folder, whatever an earlier test such as the one on the shipped levels had mounted.
  LevelFileTest() { Engine::Resources::Mount({content.Path()}); }

  // Every call writes the same key, so a later text replaces the earlier one. Errors from the load
  // pass through to the caller, which LoadError relies on.
  Level LoadLevel(const std::string& text) {
    content.Write("Levels/9.json", text);
    Engine::Resources::Mount({content.Path()});
    return *FileUtils::LoadJsonFile<Level>(serializer, "Levels/9");
  }

  /// The message of the error that loading the level fails with.
  std::string LoadError(const std::string& text) {
    // Only a FormatError is turned into text; an exception of another type leaves the function and
    // fails the test. A load that succeeds gives "no error", which matches none of the expected
    // messages.
    try {
      LoadLevel(text);
    } catch (const Engine::FormatError& error) {
      return error.what();
    }
    return "no error";
  }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  JsonSerializer serializer;
};

// The nine tiles fill the 3 by 3 board, and the checks below find them by their place in the list,
// so a tile inserted in the middle moves every index after it. The first line of the text also
// shows that the reader accepts a comment.
TEST_F(LevelFileTest, ReadsEveryCellAndGoalKindWithTheirDefaults) {
  const Level level = LoadLevel(R"(// a commented level
    {"id": 9, "width": 3, "height": 3, "limitType": "Time", "limit": 60, "cash": 40, "collectableChance": 5,
     "tiles": [
       {"$type": "Tessellary.Game.Common.CandyTile"},
       {"$type": "Tessellary.Game.Common.CandyTile", "type": "RandomCandy", "obstacleType": "Jelly", "obstacleCount": 2},
       {"$type": "Tessellary.Game.Common.SpecialCandyTile", "type": "Airplane"},
       {"$type": "Tessellary.Game.Common.SpecialBlockTile", "type": "Chocolate"},
       {"$type": "Tessellary.Game.Common.CollectableTile", "type": "Watermelon"},
       {"$type": "Tessellary.Game.Common.HoleTile"},
       {"$type": "Tessellary.Game.Common.CookieTile", "itemCount": 3},
       {"$type": "Tessellary.Game.Common.CherryAppleTile"},
       {"$type": "Tessellary.Game.Common.LevelTile", "obstacleType": "Ice", "obstacleCount": 1}],
     "goals": [{"$type": "Tessellary.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 10},
               {"$type": "Tessellary.Game.Common.DestroyAllChocolateGoal"},
               {"$type": "Tessellary.Game.Common.CollectCookieGoal", "amount": 1}],
     "availableColorWeights": {"Yellow": 5, "Blue": 0, "Red": 3},
     "availableBoosters": {"Switch": false, "Bomb": true},
     "tutorialSteps": [{"type": "SwapOrDoubleTap", "dialog": "Swap!", "unmaskedCoords": [[1, 2], [2, 2]],
                        "unmaskedTools": {"Lollipop": true}, "onlyValidMoveStart": [1, 2]}]})");

  EXPECT_EQ(level.limitType, LimitType::Time);
  // This is an ASSERT because the lines below index up to tiles[8], which is undefined on a
  // shorter vector.
  ASSERT_EQ(level.tiles.size(), 9u);
  // A cast to a reference throws std::bad_cast when the tile has another class, so a wrong "$type"
  // mapping fails here instead of being read as the wrong type.
  const auto& blue = dynamic_cast<const CandyTile&>(*level.tiles[0]);
  EXPECT_EQ(blue.type, CandyType::BlueCandy) << "a candy without a type is blue";
  EXPECT_EQ(blue.itemCount, 1);
  EXPECT_EQ(blue.obstacleType, ObstacleType::None);
  const auto& jellied = dynamic_cast<const CandyTile&>(*level.tiles[1]);
  EXPECT_EQ(jellied.type, CandyType::RandomCandy);
  EXPECT_EQ(jellied.obstacleType, ObstacleType::Jelly);
  EXPECT_EQ(jellied.obstacleCount, 2);
  EXPECT_EQ(dynamic_cast<const SpecialCandyTile&>(*level.tiles[2]).type, SpecialCandyType::Airplane);
  EXPECT_EQ(dynamic_cast<const SpecialBlockTile&>(*level.tiles[3]).type, SpecialBlockType::Chocolate);
  EXPECT_EQ(dynamic_cast<const CollectableTile&>(*level.tiles[4]).type, CollectableType::Watermelon);
  EXPECT_NE(dynamic_cast<const HoleTile*>(level.tiles[5].get()), nullptr);
  EXPECT_EQ(dynamic_cast<const CookieTile&>(*level.tiles[6]).itemCount, 3);
  EXPECT_NE(dynamic_cast<const CherryAppleTile*>(level.tiles[7].get()), nullptr);
  const LevelTile& plain = *level.tiles[8];
  // A dynamic_cast to LevelTile would also succeed for every derived tile, so the exact class is
  // compared. The reference matters too: typeid gives the dynamic type only for a polymorphic
  // object, not for a pointer to it.
  EXPECT_EQ(typeid(plain), typeid(LevelTile));
  EXPECT_EQ(level.tiles[8]->obstacleType, ObstacleType::Ice);

  // Blue has a weight of 0 in the file and still keeps its key, so a zero weight is not the same
  // as an absent colour.
  EXPECT_EQ(level.availableColorWeights.Keys(), (std::vector{CandyColor::Yellow, CandyColor::Blue, CandyColor::Red}))
      << "the colours keep the file's order";
  EXPECT_EQ(level.availableColorWeights.Get(CandyColor::Red), 3);
  // With true passed as the fallback, false can only come from the entry in the file.
  EXPECT_FALSE(level.availableBoosters.Get(ToolType::Switch, true));
  ASSERT_EQ(level.tutorialSteps.size(), 1u);
  EXPECT_EQ(level.tutorialSteps[0].unmaskedCoords, (std::vector<std::vector<int>>{{1, 2}, {2, 2}}));
  EXPECT_TRUE(level.tutorialSteps[0].unmaskedTools.Get(ToolType::Lollipop));

  std::vector<std::string> goals;
  for (const auto& goal : level.goals)
    goals.push_back(goal->ToString());
  EXPECT_THAT(goals, ElementsAre("Collect 10 Red", "Destroy all chocolate", "Collect 1 cookie"));
}

TEST_F(LevelFileTest, AMalformedLevelFailsNamingTheLevelAndThePlace) {
  // Each text breaks one rule, and message is a fragment that the error must contain. A misspelt
  // or unknown member such as "widht" is refused, not passed over, so a typing mistake cannot
  // silently leave a default in place. The last text lacks its closing brace; for it only the
  // level's key is expected, which leaves the wording of the syntax error open.
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"id": 9, "tiles": [{"type": "Red"}]})", "needs its class in \"$type\""},
      {R"({"id": 9, "tiles": [{"$type": "Tessellary.Game.Common.Rainbow"}]})",
       "\"Tessellary.Game.Common.Rainbow\" is not a kind of LevelTile"},
      {R"({"id": 9, "goals": [{"$type": "Tessellary.Game.Common.CandyTile"}]})", "is not a kind of Goal"},
      {R"({"id": 9, "availableColorWeights": {"Pink": 1}})", "\"Pink\" is not one of the names of CandyColor"},
      {R"({"id": 9, "limitType": "Forever"})", "found \"Forever\""},
      {R"({"id": 9, "widht": 3})", "Level has no field \"widht\""},
      {R"({"id": 9, "tiles": [{"$type": "Tessellary.Game.Common.CandyTile", "type": "RedCandy", "colour": 1}]})",
       "CandyTile has no field \"colour\""},
      {R"({"id": 9, "width": "three"})", "Expected a number"},
      {R"({"id": 9, "width": 3)", "Levels/9"},
  };
  for (const Case& each : cases) {
    const std::string message = LoadError(each.text);
    EXPECT_THAT(message, HasSubstr(each.message)) << each.text;
    EXPECT_THAT(message, HasSubstr("Levels/9")) << each.text;
  }
}

TEST_F(LevelFileTest, ConfigurationDefaultsTheBoostersAndPassesOverMembersItDoesNotDeclare) {
  // "futureSetting" is declared nowhere in GameConfiguration, yet the load must succeed, unlike an
  // unknown member in a level. The file has no "ingameBoosterAmount" at all, while
  // "ingameBoosterCost" is given with a single entry, so the two maps show the default and the
  // replaced case side by side.
  content.Write("game_configuration.json", R"({"maxLives": 5, "numExtraMoves": 5, "futureSetting": {"a": 1},
    "ingameBoosterCost": {"Bomb": 250},
    "scoreOverrides": [{"$type": "Tessellary.Game.Common.ObstacleScore", "type": "Jelly", "score": 20}]})");
  Engine::Resources::Mount({content.Path()});
  const GameConfiguration config = *FileUtils::LoadJsonFile<GameConfiguration>(serializer, "game_configuration");
  EXPECT_EQ(config.maxLives, 5);
  // The loop goes over the enum's values, so a tool added later must also get a default amount of
  // 1.
  for (const ToolType tool : Engine::EnumValues<ToolType>())
    EXPECT_EQ(config.ingameBoosterAmount.Get(tool), 1) << "amounts the file leaves out";
  EXPECT_EQ(config.ingameBoosterCost.Get(ToolType::Bomb), 250);
  EXPECT_FALSE(config.ingameBoosterCost.Contains(ToolType::Lollipop)) << "a given map replaces the defaults";
  ASSERT_EQ(config.scoreOverrides.size(), 1u);
  EXPECT_EQ(config.scoreOverrides[0]->ToString(), "Jelly: 20");
}

TEST_F(LevelFileTest, AMissingFileIsReportedAndLevelNumbersAreExactKeys) {
  content.Write("Levels/7.json", R"({"id": 7})");
  Engine::Resources::Mount({content.Path()});
  EXPECT_TRUE(FileUtils::FileExists("Levels/7"));
  // Keys are compared as text, so "07" does not find level 7 although the numbers are equal.
  EXPECT_FALSE(FileUtils::FileExists("Levels/07"));
  EXPECT_FALSE(FileUtils::FileExists("Levels/8"));
  EXPECT_TRUE(log.Take(Engine::Log::Level::Info).empty()) << "a test of existence logs nothing";

  // A level that gives only its id loads, so the other members are optional to the reader.
  EXPECT_EQ(FileUtils::LoadJsonFile<Level>(serializer, "Levels/7")->id, 7);
  // Loading a missing file does two things: it throws IoError and logs one Info line. That is why
  // the log was checked for silence before this call.
  EXPECT_THROW(FileUtils::LoadJsonFile<Level>(serializer, "Levels/8"), Engine::IoError);
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), ElementsAre("File at path: Levels/8 was not found."));
}

TEST(ShippedLevels, TheConfigurationAndEveryLevelReadAndHaveAllTheirCells) {
  Engine::Resources::Mount({App::BuiltContentFolder()});
  const JsonSerializer serializer;
  EXPECT_EQ(FileUtils::LoadJsonFile<GameConfiguration>(serializer, "game_configuration")->numExtraMoves, 5);
  // The keys come without ".json", as the loads below need them. With N files listed and every
  // number from 1 to N present, there is no room for a stray name: with 20 files, a 21 in place of
  // 12 would leave level 12 missing.
  const std::vector<std::string> levels = Engine::Resources::List("Levels");
  EXPECT_GE(levels.size(), 20u);
  // The preview and the town go on from one level to the next, so the numbers run on without a gap.
  for (size_t number = 1; number <= levels.size(); ++number)
    EXPECT_TRUE(FileUtils::FileExists("Levels/" + std::to_string(number))) << "level " << number << " is missing";
  for (const std::string& key : levels) {
    const Level level = *FileUtils::LoadJsonFile<Level>(serializer, key);
    // The id inside the file must repeat the number in its name, so a level copied to a new number
    // without changing its id fails here.
    EXPECT_EQ(key, "Levels/" + std::to_string(level.id));
    EXPECT_EQ(level.tiles.size(), static_cast<size_t>(level.width * level.height)) << key;
    EXPECT_FALSE(level.availableColorWeights.Empty()) << key;
    EXPECT_FALSE(level.goals.empty()) << key;
  }
}

TEST(LevelGoals, AChocolateGoalIsMetByTheProgressAndAReplayStartsFromTheFile) {
  Level level;
  auto goal = std::make_shared<DestroyAllChocolateGoal>();
  level.goals.push_back(goal);
  // The values are remembered after the goal is added and before anything is completed, because
  // RestoreFileValues goes back to what was recorded at this point.
  level.RememberFileValues();
  GameState state;
  state.Reset();
  EXPECT_FALSE(goal->IsComplete(state));
  // Only the state changes here; goal->completed is still unset, so IsComplete has to take its
  // answer from the progress.
  state.destroyedAllChocolates = true;
  EXPECT_TRUE(goal->IsComplete(state)) << "without waiting for the HUD";
  goal->completed = true;
  level.RestoreFileValues();
  EXPECT_FALSE(goal->completed);
}

TEST(LevelGoals, ProgressCountsOnlyAfterAReset) {
  GameState state;
  // Progress recorded before the first Reset is an error and not a silent loss. After Reset the
  // counts start from zero, so one candy gives 1, and even ObstacleType::None is counted as an
  // entry of its own.
  EXPECT_THROW(state.AddCandy(CandyColor::Red), Engine::InvalidOperation);
  state.Reset();
  state.AddCandy(CandyColor::Red);
  state.UpdateCollectedObstacles(ObstacleType::None);
  EXPECT_EQ(state.collectedCandies.Get(CandyColor::Red), 1);
  EXPECT_EQ(state.collectedObstacles.Get(ObstacleType::None), 1);
}

} // namespace
