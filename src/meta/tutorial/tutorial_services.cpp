/*
 * Passes the tutorials' requests to the town through functions that are set from elsewhere. Each
 * call first tests that its function is set; if not, it reports that and answers false or nothing,
 * or opens no menu.
 */
#include "meta/tutorial/tutorial_services.h"

#include "engine/core/log.h"

#include <set>

namespace {

/// Says once for each call that it is missing: conditions ask every frame.
void Unwired(const std::string& call) {
  static std::set<std::string> reported;
  // The insertion fails for a name already in the set, which lasts as long as the program runs.
  if (!reported.insert(call).second) return;
  Engine::Log::Error("The tutorials cannot reach the town: {0} is not wired.", call);
}

} // namespace

bool TutorialServices::MenuVisible(AppMenuManager::MenuType type) {
  if (!IsMenuVisible) {
    Unwired("IsMenuVisible");
    return false;
  }
  return IsMenuVisible(type);
}

void TutorialServices::OpenPlayerGoalsMenu() {
  if (!ShowPlayerGoalsMenu) return Unwired("ShowPlayerGoalsMenu");
  ShowPlayerGoalsMenu();
}

void TutorialServices::OpenRefillLivesMenu() {
  if (!ShowRefillLivesMenu) return Unwired("ShowRefillLivesMenu");
  ShowRefillLivesMenu();
}

std::optional<int> TutorialServices::DesignChoiceIndex(const std::string& spotID, const std::string& choice) {
  if (!DesignChoiceNum) {
    Unwired("DesignChoiceNum");
    // Nothing, rather than 0, because 0 is itself an index.
    return std::nullopt;
  }
  return DesignChoiceNum(spotID, choice);
}

std::optional<Engine::Vec3> TutorialServices::CharacterWorldPosition(TownCharacter character) {
  if (!CharacterPosition) {
    Unwired("CharacterPosition");
    return std::nullopt;
  }
  return CharacterPosition(character);
}
