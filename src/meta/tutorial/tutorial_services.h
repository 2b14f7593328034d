#pragma once

#include "engine/core/math.h"
#include "shell/menus/app_menu_manager.h"

#include <functional>
#include <optional>
#include <string>

/// The town figures that a bark can pan the camera to.
enum class TownCharacter { Billionaire = 0, Player = 1 };

/// What the tutorials ask of the town's menus, design spots and figures, which live in other folders: each call is
/// wired where the service is made. An unwired call logs an error and answers as if the thing were not there.
struct TutorialServices {
  /// Whether a menu or HUD of that type is on screen.
  static inline std::function<bool(AppMenuManager::MenuType)> IsMenuVisible;
  static inline std::function<void()> ShowPlayerGoalsMenu;
  static inline std::function<void()> ShowRefillLivesMenu;
  /// The position of the option `choice` among the options of the spot `spotID` of the current location (0 when none
  /// matches); nothing when the current location has no such spot.
  static inline std::function<std::optional<int>(const std::string& spotID, const std::string& choice)> DesignChoiceNum;
  /// Where the town figure stands in the world; nothing when the town has none.
  static inline std::function<std::optional<Engine::Vec3>(TownCharacter)> CharacterPosition;

  static bool MenuVisible(AppMenuManager::MenuType type);
  static void OpenPlayerGoalsMenu();
  static void OpenRefillLivesMenu();
  static std::optional<int> DesignChoiceIndex(const std::string& spotID, const std::string& choice);
  static std::optional<Engine::Vec3> CharacterWorldPosition(TownCharacter character);
};
