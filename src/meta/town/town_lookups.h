#pragma once

#include "characters/town/character_control.h"
#include "engine/core/math.h"

#include <optional>
#include <string>

/// What the tasks and the tutorials look up in the town around them.
namespace TownLookups {

/// The position of an item among the options of a design spot of the current location (0 when none matches);
/// nothing when there is no current location or it has no such spot.
std::optional<int> DesignChoiceNum(const std::string& designSpotID, const std::string& itemID);

/// Where a town figure stands in the world; nothing when the town shows none.
std::optional<Engine::Vec3> CharacterPosition(CharacterControl::CharacterName name);

} // namespace TownLookups
