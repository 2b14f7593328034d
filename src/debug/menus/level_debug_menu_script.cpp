/*
 * Fills the level's debug menu once at start and carries out its commands. OnStart builds four
 * pages of buttons under a home page; the gameplay and display buttons look this component up
 * again at each tap, while the speed and coin buttons need no component. A level typed in the
 * input panel goes through LoadLevel, which parses it, stores it in the match manager and restarts
 * the scene. The commands test their references first and leave out what is absent.
 */
#include "debug/menus/level_debug_menu_script.h"

#include "debug/overlays/diagnostic_displays.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "match3/board/file_utils.h"
#include "match3/board/game_board.h"
#include "match3/level/game_scene.h"
#include "match3/level/game_ui.h"
#include "match3/session/coins_system.h"
#include "match3/session/puzzle_match_manager.h"

#include <charconv>

namespace Tessellary::Game::DebugMenu {

namespace {

using Common::PuzzleMatchManager;

// Pages hold their buttons through a shared pointer to const, so the finished list is moved into
// one and stays as it is from then on.
std::shared_ptr<const std::vector<DebugMenuData>> List(std::vector<DebugMenuData> items) {
  return std::make_shared<const std::vector<DebugMenuData>>(std::move(items));
}

DebugMenuData Action(std::string text, std::function<void()> action) {
  return DebugMenuData(std::move(text), std::move(action), std::nullopt);
}

} // namespace

void DebugMenuScriptTemplate::Describe(Engine::Type<DebugMenuScriptTemplate>& type) {
  type.Field("debugMenu", &DebugMenuScriptTemplate::debugMenu)
      .Field("diagnosticManager", &DebugMenuScriptTemplate::diagnosticManager)
      .Field("gameBoard", &DebugMenuScriptTemplate::gameBoard)
      .Field("gameScene", &DebugMenuScriptTemplate::gameScene)
      .Field("gameUi", &DebugMenuScriptTemplate::gameUi);
}

std::optional<int> DebugMenuScriptTemplate::ParseLevel(const std::string& text) {
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, number);
  // The number must use up the whole text: "12" passes, "12a" stops early, "+12" and " 12" fail at
  // the first character, and 99999999999 is out of range. The file test comes last, so only digits
  // and a leading minus reach the path. It uses the text as typed: "012" needs Levels/012, not
  // Levels/12.
  if (text.empty() || failure != std::errc() || stop != end || !Core::FileUtils::FileExists("Levels/" + text)) {
    return std::nullopt;
  }
  return number;
}

void DebugMenuScriptTemplate::SetMoveToOne() {
  if (gameBoard) gameBoard->currentLimit = 1;
  if (gameUi) gameUi->SetLimit(1);
}

void DebugMenuScriptTemplate::AutoWin() {
  // The end-of-level check reads the scene's goals and the board reports from its own: both are emptied, so that the
  // level is won however it is asked.
  if (gameScene) gameScene->level.goals.clear();
  if (gameBoard) {
    gameBoard->level.goals.clear();
    gameBoard->ApplyGravity();
  }
  // This removes the tapped button as well, which works because the item runs a copy of its
  // action.
  if (debugMenu) debugMenu->CloseAll();
}

void DebugMenuScriptTemplate::Restart() {
  if (!gameScene) return;
  // The scene is loaded by the name of the object that carries the GameScene component, so that
  // object must be named like its scene.
  Engine::Scenes::Load(gameScene->GetObject().Name(), Engine::LoadMode::Single);
}

bool DebugMenuScriptTemplate::LoadLevel(const std::string& text) {
  const std::optional<int> level = ParseLevel(text);
  if (!level || !PuzzleMatchManager::instance) {
    Engine::Log::Info("Invalid level number: " + text);
    return false;
  }
  // The level is stored before the restart, because the reloaded scene starts the last selected
  // one.
  PuzzleMatchManager::instance->lastSelectedLevel = *level;
  Restart();
  return true;
}

void DebugMenuScriptTemplate::ChangeCoins(int amount) {
  PuzzleMatchManager* manager = PuzzleMatchManager::instance.Get();
  if (!manager || !manager->coinsSystem) return;
  if (amount > 0) {
    manager->coinsSystem->BuyCoins(amount);
  } else {
    // The sign picks the call and SpendCoins gets a positive count: 10 buys 10, -10 spends 10.
    manager->coinsSystem->SpendCoins(-amount);
  }
}

void DebugMenuScriptTemplate::OnStart() {
  // A missing match manager counts as test menus being off. This test precedes the one for the
  // menu, so a switched-off menu logs no error.
  if (!PuzzleMatchManager::instance || PuzzleMatchManager::instance->testMenuDisabled) {
    GetObject().SetActive(false);
    return;
  }
  if (!debugMenu) {
    Engine::Log::Error("The level's debug menu has no menu to fill.");
    return;
  }
  DebugMenu& menu = *debugMenu;
  const Engine::Ref<DebugMenuScriptTemplate> self(this);
  // Turns a command into a button action. The component is looked up at each tap, so an action
  // that outlives it does nothing.
  const auto on = [self](void (DebugMenuScriptTemplate::*command)()) {
    return [self, command] {
      if (DebugMenuScriptTemplate* live = self.Get()) (live->*command)();
    };
  };

  std::vector<DebugMenuData> speeds;
  for (const float scale : {1.0f, 0.5f, 0.25f, 2.0f})
    speeds.push_back(Action(Engine::Format("{0}x", scale), [scale] { Engine::Time::SetScale(scale); }));

  const auto gameplay =
      List({Action("Set Move to 1", on(&DebugMenuScriptTemplate::SetMoveToOne)),
            Action("Auto Win", on(&DebugMenuScriptTemplate::AutoWin)),
            Action("Restart", on(&DebugMenuScriptTemplate::Restart)), Action("Load level", [self] {
              if (!self || !self->debugMenu) return;
              // The panel gets LoadLevel's answer: on false it clears the field and shows the
              // error text, and the menu stays where it was.
              self->debugMenu->ShowDebugMenuInputPanel(
                  {[self](const std::string& text) { return self && self->LoadLevel(text); }, "Invalid level"});
            })});

  std::vector<DebugMenuData> coins;
  for (const int amount : {1, 10, 100, -1, -10, -100}) {
    // A negative number brings its own sign, so only positive ones get a plus: 10 reads "+10" and
    // -10 reads "-10".
    coins.push_back(Action(amount > 0 ? Engine::Format("+{0}", amount) : Engine::Format("{0}", amount),
                           [amount] { ChangeCoins(amount); }));
  }

  const auto misc = List({Action("Toggle Memory Usage",
                                 [self] {
                                   if (self && self->diagnosticManager) self->diagnosticManager->ToggleMemoryDisplay();
                                 }),
                          Action("Toggle Frame Rate", [self] {
                            if (self && self->diagnosticManager) self->diagnosticManager->ToggleFPSDisplay();
                          })});

  // InitializeHomePage stores the page and closes the menu, so at first only the home tab shows. A
  // tap on it opens DEBUG with these four buttons.
  menu.InitializeHomePage({"DEBUG", List({DebugMenuData::NewPageData("TIME", List(std::move(speeds)), menu),
                                          DebugMenuData::NewPageData("GAMEPLAY", gameplay, menu),
                                          DebugMenuData::NewPageData("CURRENCY", List(std::move(coins)), menu),
                                          DebugMenuData::NewPageData("MISC", misc, menu)})});
}

} // namespace Tessellary::Game::DebugMenu
