#pragma once

#include "debug/menus/debug_menu.h"

/// Fills the town's debug menu with the developer commands of the town: currencies, the clock, a wiped save, a jump
/// to any task, the diagnostic displays, hiding the menu, a native crash and skipping story text. Outside a
/// development configuration with test menus it switches its own object off.
class DebugMenuScriptTemplate : public Engine::Component {
public:
  static void Describe(Engine::Type<DebugMenuScriptTemplate>& type) {
    type.Field("debugMenu", &DebugMenuScriptTemplate::debugMenu);
  }

  /// The label of a currency button: "+5" for a gain, "-5" for a loss.
  static std::string AmountText(int amount);
  /// Adds the amount to the player's currency; a loss that the player cannot afford is ignored.
  static void ChangeCurrency(const std::string& currencyID, int amount);
  /// The task chooser; its confirm jumps to the chosen task and closes the menu.
  void ShowTaskChooser();
  /// Skips every line of story text from now on.
  static void SkipStory();

  Engine::Ref<Quillbrook::Debug::DebugMenu> debugMenu;

protected:
  void OnStart() override;

private:
  using Items = std::vector<Quillbrook::Debug::DebugMenuData>;

  /// The page of one currency: -5, -1, +1 and +5, times 100 for cash.
  std::shared_ptr<const Items> CurrencyPage(const std::string& currencyID) const;
};
