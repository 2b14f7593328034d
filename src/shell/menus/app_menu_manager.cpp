/*
 * Opens the game's menus on one of two stacks and hands the new menu to the caller. Menus named by
 * a path are made afresh on each call and not remembered here. The design, goals and refill menus
 * come from templates and are kept in a reference, so that later calls can update, replace or
 * close them. Initialize has to run first, because the methods that open menus use the two
 * managers without a check.
 */
#include "shell/menus/app_menu_manager.h"

#include "debug/testmenu/test_menu_objects_factory.h"
#include "engine/core/application.h"
#include "match3/session/match3_popup.h"
#include "meta/player/player.h"
#include "meta/time/refill_lives_menu.h"
#include "meta/town/design_spot_menu.h"
#include "meta/town/location_manager.h"
#include "meta/ui/player_goals_menu.h"
#include "services/accounts/account_menus.h"
#include "shell/app_interface.h"
#include "shell/hud/bottom_hud.h"
#include "shell/hud/top_hud.h"

using Quillbrook::UI::MenuManager;

// Each root gets its own MenuManager and is also the parent for that manager's menus. The
// low-memory handler is added last, when both managers that it uses are set.
void AppMenuManager::Initialize(Engine::Object& globalRoot, Engine::Object& gameRoot) {
  _globalMenuRoot = &globalRoot;
  _globalMenuManager = &globalRoot.AddComponent<MenuManager>();
  _globalMenuManager->SetMenuParent(&globalRoot);
  _gameMenuRoot = &gameRoot;
  _gameMenuManager = &gameRoot.AddComponent<MenuManager>();
  _gameMenuManager->SetMenuParent(&gameRoot);
  Engine::Application::LowMemory.Add(this, [this] { ClearMenuUnusedResourceCache(); });
}

void AppMenuManager::ClearMenuUnusedResourceCache() {
  _gameMenuManager->ClearUnusedResourceCache(true);
  _globalMenuManager->ClearUnusedResourceCache(true);
}

MainMenu* AppMenuManager::ShowMainMenu() {
  return _gameMenuManager->CreateAndAddMenuFromResource<MainMenu>(MainMenuTemplatePath);
}

TermsOfServiceMenu* AppMenuManager::ShowTermsOfServiceMenu() {
  return _globalMenuManager->CreateAndAddMenuFromResource<TermsOfServiceMenu>(TermsOfServiceMenuTemplatePath);
}

SettingsMenu* AppMenuManager::ShowSettingsMenu() {
  return _gameMenuManager->CreateAndAddMenuFromResource<SettingsMenu>(SettingsMenuTemplatePath);
}

LicenseMenu* AppMenuManager::ShowLicenseMenu() {
  return _gameMenuManager->CreateAndAddMenuFromResource<LicenseMenu>(LicenseMenuTemplatePath);
}

GlobalMenuAndroidBack* AppMenuManager::ShowGlobalMenuAndroidBack() {
  return _globalMenuManager->CreateAndAddMenuFromResource<GlobalMenuAndroidBack>(GlobalMenuAndroidBackPath);
}

// Null when the menu could not be made; the text and the action are then dropped, so `confirm`
// never runs.
AlertMenu* AppMenuManager::ShowAlertMessage(const std::string& title, const std::string& message,
                                            AlertMenu::Action confirm) {
  AlertMenu* alert = _gameMenuManager->CreateAndAddMenuFromResource<AlertMenu>(AlertMenuTemplatePath);
  if (alert) alert->InitializeMessageAlert(title, message, std::move(confirm));
  return alert;
}

AlertMenu* AppMenuManager::ShowAlertConfirmDecline(const std::string& title, const std::string& message,
                                                   AlertMenu::Action confirm, AlertMenu::Action decline) {
  AlertMenu* alert = _gameMenuManager->CreateAndAddMenuFromResource<AlertMenu>(AlertMenuTemplatePath);
  if (alert) alert->InitializeConfirmDeclineAlert(title, message, std::move(confirm), std::move(decline));
  return alert;
}

AlertMenu* AppMenuManager::ShowGlobalAlertMessage(const std::string& title, const std::string& message,
                                                  AlertMenu::Action confirm) {
  AlertMenu* alert = _globalMenuManager->CreateAndAddMenuFromResource<AlertMenu>(AlertMenuTemplatePath);
  if (alert) alert->InitializeMessageAlert(title, message, std::move(confirm));
  return alert;
}

