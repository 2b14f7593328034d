#pragma once

#include "engine/scene/object.h"

namespace Quillbrook::UI {

class MenuManager;

/// What the menu stack asks of a menu.
class IMenu {
public:
  virtual ~IMenu() = default;

  virtual Engine::Object& sceneObject() = 0;
  virtual UI::MenuManager* MenuManager() const = 0;
  virtual void SetMenuManager(UI::MenuManager* manager) = 0;
  virtual bool DoesHideMenusBelowMenu() = 0;
  virtual bool DoesBlockInteractionBelowMenu() = 0;
  virtual void MenuDidBecomeTopMenu() = 0;
  virtual void MenuAddedToMenuManager(UI::MenuManager& manager) = 0;
  virtual void MenuRemovedFromMenuManager(UI::MenuManager& manager) = 0;
  virtual void SetMenuToBeVisible(bool shouldBeVisible) = 0;
  virtual void SetMenuInteractability(bool shouldBeInteractable) = 0;
  /// True when the menu consumed the back key.
  virtual bool HandleAndroidBackNavigation() = 0;
};

} // namespace Quillbrook::UI
