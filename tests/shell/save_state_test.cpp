/*
 * Drives a SaveStateManager frame by frame over a temporary data folder and checks what it leaves
 * in gameState.dat and in the player. Load adds a manager to the current scene and runs frames
 * until the load completes; after that, further frames make the manager save about once a second.
 * The tests put a good, damaged, outdated or unreadable file in place and compare the file, the
 * player and the log afterwards. The player is a global instance, so a test that wants to see a
 * real reload replaces it first.
 */
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "shell/save/save_state_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

class SaveStateTest : public testing::Test {
protected:
  SaveStateTest() {
    // The data path decides where File() finds the save, and the version is the one that a save
    // must carry to be kept.
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = data.Path()});
    PlayerConfig config;
    config.initialLives = 5;
    // A fresh start shows 300 cash, so this amount tells a new game from a loaded one in the tests
    // below.
    config.initialCash = 300;
    config.firstLaunchStory = "Opening";
    Player::instance = std::make_unique<Player>(config);
    Engine::Scenes::Create("Main");
  }

  ~SaveStateTest() override {
    Engine::Loop::Reset();
    Player::instance.reset();
  }

  /// Starts a manager, loads, and runs frames until the load completes.
  SaveStateManager& Load() {
    SaveStateManager& manager = Engine::CreateObject("SaveStateManager")->AddComponent<SaveStateManager>();
    bool done = false;
    // The handler is added before LoadGame, so a completion raised within that call is not missed.
    manager.loadStateComplete.Add([&] { done = true; });
    manager.LoadGame();
    // The pool is given time to finish its work before each frame, so the frame can pick up the
    // result. The limit of 300 frames turns a load that never completes into a failed check
    // instead of an endless loop.
    for (int frame = 0; frame < 300 && !done; ++frame) {
      Engine::Pool::WaitUntilIdle(std::chrono::seconds(1));
      Engine::Loop::Frame(0.02f);
    }
    EXPECT_TRUE(done);
    return manager;
  }

  std::filesystem::path File() const { return data.Path() / "gameState.dat"; }

  Testing::TemporaryFolder data;
  Testing::LogCapture log;
};

TEST_F(SaveStateTest, ANewPlayerIsSavedWithinASecondAndComesBackNextTime) {
  SaveStateManager& first = Load();
  EXPECT_EQ(first.session, 1);
  EXPECT_EQ(Player::instance->lastPlayedStoryScriptName, "Opening");
  // Loading alone writes nothing for a new player; the file appears only with the frames below.
  EXPECT_FALSE(std::filesystem::exists(File()));
  Player::instance->inventory.SetCash(999);
  Player::instance->CompletedTutorials.push_back("FirstLevel");
  SavedCharacterInfo look;
  look.characterName = "Mara";
  look.hair = "curls";
  Player::instance->CharacterStates()["mara"] = look;
  // 60 frames of 0.02 s are 1.2 s of game time, enough to pass the one-second mark of the save.
  for (int frame = 0; frame < 60; ++frame)
    Engine::Loop::Frame(0.02f);
  const std::string text = Engine::Files::Read(File()).value();
  // The prefix pins the order of the first fields and the compact form without spaces, and shows a
  // missing country as null.
  EXPECT_THAT(text, testing::StartsWith(R"({"gameVersion":"1.0.0","country":null,"session":1,"cash":999,)"));

  Engine::Loop::Reset();
  // This player is built from an empty config, so the cash, the tutorial and the look checked
  // below can only come from the file.
  Player::instance = std::make_unique<Player>(PlayerConfig{});
  Engine::Scenes::Create("Main");
  Load();
  EXPECT_EQ(Player::instance->inventory.Cash(), 999);
  EXPECT_EQ(Player::instance->CompletedTutorials, std::vector<std::string>{"FirstLevel"});
  EXPECT_EQ(Player::instance->CharacterStates().at("mara").hair, "curls");
}

