#pragma once

#include "engine/core/event.h"
#include "engine/core/math.h"

#include <functional>
#include <optional>
#include <string>

namespace Engine {
class Object;
} // namespace Engine

/// What the tasks and their menus reach of the town around them: the HUD's currency icons, the level popup and the
/// refill menu, the design menu, the design spots' options and the town's characters. The part of the town that
/// owns each sets it when it starts. One that is not set counts as missing: the callers log it and go on as they do
/// for a missing spot or display.
struct TownLinks {
  /// The top HUD's icon of a currency, at which icons aim and from which they leave; null when there is none.
  static inline std::function<Engine::Object*(const std::string& currencyID)> hudCurrencyIcon;
  /// Opens the popup that offers the next level.
  static inline std::function<void()> showMatch3Popup;
  /// Opens the menu that refills lives.
  static inline std::function<void()> showRefillLivesMenu;
  /// Opens the design menu on a spot of the current location; false when the location has no such spot.
  static inline std::function<bool(const std::string& designSpotID, bool showDesignSpotTabs)> showDesignSpotMenu;
  static inline std::function<void()> hideDesignSpotMenu;
  /// Raised by the design menu when the player confirms a choice, after the choice is saved.
  static inline Engine::Event<> designSpotConfirmed;
  /// The position of an item among a spot's options (0 when none matches); nothing when the current location has no
  /// such spot.
  static inline std::function<std::optional<int>(const std::string& designSpotID, const std::string& itemID)>
      designChoiceNum;
  /// Where a town character stands (0 the billionaire, 1 the player); nothing when it is not in the town.
  static inline std::function<std::optional<Engine::Vec3>(int characterName)> characterPosition;
};
