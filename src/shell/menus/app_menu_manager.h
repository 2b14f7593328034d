#pragma once

#include "debug/testmenu/test_menu.h"
#include "framework/ui/menu_manager.h"
#include "shell/menus/app_menus.h"

class UserLoginMenu;
class UserAccountMenu;
class DesignSpot;
class DesignSpotMenu;
class Item;
class PlayerGoalsMenu;
class PlayerTaskItem;
class RefillLivesMenu;
class Match3Popup;
class TopHud;

/// The game's two menu stacks, the global one on "GlobalMenuRoot" and the game's on "GameMenuRoot", and one
/// operation for each menu of the game.
class AppMenuManager : public Engine::Component {
public:
  static void Describe(Engine::Type<AppMenuManager>& type) {
    type.Field("topHUDObjectName", &AppMenuManager::topHUDObjectName)
        .Field("PlayerGoalsMenuTemplate", &AppMenuManager::PlayerGoalsMenuTemplate)
        .Field("RefillLivesMenuTemplate", &AppMenuManager::RefillLivesMenuTemplate)
        .Field("Match3PopupTemplate", &AppMenuManager::Match3PopupTemplate)
        .Field("DesignSpotMenuTemplate", &AppMenuManager::DesignSpotMenuTemplate);
  }

  enum class MenuType {
    PlayerTask = 0,
    DesignSpot = 1,
    ApparelSpot = 2,
    RefillLives = 3,
    BottomHUD = 4,
    TopHUD = 5,
    PuzzleScreen = 6
  };

  static constexpr const char* AlertMenuTemplatePath = "Prefabs/Menus/AlertMenu";
  static constexpr const char* LicenseMenuTemplatePath = "Prefabs/Menus/LicenseMenu";
  static constexpr const char* MainMenuTemplatePath = "Prefabs/Menus/MainMenu";
  static constexpr const char* SettingsMenuTemplatePath = "Prefabs/Menus/SettingsMenu";
  static constexpr const char* TermsOfServiceMenuTemplatePath = "Prefabs/Menus/TermsOfServiceMenu";
  static constexpr const char* TestMenuTemplatePath = "Prefabs/Menus/TestMenu";
  static constexpr const char* UserAccountMenuTemplatePath = "Prefabs/Menus/UserAccountMenu";
  static constexpr const char* UserLoginMenuTemplatePath = "Prefabs/Menus/UserLoginMenu";
  static constexpr const char* GlobalMenuAndroidBackPath = "Prefabs/Menus/GlobalMenuAndroidBack";

  void Initialize(Engine::Object& globalRoot, Engine::Object& gameRoot);
  void ClearMenuUnusedResourceCache();

  MainMenu* ShowMainMenu();
  TermsOfServiceMenu* ShowTermsOfServiceMenu();
  SettingsMenu* ShowSettingsMenu();
  LicenseMenu* ShowLicenseMenu();
  GlobalMenuAndroidBack* ShowGlobalMenuAndroidBack();
  AlertMenu* ShowAlertMessage(const std::string& title, const std::string& message, AlertMenu::Action confirm);
  AlertMenu* ShowAlertConfirmDecline(const std::string& title, const std::string& message, AlertMenu::Action confirm,
                                     AlertMenu::Action decline);
  AlertMenu* ShowGlobalAlertMessage(const std::string& title, const std::string& message, AlertMenu::Action confirm);
  AlertMenu* ShowGlobalAlertConfirmDecline(const std::string& title, const std::string& message,
                                           AlertMenu::Action confirm, AlertMenu::Action decline);

  UserLoginMenu* ShowLoginMenu(bool useGlobalMenu);
  UserLoginMenu* ShowResetPasswordMenu(bool useGlobalMenu);
  UserLoginMenu* ShowCreateAccountMenu();
  UserLoginMenu* ShowChangePasswordMenu(const std::string& email);
  UserAccountMenu* ShowUserAccountMenu();
  /// A new page of the test menu with the rows, or with the main page's when none are given.
  TestMenu* ShowTestMenu(std::optional<std::vector<TestMenuObject>> testMenuObjects);
  TestMenu* ShowQuaywrightMenu();

  /// The design menu of a spot, in place of one that is open.
  DesignSpotMenu* ShowDesignSpotMenu(DesignSpot& designSpot, bool showDesignSpotTabs);
  void HideDesignSpotMenu();
  /// The player picked an option in the open design menu: it previews on the spot.
  void UpdateChosenDesignOption(Item& item);
  void UpdateChosenDesignSpotTab(DesignSpot& designSpot);
  /// Hides an open goals menu, then opens a new one on the game stack.
  PlayerGoalsMenu* ShowPlayerGoalsMenu();
  /// Plays the open goals menu's hide, and forgets it at once.
  void HidePlayerGoalsMenu();
  void RemoveTaskFromTaskMenu(PlayerTaskItem& item);
  /// The goals menu last opened and not yet hidden, or null.
  PlayerGoalsMenu* playerGoalsMenu() const;
  /// The open refill menu, or a new one on the game stack: there is never more than one.
  RefillLivesMenu* ShowRefillLivesMenu();
  void HideRefillLivesMenu();
  /// A new level popup on the game stack, every call.
  Match3Popup* ShowMatch3Popup();

  /// The town's top HUD: the object named `topHUDObjectName`'s, found once and kept while it lives.
  ::TopHud* TopHud();
  /// Whether a menu or HUD of that type is on screen. The design menus count as not.
  bool IsMenuVisible(MenuType type);

  Engine::Object* GlobalMenuRoot() const { return _globalMenuRoot.Get(); }
  Engine::Object* GameMenuRoot() const { return _gameMenuRoot.Get(); }
  Quillbrook::UI::MenuManager* GlobalMenuManager() const { return _globalMenuManager.Get(); }
  Quillbrook::UI::MenuManager* GameMenuManager() const { return _gameMenuManager.Get(); }

  std::string topHUDObjectName;
  Engine::Ref<Engine::Object> PlayerGoalsMenuTemplate;
  Engine::Ref<Engine::Object> RefillLivesMenuTemplate;
  Engine::Ref<Engine::Object> Match3PopupTemplate;
  Engine::Ref<Engine::Object> DesignSpotMenuTemplate;

private:
  Engine::Ref<Engine::Object> _globalMenuRoot;
  Engine::Ref<Engine::Object> _gameMenuRoot;
  Engine::Ref<Quillbrook::UI::MenuManager> _globalMenuManager;
  Engine::Ref<Quillbrook::UI::MenuManager> _gameMenuManager;
  Engine::Ref<DesignSpotMenu> _designSpotMenu;
  Engine::Ref<PlayerGoalsMenu> _playerGoalsMenu;
  Engine::Ref<RefillLivesMenu> _refillLivesMenu;
  Engine::Ref<::TopHud> _topHud;
};
