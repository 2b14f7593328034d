/*
 * Plays a small level in the shipped level scene and works its debug menu by tapping tabs, buttons
 * and the input panel, then checks the effect on the moves, the time scale, the coins, the
 * displays and the loaded scenes. The fixture mounts a level file of its own, creates a town scene
 * with the managers and selects level 901. A test then calls Open, which fills the builder and
 * menu pointers that the other helpers read, and steps the loop by hand with Run. The manager's
 * callbacks write into changes and wins, which tests compare at the end.
 */
#include "app/options.h"
#include "app/registration.h"
#include "debug/menus/level_debug_menu_script.h"
#include "debug/overlays/diagnostic_displays.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "match3/board/game_board.h"
#include "match3/level/game_scene.h"
#include "match3/level/game_ui.h"
#include "match3/session/coins_system.h"
#include "match3/session/currency_manager.h"
#include "match3/session/puzzle_match_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

namespace Level = Tessellary::Game::DebugMenu;
using Tessellary::Game::Common::CurrencyManager;
using Tessellary::Game::Common::PuzzleMatchManager;
using testing::ElementsAre;

/// The shipped level scene, with its debug menu, over the shipped managers, playing a small level of the test's own.
class LevelDebugMenuTest : public testing::Test {
protected:
  LevelDebugMenuTest() {
    App::RegisterAllTypes();
    Engine::Application::Configure({.dataPath = data.Path()});
    Engine::Preferences::DeleteAll();
    std::string cells;
    // One cell per square of the 5 by 5 board, with a comma before each cell but the first, so the
    // list is valid JSON.
    for (int index = 0; index < 25; ++index)
      cells +=
          std::string(index ? ", " : "") + R"({"$type": "Tessellary.Game.Common.CandyTile", "type": "RandomCandy"})";
    // Ten moves to collect more blue candies than a test ever makes.
    content.Write("Levels/901.json",
                  Engine::Format(R"({{"id": 901, "width": 5, "height": 5, "tiles": [{0}], "limitType": "Moves",
                    "limit": 10, "goals": [{{"$type": "Tessellary.Game.Common.CollectCandyGoal", "candyType": "Blue",
                    "amount": 500}}], "cash": 40, "availableColorWeights": {{"Blue": 1, "Green": 1, "Red": 1}}}})",
                                 cells));
    // The built content supplies the scenes and prefabs, and the temporary folder adds level 901.
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
    Engine::Scenes::Create("Town");
    Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/Match3Managers"));
    // The instance is read after the managers' prefab has been instantiated, because that is what
    // puts a manager in the scene.
    manager = PuzzleMatchManager::instance.Get();
    manager->lastSelectedLevel = 901;
    manager->supergameModeEnabled = true;
    // The coin test counts on this 40: adding 10 and then asking for 100 back can take 50 at most.
    manager->SetInitialCurrency("num_coins", 40);
    manager->SetInitialCurrency("num_lives", 3);
    // Turns a change into text such as "num_coins -50". The last argument is ignored.
    manager->SetChangeCurrencyCallback([this](const std::string& currency, bool consumed, int amount, bool) {
      changes.push_back(Engine::Format("{0} {1}{2}", currency, consumed ? "-" : "+", amount));
    });
    manager->RecordWinOnCompleteRoundCallback = [this](bool won) { wins.push_back(won); };
  }

  ~LevelDebugMenuTest() override {
    // The time scale is global and the speed test leaves it at 0.5, so it goes back to 1 for
    // whatever runs next.
    Engine::Time::SetScale(1);
    Engine::Loop::Reset();
    Engine::Preferences::Close();
  }

  // Steps whole frames of 0.02 s, so Run(3) is 150 frames. The small tolerance keeps a rounding
  // error in the float sum from adding one frame more.
  static void Run(float seconds) {
    for (float passed = 0; passed < seconds - 1e-4f; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  /// Loads the level scene beside the town and waits for the level to start.
  void Open() {
    Engine::Scenes::Load("GameScene", Engine::LoadMode::Additive);
    Run(3);
    // The true argument lets the search reach inactive objects. The test with the menus off needs
    // this, as the builder's object is inactive there.
    builder = Engine::FindComponent<Level::DebugMenuScriptTemplate>(true);
    // A failed assertion leaves Open but not the calling test, and menu then stays null.
    ASSERT_NE(builder, nullptr);
    menu = builder->debugMenu.Get();
  }

  Tessellary::Game::Scenes::GameScene& Scene() const { return *builder->gameScene; }

  // Collects the active direct children that carry a Part, in child order. The pointers are
  // borrowed from the scene, so they should not be kept across taps that rebuild the page.
  template <class Part>
  std::vector<Part*> Live(const Engine::Object& parent) const {
    std::vector<Part*> parts;
    for (const auto& child : parent.Children()) {
      if (auto* part = child->GetComponent<Part>(); part && child->IsActiveSelf()) parts.push_back(part);
    }
    return parts;
  }

  std::vector<std::string> Buttons() const {
    std::vector<std::string> texts;
    for (const auto* item : Live<Level::DebugMenuItem>(menu->debugMenuItemParent->GetObject()))
      texts.push_back(item->debugText->text);
    return texts;
  }

  // Returns straight after the tap, since the tap may replace the very buttons being walked. An
  // unknown label throws, which fails the test and names the missing button.
  void Tap(const std::string& text) {
    for (auto* item : Live<Level::DebugMenuItem>(menu->debugMenuItemParent->GetObject())) {
      if (item->debugText->text == text) {
        item->DidTapDebugMenuItem();
        return;
      }
    }
    throw std::runtime_error("There is no button \"" + text + "\".");
  }

  void OpenPage(const char* page) {
    // An open menu is closed first, so the next tap on the home tab opens the top page whichever
    // page was showing.
    if (!menu->IsClosed()) menu->HomeTab()->DidTapDebugMenuTab();
    menu->HomeTab()->DidTapDebugMenuTab();
    Tap(page);
  }

  // Gives null when no panel is open, which is how a test can tell that a refused entry kept its
  // panel.
  Level::DebugMenuInputPanel* Panel() const {
    const auto panels = Live<Level::DebugMenuInputPanel>(menu->debugMenuItemParent->GetObject());
    return panels.empty() ? nullptr : panels[0];
  }

  /// Types the text in the open panel and confirms it.
  void Enter(const std::string& text) {
    // Needs an open panel, as the result is used unchecked.
    Level::DebugMenuInputPanel& panel = *Panel();
    panel.inputField->SetText(text);
    // Clicks the prefab's real button, so the wiring from button to panel is covered too.
    panel.GetObject().Find("Card/Confirm")->GetComponent<Engine::Button>()->Click();
  }

  // Members outlive the destructor's body, so both folders still exist while the preferences are
  // being closed.
  Testing::TemporaryFolder content;
  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  PuzzleMatchManager* manager = nullptr;
  // Both pointers are null until Open has run, and they belong to the loaded level scene.
  Level::DebugMenuScriptTemplate* builder = nullptr;
  Level::DebugMenu* menu = nullptr;
  std::vector<std::string> changes;
  std::vector<bool> wins;
};

TEST_F(LevelDebugMenuTest, WithTestMenusOffTheLevelHasNoMenu) {
  // Set before Open, because the menu has settled whether to show by the time the scene has
  // started.
  manager->SetTestMenusDisabled(true);
  Open();
  EXPECT_FALSE(builder->GetObject().IsActiveSelf());
}

TEST_F(LevelDebugMenuTest, ThePagesAndTheSpeedButtons) {
  Open();
  EXPECT_TRUE(menu->IsClosed());
  menu->HomeTab()->DidTapDebugMenuTab();
  EXPECT_THAT(Buttons(), ElementsAre("TIME", "GAMEPLAY", "CURRENCY", "MISC"));
  Tap("GAMEPLAY");
  EXPECT_THAT(Buttons(), ElementsAre("Set Move to 1", "Auto Win", "Restart", "Load level"));
  OpenPage("CURRENCY");
  EXPECT_THAT(Buttons(), ElementsAre("+1", "+10", "+100", "-1", "-10", "-100"));
  OpenPage("MISC");
  EXPECT_THAT(Buttons(), ElementsAre("Toggle Memory Usage", "Toggle Frame Rate"));
  OpenPage("TIME");
  EXPECT_THAT(Buttons(), ElementsAre("1x", "0.5x", "0.25x", "2x"));
  // The order makes every tap change the scale: 1x comes after 2x, so it has to set the value and
  // cannot pass on the starting one.
  for (const auto& [text, scale] : {std::pair{"0.25x", 0.25f}, {"2x", 2.0f}, {"1x", 1.0f}, {"0.5x", 0.5f}}) {
    Tap(text);
    EXPECT_EQ(Engine::Time::Scale(), scale) << text;
  }
}

TEST_F(LevelDebugMenuTest, OneMoveLeftIsShownInTheHud) {
  Open();
  OpenPage("GAMEPLAY");
  Tap("Set Move to 1");
  EXPECT_EQ(Scene().gameBoard->currentLimit, 1);
  // No frame runs between the tap and this check, so the button must update the label itself.
  EXPECT_EQ(Scene().gameUi->limitText->text, "1");
}

TEST_F(LevelDebugMenuTest, AutoWinWinsALevelWithUnmetGoalsOnceTheBoardSettles) {
  Open();
  OpenPage("GAMEPLAY");
  Tap("Auto Win");
  EXPECT_TRUE(menu->IsClosed());
  Run(3);
  EXPECT_TRUE(Scene().gameFinished);
  // The moves left turn into the end-of-level bonus before the win popup.
  Run(20);
  // Exactly one entry, so the round is reported once and as a win, although the goal of 500 blue
  // candies was not met.
  EXPECT_THAT(wins, ElementsAre(true));
}

TEST_F(LevelDebugMenuTest, TheCoinButtonsBuyAndSpendAtMostTheCoinsHeld) {
  Open();
  OpenPage("CURRENCY");
  Tap("+10");
  Tap("-100");
  EXPECT_EQ(CurrencyManager::instance().GetCurrency(CurrencyManager::CurrencyType::Coins), 0);
  // The callback reports what was really taken: 40 + 10 = 50 coins were held, so "-100" shows up
  // as 50.
  EXPECT_THAT(changes, ElementsAre("num_coins +10", "num_coins -50"));
}

TEST_F(LevelDebugMenuTest, TheDisplayTogglesSwitchOneDisplayEach) {
  Open();
  OpenPage("MISC");
  Level::DiagnosticManager& diagnostics = *builder->diagnosticManager;
  Tap("Toggle Memory Usage");
  EXPECT_TRUE(diagnostics.memoryDisplay->IsEnabled());
  EXPECT_FALSE(diagnostics.fpsDisplay->IsEnabled());
  Tap("Toggle Frame Rate");
  // Both displays are on before this tap, so it shows that turning one off leaves the other alone.
  Tap("Toggle Memory Usage");
  EXPECT_FALSE(diagnostics.memoryDisplay->IsEnabled());
  EXPECT_TRUE(diagnostics.fpsDisplay->IsEnabled());
}

TEST_F(LevelDebugMenuTest, LoadLevelRefusesWhatNamesNoLevelFile) {
  Open();
  OpenPage("GAMEPLAY");
  Tap("Load level");
  // The second tap finds the panel already open and must not add another.
  Tap("Load level");
  EXPECT_EQ(Live<Level::DebugMenuInputPanel>(menu->debugMenuItemParent->GetObject()).size(), 1u);
  // Covers plain text, a number without a file, a leading zero before a level that exists,
  // trailing text, nothing at all, and a number too large for 32 bits. The same panel stays open
  // through all of them.
  for (const char* text : {"abc", "902", "0901", "9x", "", "99999999999"}) {
    Enter(text);
    ASSERT_NE(Panel(), nullptr) << text;
    EXPECT_EQ(Panel()->inputField->Text(), "") << text;
    EXPECT_EQ(Panel()->inputField->placeholder->text, "Invalid level") << text;
    EXPECT_EQ(Panel()->inputField->placeholder->color, Engine::Color(1, 0, 0, 1)) << text;
  }
  EXPECT_THAT(log.Take(Engine::Log::Level::Info),
              testing::IsSupersetOf({"Invalid level number: abc", "Invalid level number: 0901"}));
  EXPECT_EQ(manager->lastSelectedLevel, 901);
}

TEST_F(LevelDebugMenuTest, LoadLevelLoadsTheLevelSceneAloneWithTheTypedLevel) {
  // The copy still says "id": 901 inside, so the 7 reported at the end comes from the typed number
  // and not from the file's id.
  content.Write("Levels/7.json", *Engine::Resources::LoadText("Levels/901"));
  // The new file was written after the constructor's mount, so the folders are mounted again
  // before the scene opens.
  Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
  Open();
  OpenPage("GAMEPLAY");
  Tap("Load level");
  Enter("7");
  EXPECT_EQ(manager->lastSelectedLevel, 7);
  Run(3);
  std::vector<std::string> loaded;
  for (const Engine::Scene* scene : Engine::Scenes::Loaded())
    loaded.push_back(scene->Name());
  EXPECT_THAT(loaded, testing::Not(testing::Contains("Town")));
  EXPECT_THAT(loaded, testing::Contains("GameScene"));
  // Looks the scene component up afresh, because builder pointed into the level scene that has
  // just been replaced.
  EXPECT_EQ(Engine::FindComponent<Tessellary::Game::Scenes::GameScene>()->GetLoadedLevel(), 7);
}

} // namespace