TEST_F(SaveStateTest, AnUnchangedSecondKeepsTheFileAndOnlyMarksItsTime) {
  Load();
  // Each counted second is 60 frames of 0.02 s, so seconds(1) runs 1.2 s and seconds(2) runs 2.4
  // s. Every call therefore passes at least one save.
  const auto seconds = [](int count) {
    for (int frame = 0; frame < count * 60; ++frame)
      Engine::Loop::Frame(0.02f);
  };
  seconds(1);
  const auto written = Engine::Files::StampOf(File());
  ASSERT_TRUE(written);
  const std::string text = Engine::Files::Read(File()).value();
  seconds(2);
  const auto kept = Engine::Files::StampOf(File());
  // An equal inode means that the file was not replaced. The change time may be equal too, hence
  // the comparison with "greater or equal" below.
  EXPECT_EQ(kept->inode, written->inode) << "the same file, not a new one";
  EXPECT_GE(kept->changedNanoseconds, written->changedNanoseconds);
  EXPECT_EQ(Engine::Files::Read(File()).value(), text);

  // A change of the game, or of the file behind the game's back, writes it whole again.
  Player::instance->inventory.SetCash(4321);
  seconds(1);
  // A real save puts a new file in the place of the old one, which shows as a new inode.
  EXPECT_NE(Engine::Files::StampOf(File())->inode, written->inode);
  EXPECT_THAT(Engine::Files::Read(File()).value(), HasSubstr(R"("cash":4321)"));
  const std::string saved = Engine::Files::Read(File()).value();
  // The first damage is shorter than the save; the second has exactly its length, so a comparison
  // of sizes alone would not notice it. The player does not change in this loop, so only the state
  // of the file can cause the rewrite.
  for (const std::string& damage : {std::string("{\"gameVersion\": "), std::string(saved.size(), 'x')}) {
    Engine::Files::Replace(File(), damage);
    seconds(1);
    EXPECT_EQ(Engine::Files::Read(File()).value(), saved) << damage;
  }
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

TEST_F(SaveStateTest, AWinSavedBeforeItsClaimIsClaimedAtTheNextStart) {
  using State = Match3Manager::LevelState;
  // The game ended on the win popup, or while the star flew: the star is in the saved balance already.
  const std::pair<State, State> cases[] = {
      {State::Win, State::WinRewardsClaimed}, {State::Lose, State::Lose}, {State::InProgress, State::InProgress}};
  // Only Win moves on, to WinRewardsClaimed; Lose and InProgress come back as they were saved. The
  // player is not renewed between the cases, so each load must also overwrite the state that the
  // case before it left.
  for (const auto& [saved, loaded] : cases) {
    // The doubled braces come out of the format as single ones, and {0} becomes the number of the
    // saved state.
    Engine::Files::Replace(File(), Engine::Format(R"({{"gameVersion": "1.0.0", "stars": 1, "lastPlayedMatch3Level": 4,
                                                      "lastPlayedMatch3LevelState": {0}}})",
                                                  static_cast<int>(saved)));
    Load();
    EXPECT_EQ(Player::instance->lastPlayedMatch3LevelState, loaded) << static_cast<int>(saved);
    EXPECT_EQ(Player::instance->lastPlayedMatch3Level, 4);
    // The balance stays at the saved 1: marking the win as claimed must not pay the star a second
    // time.
    EXPECT_EQ(Player::instance->inventory.Stars(), 1);
    Engine::Loop::Reset();
    // The next call of Load adds another manager, so each case gets a scene of its own.
    Engine::Scenes::Create("Main");
  }
}

TEST_F(SaveStateTest, ADamagedFileIsKeptAsideAndTheGameStartsAnew) {
  // The text ends in the middle of a value, so it cannot be parsed. The load must still complete,
  // with the player that the config gives.
  Engine::Files::Replace(File(), R"({"gameVersion": "1.0.0", "cash": )");
  SaveStateManager& manager = Load();
  EXPECT_TRUE(manager.IsLoaded());
  EXPECT_EQ(Player::instance->inventory.Cash(), 300);
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "gameState.dat.damaged"));
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(HasSubstr("The saved game cannot be read")));
}