AlertMenu* AppMenuManager::ShowGlobalAlertConfirmDecline(const std::string& title, const std::string& message,
                                                         AlertMenu::Action confirm, AlertMenu::Action decline) {
  AlertMenu* alert = _globalMenuManager->CreateAndAddMenuFromResource<AlertMenu>(AlertMenuTemplatePath);
  if (alert) alert->InitializeConfirmDeclineAlert(title, message, std::move(confirm), std::move(decline));
  return alert;
}

// The flag picks the stack and is also passed to the menu, since the login and password reset
// pages can open on either one. The same template serves all four login and password pages here;
// the Initialize call that follows decides which one it becomes.
UserLoginMenu* AppMenuManager::ShowLoginMenu(bool useGlobalMenu) {
  MenuManager& stack = useGlobalMenu ? *_globalMenuManager : *_gameMenuManager;
  UserLoginMenu* menu = stack.CreateAndAddMenuFromResource<UserLoginMenu>(UserLoginMenuTemplatePath);
  if (menu) menu->InitializeLogin(useGlobalMenu);
  return menu;
}

UserLoginMenu* AppMenuManager::ShowResetPasswordMenu(bool useGlobalMenu) {
  MenuManager& stack = useGlobalMenu ? *_globalMenuManager : *_gameMenuManager;
  UserLoginMenu* menu = stack.CreateAndAddMenuFromResource<UserLoginMenu>(UserLoginMenuTemplatePath);
  if (menu) menu->InitializeResetPassword(useGlobalMenu);
  return menu;
}

UserLoginMenu* AppMenuManager::ShowCreateAccountMenu() {
  UserLoginMenu* menu = _gameMenuManager->CreateAndAddMenuFromResource<UserLoginMenu>(UserLoginMenuTemplatePath);
  if (menu) menu->InitializeCreateAccount();
  return menu;
}

UserLoginMenu* AppMenuManager::ShowChangePasswordMenu(const std::string& email) {
  UserLoginMenu* menu = _gameMenuManager->CreateAndAddMenuFromResource<UserLoginMenu>(UserLoginMenuTemplatePath);
  if (menu) menu->InitializeChangePassword(email);
  return menu;
}

UserAccountMenu* AppMenuManager::ShowUserAccountMenu() {
  return _gameMenuManager->CreateAndAddMenuFromResource<UserAccountMenu>(UserAccountMenuTemplatePath);
}

TestMenu* AppMenuManager::ShowTestMenu(std::optional<std::vector<TestMenuObject>> testMenuObjects) {
  TestMenu* menu = _gameMenuManager->CreateAndAddMenuFromResource<TestMenu>(TestMenuTemplatePath);
  if (menu) {
    // Only a missing list falls back to the main rows. A list that is given but empty stays empty
    // and makes a page without rows.
    menu->TestMenuObjects =
        testMenuObjects ? std::move(*testMenuObjects) : TestMenuObjectsFactory::MainTestMenuObjects();
  }
  return menu;
}

TestMenu* AppMenuManager::ShowQuaywrightMenu() {
  TestMenu* menu = _gameMenuManager->CreateAndAddMenuFromResource<TestMenu>(TestMenuTemplatePath);
  if (menu) menu->TestMenuObjects = TestMenuObjectsFactory::QuaywrightMenuObjects();
  return menu;
}

DesignSpotMenu* AppMenuManager::ShowDesignSpotMenu(DesignSpot& designSpot, bool showDesignSpotTabs) {
  // The old menu is closed first, so `_designSpotMenu` refers to one menu at most and is already
  // null if the new one cannot be made.
  HideDesignSpotMenu();
  DesignSpotMenu* menu = _gameMenuManager->CreateAndAddMenu<DesignSpotMenu>(DesignSpotMenuTemplate.Get(), {});
  if (!menu) return nullptr;
  _designSpotMenu = menu;
  menu->currentDesignSpot = &designSpot;
  menu->showDesignOptionTab = showDesignSpotTabs;
  menu->TriggerAnimator(true, showDesignSpotTabs);
  return menu;
}

void AppMenuManager::HideDesignSpotMenu() {
  if (DesignSpotMenu* menu = _designSpotMenu.Get()) menu->CloseMenu();
  _designSpotMenu = nullptr;
}

