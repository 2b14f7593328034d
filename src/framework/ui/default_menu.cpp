#include "framework/ui/default_menu.h"

#include "framework/ui/menu_manager.h"

namespace Quillbrook::UI {

void DefaultMenu::SetMenuManager(UI::MenuManager* manager) {
  _menuManager = manager;
}

Engine::CanvasGroup& DefaultMenu::Group() {
  if (!_canvasGroup) {
    Engine::CanvasGroup* group = GetComponent<Engine::CanvasGroup>();
    _canvasGroup = group ? group : &GetObject().AddComponent<Engine::CanvasGroup>();
  }
  return *_canvasGroup;
}

void DefaultMenu::SetMenuToBeVisible(bool shouldBeVisible) {
  _shouldBeVisible = shouldBeVisible;
  if (GetObject().IsDestroyed()) return;
  shouldBeVisible ? ShowView() : HideView();
}

void DefaultMenu::SetMenuInteractability(bool shouldBeInteractable) {
  _areTouchesEnabled = shouldBeInteractable;
  Engine::CanvasGroup& group = Group();
  group.interactable = shouldBeInteractable;
  group.blocksRaycasts = shouldBeInteractable;
}

void DefaultMenu::ShowView() {
  Group().alpha = 1;
  IsVisible = true;
}

void DefaultMenu::HideView() {
  Group().alpha = 0;
  IsVisible = false;
}

void DefaultMenu::CloseMenu() {
  if (UI::MenuManager* manager = MenuManager()) manager->RemoveMenu(this, true);
}

bool DefaultMenu::HandleAndroidBackNavigation() {
  // A menu that stays open and hides the menus below or keeps touches from them takes the key: none of them would be
  // asked, and the key would be reported as unhandled.
  if (!closeMenuOnAndroidBackButton) return DoesHideMenusBelowMenu() || DoesBlockInteractionBelowMenu();
  CloseMenu();
  return true;
}

} // namespace Quillbrook::UI
