#pragma once

#include "engine/scene/type.h"
#include "engine/ui/canvas_group.h"
#include "framework/ui/menu.h"

namespace Quillbrook::UI {

/// The base of every menu: a canvas group shows and hides it and lets it take or block touches, and the back key
/// closes it unless it says otherwise. One that stays open takes the key when no menu below it could.
class DefaultMenu : public Engine::Component, public IMenu {
public:
  static void Describe(Engine::Type<DefaultMenu>& type) {
    type.Field("allowTouchesBelowMenu", &DefaultMenu::allowTouchesBelowMenu)
        .Field("shouldHideMenusBelowMenu", &DefaultMenu::shouldHideMenusBelowMenu)
        .Field("closeMenuOnAndroidBackButton", &DefaultMenu::closeMenuOnAndroidBackButton)
        .Operation("CloseMenu", &DefaultMenu::CloseMenu);
  }

  Engine::Object& sceneObject() override { return GetObject(); }
  UI::MenuManager* MenuManager() const override { return _menuManager.Get(); }
  void SetMenuManager(UI::MenuManager* manager) override;
  bool DoesHideMenusBelowMenu() override { return shouldHideMenusBelowMenu; }
  bool DoesBlockInteractionBelowMenu() override { return !allowTouchesBelowMenu; }
  void MenuDidBecomeTopMenu() override {}
  void SetMenuToBeVisible(bool shouldBeVisible) override;
  void SetMenuInteractability(bool shouldBeInteractable) override;
  void MenuAddedToMenuManager(UI::MenuManager&) override {}
  void MenuRemovedFromMenuManager(UI::MenuManager&) override {}
  virtual void CloseMenu();
  virtual void ShowView();
  virtual void HideView();
  bool HandleAndroidBackNavigation() override;

  bool allowTouchesBelowMenu = false;
  bool shouldHideMenusBelowMenu = true;
  bool closeMenuOnAndroidBackButton = true;
  bool IsVisible = false;

private:
  Engine::CanvasGroup& Group();

  Engine::Ref<UI::MenuManager> _menuManager;
  Engine::Ref<Engine::CanvasGroup> _canvasGroup;
  bool _areTouchesEnabled = false;
  bool _shouldBeVisible = false;
};

} // namespace Quillbrook::UI