// Works from the tracked menu, so a choice that arrives after HideDesignSpotMenu is ignored. The
// menu records the option before the location manager is told; without a location manager or a
// current spot only the menu changes.
void AppMenuManager::UpdateChosenDesignOption(Item& item) {
  DesignSpotMenu* menu = _designSpotMenu.Get();
  if (!menu) return;
  menu->UpdateLastSelectedOption(item);
  AppInterface* app = AppInterface::TryInstance();
  if (app && app->LocationManager && menu->currentDesignSpot) {
    app->LocationManager->DesignSpotSelected(*menu->currentDesignSpot, item);
  }
}

void AppMenuManager::UpdateChosenDesignSpotTab(DesignSpot& designSpot) {
  if (DesignSpotMenu* menu = _designSpotMenu.Get()) menu->UpdateLastSelectedTab(designSpot);
}

PlayerGoalsMenu* AppMenuManager::ShowPlayerGoalsMenu() {
  HidePlayerGoalsMenu();
  _playerGoalsMenu = _gameMenuManager->CreateAndAddMenu<PlayerGoalsMenu>(PlayerGoalsMenuTemplate.Get(), {});
  return _playerGoalsMenu.Get();
}

void AppMenuManager::HidePlayerGoalsMenu() {
  // The field is emptied before the close. If closing leads back into this method, it finds null
  // and does not close the menu a second time.
  const Engine::Ref<PlayerGoalsMenu> menu = std::exchange(_playerGoalsMenu, nullptr);
  if (menu) menu->CloseMenu();
}

void AppMenuManager::RemoveTaskFromTaskMenu(PlayerTaskItem& item) {
  if (_playerGoalsMenu) _playerGoalsMenu->RemoveListItem(item);
}

::TopHud* AppMenuManager::TopHud() {
  // A failed search leaves `_topHud` null, so the next call searches again. This lets a HUD that
  // appears later be found.
  if (!_topHud) {
    Engine::Object* hud = Engine::FindObject(topHUDObjectName);
    _topHud = hud ? hud->GetComponent<::TopHud>() : nullptr;
  }
  return _topHud.Get();
}

// The goals and refill menus count as visible only when they are tracked here and their manager
// agrees; the HUDs answer for themselves. Nothing is opened by asking, though the top HUD may be
// looked up for the first time.
bool AppMenuManager::IsMenuVisible(MenuType type) {
  switch (type) {
  case MenuType::PlayerTask: return _playerGoalsMenu && _gameMenuManager->IsMenuVisible(_playerGoalsMenu.Get());
  case MenuType::RefillLives: return _refillLivesMenu && _gameMenuManager->IsMenuVisible(_refillLivesMenu.Get());
  case MenuType::BottomHUD: return BottomHud::instance && BottomHud::instance->IsVisible();
  // The braces give `hud` its own scope. Without them the later case labels would jump past its
  // initialisation, which C++ does not allow.
  case MenuType::TopHUD: {
    const ::TopHud* hud = TopHud();
    return hud && hud->IsVisible();
  }
  case MenuType::PuzzleScreen:
    // No menu stands for the puzzle: the answer comes from the state of the player's last level,
    // and without a player it is false.
    return Player::instance && Player::instance->lastPlayedMatch3LevelState == Match3Manager::LevelState::InProgress;
  case MenuType::DesignSpot:
  case MenuType::ApparelSpot: return false;
  }
  // Reached only by a value outside the enumerators, such as 7 cast to MenuType.
  return false;
}

PlayerGoalsMenu* AppMenuManager::playerGoalsMenu() const {
  return _playerGoalsMenu.Get();
}

RefillLivesMenu* AppMenuManager::ShowRefillLivesMenu() {
  // A second request while the menu is tracked gets the same pointer back. After
  // HideRefillLivesMenu the reference is empty, and the next request makes a new menu.
  if (_refillLivesMenu) return _refillLivesMenu.Get();
  _refillLivesMenu = _gameMenuManager->CreateAndAddMenu<RefillLivesMenu>(RefillLivesMenuTemplate.Get(), {});
  return _refillLivesMenu.Get();
}

void AppMenuManager::HideRefillLivesMenu() {
  const Engine::Ref<RefillLivesMenu> menu = std::exchange(_refillLivesMenu, nullptr);
  if (menu) menu->CloseMenu();
}

Match3Popup* AppMenuManager::ShowMatch3Popup() {
  return _gameMenuManager->CreateAndAddMenu<Match3Popup>(Match3PopupTemplate.Get(), {});
}