TEST_F(SaveStateTest, AFileThatCannotBeReadIsKeptAsideBeforeTheFirstSave) {
  // A folder in the file's place: it is there, and every read of it fails, whoever runs the test.
  data.Write("gameState.dat/progress", "stars");
  SaveStateManager& manager = Load();
  EXPECT_TRUE(manager.IsLoaded());
  EXPECT_EQ(manager.session, 1) << "the player starts anew";
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(HasSubstr("The saved game cannot be read")));
  // The folder is moved as a whole, with its content, which also frees the path for the first save
  // below.
  EXPECT_EQ(Engine::Files::Read(data.Path() / "gameState.dat.damaged" / "progress"), "stars") << "kept aside";
  for (int frame = 0; frame < 60; ++frame)
    Engine::Loop::Frame(0.02f);
  EXPECT_THAT(Engine::Files::Read(File()).value(), HasSubstr(R"("session":1)"));
}

TEST_F(SaveStateTest, AFailedWriteIsReportedOnceAndTheNextSecondTriesAgain) {
  Load();
  // A folder with something in it cannot be replaced by the file.
  data.Write("gameState.dat/progress", "stars");
  // 250 frames of 0.02 s are 5 s, so several saves fail in a row, yet only one error line is
  // expected.
  for (int frame = 0; frame < 250; ++frame)
    Engine::Loop::Frame(0.02f);
  // Each error line also becomes a crash report: one a second would flood them.
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(HasSubstr("The game could not be saved: ")));
  std::filesystem::remove_all(File());
  // With the obstacle gone, the new amount proves that the file comes from a save made after the
  // failures.
  Player::instance->inventory.SetCash(777);
  for (int frame = 0; frame < 60; ++frame)
    Engine::Loop::Frame(0.02f);
  EXPECT_THAT(Engine::Files::Read(File()).value(), HasSubstr(R"("cash":777)"));

  // A failure that comes again is reported again, and so is one as the game quits, as an error that names the file.
  std::filesystem::remove(File());
  // The successful save in between ended the first run of failures, so the next failure counts as
  // a new one.
  data.Write("gameState.dat/progress", "stars");
  for (int frame = 0; frame < 60; ++frame)
    Engine::Loop::Frame(0.02f);
  // Quitting tries to save once more while the folder is still in the way, which gives the second
  // line, with its own wording.
  Engine::Loop::Quit();
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(HasSubstr("The game could not be saved: "),
                                                     HasSubstr("The game could not be saved as it quits: ")));
  // The failed write is handled and logged as an error; nothing may reach the log as an exception.
  EXPECT_THAT(log.Take(Engine::Log::Level::Exception), testing::IsEmpty());
}

TEST_F(SaveStateTest, AnotherVersionsFileIsWipedAndRewrittenAtOnce) {
  Engine::Files::Replace(File(), R"({"gameVersion": "0.9.0", "cash": 5000, "itemsInLocation": null})");
  Load();
  // The 5000 of the old file is dropped and the player keeps the 300 of the config.
  EXPECT_EQ(Player::instance->inventory.Cash(), 300);
  // No frames run after Load here, so the rewrite has to happen as part of loading, not at the
  // next second.
  EXPECT_THAT(Engine::Files::Read(File()).value(), HasSubstr(R"("gameVersion":"1.0.0")"));
}

TEST_F(SaveStateTest, NothingIsWrittenBeforeTheLoad) {
  // The manager is added directly instead of through Load, because Load would call LoadGame. A
  // save before that must only log a line, or it could overwrite progress that has not been read
  // yet.
  SaveStateManager& manager = Engine::CreateObject("SaveStateManager")->AddComponent<SaveStateManager>();
  manager.Save();
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains("Too early to save!"));
  EXPECT_FALSE(std::filesystem::exists(File()));
}

} // namespace
