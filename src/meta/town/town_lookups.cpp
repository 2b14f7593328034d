/*
 * Answers questions about the town by id or name, reaching the managers through their shared
 * instances. A missing manager, spot or figure gives no value instead of an error, so callers must
 * check the result.
 */
#include "meta/town/town_lookups.h"

#include "characters/town/character_holder.h"
#include "engine/scene/object.h"
#include "meta/town/design_spot.h"
#include "meta/town/location_manager.h"
#include "shell/app_interface.h"

namespace TownLookups {

std::optional<int> DesignChoiceNum(const std::string& designSpotID, const std::string& itemID) {
  const AppInterface* app = AppInterface::TryInstance();
  const DesignSpot* spot =
      app && app->LocationManager ? app->LocationManager->GetDesignSpotFromCurrentLocation(designSpotID) : nullptr;
  if (!spot) return std::nullopt;
  // An unknown item on a known spot gives 0, the same as the first option.
  return spot->getDesignChoiceNum(itemID);
}

std::optional<Engine::Vec3> CharacterPosition(CharacterControl::CharacterName name) {
  const CharacterHolder* holder = CharacterHolder::Instance.Get();
  const CharacterControl* figure = holder ? holder->GetCharacter(name) : nullptr;
  if (!figure) return std::nullopt;
  return figure->GetObject().Position();
}

} // namespace TownLookups
