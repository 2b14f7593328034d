#pragma once

#include "debug/menus/level_debug_menu.h"

#include <optional>

namespace Tessellary::Game::Common {
class GameBoard;
class GameUi;
} // namespace Tessellary::Game::Common
namespace Tessellary::Game::Scenes {
class GameScene;
} // namespace Tessellary::Game::Scenes

namespace Tessellary::Game::DebugMenu {

class DiagnosticManager;

/// Fills the level's debug menu with the developer commands of a running level: game speed, one move left, an
/// instant win, a restart, any level by number, coins, and the level engine's diagnostic displays. With test menus
/// off it switches its own object off.
class DebugMenuScriptTemplate : public Engine::Component {
public:
  // Out of line, where the level's types are complete.
  static void Describe(Engine::Type<DebugMenuScriptTemplate>& type);

  /// The level a typed text names: a signed decimal number with a level file under exactly that text.
  static std::optional<int> ParseLevel(const std::string& text);

  void SetMoveToOne();
  void AutoWin();
  /// Loads the level scene alone, which starts the last selected level anew.
  void Restart();
  /// Checks the typed level and loads it; false, and the panel says so, when there is no such level.
  bool LoadLevel(const std::string& text);
  static void ChangeCoins(int amount);

  Engine::Ref<DebugMenu> debugMenu;
  Engine::Ref<DiagnosticManager> diagnosticManager;
  Engine::Ref<Common::GameBoard> gameBoard;
  Engine::Ref<Scenes::GameScene> gameScene;
  Engine::Ref<Common::GameUi> gameUi;

protected:
  void OnStart() override;
};

} // namespace Tessellary::Game::DebugMenu
