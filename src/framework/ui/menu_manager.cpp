/*
 * Keeps a stack of menus, the last entry being the top, and derives from it which menus are shown
 * and which take touches. Add and Remove change the stack, recompute both states from the top
 * down, then tell the menus and the listeners. Menu callbacks may ask for further edits; while
 * _isModifyingStack is set these go to _menuOperationsQueue and run afterwards, so the stack is
 * not altered in mid-walk. When the queue is empty, the stack is checked against the scene.
 */
#include "framework/ui/menu_manager.h"

#include "engine/core/scope_exit.h"
#include "engine/input/input.h"

#include <utility>

namespace Quillbrook::UI {

namespace {

using Engine::Ref;

// A null menu matches nothing, not even an entry whose own menu has been destroyed and so also
// yields null.
bool Same(const Ref<IMenu>& held, const IMenu* menu) {
  return menu && held.Get() == menu;
}

} // namespace

void MenuManager::OnCreate() {
  _menuStateStack.clear();
  _menuOperationsQueue.clear();
  SetMenuParent(_menuParent.Get());
}

void MenuManager::OnFrame() {
  if (Engine::Input::IsKeyDown(Engine::Input::Key::Escape)) HandleBackKey();
}

std::string MenuManager::TypeName() const {
  return Engine::ShortTypeName(typeid(*this));
}

std::string MenuManager::Describe(IMenu* menu) {
  const auto* component = dynamic_cast<const Engine::Component*>(menu);
  return component ? component->ToString() : std::string("menu");
}

// Null selects the manager's own object. Menus already in the stack move along, since
// CheckIntegrity expects them under the active parent.
void MenuManager::SetMenuParent(Engine::Object* menuParent) {
  Engine::Object* parent = menuParent ? menuParent : &GetObject();
  if (_activeMenuParent.Get() == parent) return;
  _activeMenuParent = parent;
  for (MenuState& state : _menuStateStack) {
    if (IMenu* menu = state.Menu.Get()) menu->sceneObject().SetParent(parent, true);
  }
}

IResourceCache& MenuManager::InternalResourceCache() {
  if (!_resourceCacheReference) _resourceCacheReference = &ResourceCache::DefaultInstance();
  return *_resourceCacheReference;
}

// Bottom menu first. A destroyed menu that is still in the stack appears as null, so callers must
// test the entries.
std::vector<IMenu*> MenuManager::MenuStack() const {
  std::vector<IMenu*> menus;
  menus.reserve(_menuStateStack.size());
  for (const MenuState& state : _menuStateStack)
    menus.push_back(state.Menu.Get());
  return menus;
}

bool MenuManager::IsMenuVisible(const IMenu* menu) const {
  for (const MenuState& state : _menuStateStack) {
    if (Same(state.Menu, menu)) return state.IsVisible;
  }
  return false;
}

bool MenuManager::IsMenuInteractable(const IMenu* menu) const {
  for (const MenuState& state : _menuStateStack) {
    if (Same(state.Menu, menu)) return state.IsInteractable;
  }
  return false;
}

bool MenuManager::IsTopMenu(const IMenu* menu) const {
  return !_menuStateStack.empty() && Same(_menuStateStack.back().Menu, menu);
}

bool MenuManager::IsMenuInStack(const IMenu* menu) const {
  return std::ranges::any_of(_menuStateStack, [&](const MenuState& state) { return Same(state.Menu, menu); });
}

// The menu must not be null. It is returned even when the edit was only queued, so on return it
// may not be in the stack yet.
IMenu* MenuManager::Add(IMenu* menu) {
  if (_isModifyingStack) {
    _menuOperationsQueue.push_back({menu, MenuOperationAction::MenuPendingAddingToStack, true});
    return menu;
  }
  {
    // Cleared however the block is left: a menu whose callback throws must not leave every later edit queued.
    _isModifyingStack = true;
    const Engine::ScopeExit modified([this] { _isModifyingStack = false; });
    _menuStateStack.emplace_back(menu);
    // Set before the updates below, so that the callbacks they trigger already find the menu's
    // manager.
    menu->SetMenuManager(this);
    UpdateVisibility();
    UpdateInteractability();
    menu->MenuAddedToMenuManager(*this);
    menu->MenuDidBecomeTopMenu();
    RaiseChanged(TopMenuChanged);
    RaiseChanged(MenuManagerChanged);
  }
  RunDeferredOperations();
  return menu;
}

void MenuManager::RemoveMenu(IMenu* menu, bool destroy) {
  if (!menu) {
    Engine::Log::Error("null menu sent to RemoveMenuFromStack in {0}", TypeName());
    return;
  }
  Remove(menu, destroy);
}

void MenuManager::RemoveMenu(Engine::Object* object, bool destroy) {
  if (!object) {
    Engine::Log::Error("null gameObject sent to RemoveMenu in {0}", TypeName());
    return;
  }
  const auto menus = object->GetComponents<IMenu>();
  if (menus.size() != 1) {
    Engine::Log::Error("{0} must have exactly one {1} component", object->Name(), std::string("IMenu"));
    return;
  }
  Remove(menus.front(), destroy);
}

void MenuManager::Remove(const Ref<IMenu>& menu, bool destroy) {
  IMenu* live = menu.Get();
  if (!live || !live->MenuManager()) {
    // Only reported: a destroyed menu may still have an entry, so the search below goes ahead.
    Engine::Log::Error("Destroyed or already removed {0} sent to RemoveMenuFromStack in {1}",
                       live ? Describe(live) : std::string("menu"), TypeName());
  }
  if (_isModifyingStack) {
    _menuOperationsQueue.push_back({menu, MenuOperationAction::MenuPendingRemovalFromStack, destroy});
    return;
  }
  // Searches from the top, so if a menu was added twice its uppermost entry goes.
  const auto found = std::find_if(_menuStateStack.rbegin(), _menuStateStack.rend(),
                                  [&](const MenuState& state) { return state.Menu == menu; });
  if (found == _menuStateStack.rend()) {
    Engine::Log::Error("Trying to remove {0} which isn't in the stack", live ? Describe(live) : std::string("menu"));
    return;
  }
  {
    _isModifyingStack = true;
    const Engine::ScopeExit modified([this] { _isModifyingStack = false; });
    // Must be worked out before the erase, which invalidates found.
    const bool wasTop = found == _menuStateStack.rbegin();
    // erase needs a forward iterator, and base() refers to the element after the one a reverse
    // iterator shows. In the stack A, B, C with found at B, std::next(found) shows A and its
    // base() is B.
    _menuStateStack.erase(std::next(found).base());
    if (live) live->MenuRemovedFromMenuManager(*this);
    UpdateVisibility();
    UpdateInteractability();
    if (wasTop && !_menuStateStack.empty()) {
      if (IMenu* top = _menuStateStack.back().Menu.Get()) top->MenuDidBecomeTopMenu();
    }
    if (live) {
      live->SetMenuManager(nullptr);
      if (destroy) {
        Engine::Object& object = live->sceneObject();
        // The cache has to let go of the instance before the object is destroyed.
        if (InternalResourceCache().IsInstanceRegistered(object)) InternalResourceCache().DeregisterInstance(object);
        Engine::Destroy(&object);
      }
    }
    if (wasTop) RaiseChanged(TopMenuChanged);
    RaiseChanged(MenuManagerChanged);
  }
  RunDeferredOperations();
}

// Walks down from the top; the first menu that hides what is below it turns visible off for the
// rest. With A at the bottom, B hiding and C on top not hiding, C and B are shown and A is hidden.
// Menus are called only when their state changes.
void MenuManager::UpdateVisibility() {
  bool visible = true;
  for (auto state = _menuStateStack.rbegin(); state != _menuStateStack.rend(); ++state) {
    IMenu* menu = state->Menu.Get();
    // A destroyed menu is passed over and so hides nothing below it.
    if (!menu) continue;
    if (state->IsVisible != visible) {
      state->IsVisible = visible;
      menu->SetMenuToBeVisible(visible);
    }
    if (menu->DoesHideMenusBelowMenu()) visible = false;
  }
}

// Same walk as UpdateVisibility, with a separate condition: a menu can leave the one below visible
// and still block its touches.
void MenuManager::UpdateInteractability() {
  bool interactable = true;
  for (auto state = _menuStateStack.rbegin(); state != _menuStateStack.rend(); ++state) {
    IMenu* menu = state->Menu.Get();
    if (!menu) continue;
    if (state->IsInteractable != interactable) {
      state->IsInteractable = interactable;
      menu->SetMenuInteractability(interactable);
    }
    if (menu->DoesBlockInteractionBelowMenu()) interactable = false;
  }
}

// Takes one edit from the front. An edit that completes calls this method again at its end, so
// queued edits run in the order they were asked for, and the integrity check comes after the last.
void MenuManager::RunDeferredOperations() {
  if (_menuOperationsQueue.empty()) {
    CheckIntegrity();
    return;
  }
  const MenuOperation operation = _menuOperationsQueue.front();
  _menuOperationsQueue.pop_front();
  if (operation.Action == MenuOperationAction::MenuPendingAddingToStack) {
    // A menu destroyed while its add was waiting is dropped.
    if (IMenu* menu = operation.Menu.Get()) Add(menu);
  } else {
    Remove(operation.Menu, operation.Destroy);
  }
}

// Reports the first mismatch between stack and scene and repairs nothing. Sibling indices must not
// fall from bottom to top: 0, 2, 5 passes, while 0, 2, 1 reports the third menu.
void MenuManager::CheckIntegrity() {
  const std::vector<MenuState> stack = _menuStateStack;
  int lastSibling = 0;
  for (const MenuState& state : stack) {
    IMenu* menu = state.Menu.Get();
    if (!menu) {
      Engine::Log::Error("menu exists in {0} but it's destroyed", TypeName());
      return;
    }
    Engine::Object& object = menu->sceneObject();
    if (object.Parent() != _activeMenuParent.Get()) {
      Engine::Log::Error("{0} was moved to a different parent outside of the {1}", Describe(menu), TypeName());
      return;
    }
    const int sibling = object.SiblingIndex();
    if (sibling < lastSibling) {
      Engine::Log::Error("{0} has had it's sibling index moved since it was added to {1}", Describe(menu), TypeName());
      return;
    }
    lastSibling = sibling;
  }
}

void MenuManager::HandleBackKey() {
  bool handled = false;
  {
    // Makes edits requested by the menus wait until the walk is over. The previous value is put
    // back, not false, so a call made during another edit does not end that edit's protection.
    const bool wasModifying = std::exchange(_isModifyingStack, true);
    const Engine::ScopeExit restored([this, wasModifying] { _isModifyingStack = wasModifying; });
    const std::vector<MenuState> stack = _menuStateStack;
    for (auto state = stack.rbegin(); state != stack.rend() && !handled; ++state) {
      // Hidden or blocked menus are not asked. The walk goes from the top down and stops at the
      // first menu that consumes the key.
      if (!state->IsInteractable || !state->IsVisible) continue;
      if (IMenu* menu = state->Menu.Get()) handled = menu->HandleAndroidBackNavigation();
    }
  }
  if (!handled) Engine::Log::Error("No menus were able to handle the android back button action.");
  // Carries out what the key led to, such as a menu's request to close itself.
  RunDeferredOperations();
}

void MenuManager::RaiseChanged(Changed& event) {
  if (event.HasHandlers()) event(*this, MenuManagerChangedEventArgs{this});
}

// The cache is cleared first, so that templates only it was holding can count as unused in the
// release that follows.
void MenuManager::ClearUnusedResourceCache(bool unloadUnusedAssets) {
  InternalResourceCache().ClearUnusedResources();
  if (unloadUnusedAssets) Engine::Templates::ReleaseUnused();
}

} // namespace Quillbrook::UI
