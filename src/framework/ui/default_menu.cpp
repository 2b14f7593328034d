/*
 * Implements a menu's visibility and touch handling through one canvas group, and its closing
 * through the menu manager. The manager calls the setters when the stack changes; CloseMenu goes
 * the other way and asks the manager to remove and destroy the menu.
 */
#include "framework/ui/default_menu.h"

#include "framework/ui/menu_manager.h"

namespace Quillbrook::UI {

void DefaultMenu::SetMenuManager(UI::MenuManager* manager) {
  _menuManager = manager;
}

Engine::CanvasGroup& DefaultMenu::Group() {
  // Found or added on first use, so a menu object needs no canvas group of its own.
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
  // A menu that the key may not close, such as the terms or a login, keeps it when nothing below may be asked.
  if (!closeMenuOnAndroidBackButton) return DoesBlockInteractionBelowMenu();
  // During the manager's back key handling this removal is queued, and runs after the key has been
  // dealt with.
  CloseMenu();
  return true;
}

} // namespace Quillbrook::UI
