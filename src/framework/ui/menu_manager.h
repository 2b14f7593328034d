/*
 * Puts menus on one stack through a few templated entry points that end in the same private Add.
 * AddMenu takes a menu already in a scene and moves it under the active parent, while
 * CreateAndAddMenu makes an instance of a template there first. The resource variant gets its
 * template from the resource cache and then records the new instance, which ties the instance to
 * its path. A bad argument is logged and answered with null instead of an exception, but loading a
 * resource can still throw.
 */
#pragma once

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/type.h"
#include "framework/ui/menu.h"
#include "framework/ui/resource_cache.h"

#include <deque>
#include <functional>

namespace Quillbrook::UI {

struct MenuManagerChangedEventArgs {
  UI::MenuManager* MenuManager;
};

// An entry starts neither visible nor interactable; both flags stay false until something sets
// them.
struct MenuState {
  explicit MenuState(Engine::Ref<IMenu> menu) : Menu(std::move(menu)) {}

  Engine::Ref<IMenu> Menu;
  bool IsVisible = false;
  bool IsInteractable = false;
};

enum class MenuOperationAction { MenuPendingAddingToStack = 0, MenuPendingRemovalFromStack = 1 };

// Carries the menu, the action and the destroy flag together, because a queued edit runs after the
// call that asked for it has returned.
struct MenuOperation {
  Engine::Ref<IMenu> Menu;
  MenuOperationAction Action;
  bool Destroy;
};

/// One stack of menus. From the top down it decides which menus are visible and which take touches, tells each menu
/// when it is added, removed or becomes the top, and routes the back key to the topmost menu that takes it. Edits
/// asked for while the stack is being changed are queued and run in order afterwards.
class MenuManager : public Engine::Component {
public:
  // Only the configured parent is described to the engine; the active parent, the stack and the
  // queue are run-time state.
  static void Describe(Engine::Type<MenuManager>& type) { type.Field("_menuParent", &MenuManager::_menuParent); }

  using Changed = Engine::Event<MenuManager&, const MenuManagerChangedEventArgs&>;
  Changed TopMenuChanged;
  Changed MenuManagerChanged;

  void SetMenuParent(Engine::Object* menuParent);
  Engine::Object* MenuParent() const { return _activeMenuParent.Get(); }

  IResourceCache& InternalResourceCache();
  // The cache is kept as a plain pointer, so it must outlive its use by this manager.
  void SetInternalResourceCache(IResourceCache* cache) { _resourceCacheReference = cache; }

  std::vector<IMenu*> MenuStack() const;
  bool IsMenuVisible(const IMenu* menu) const;
  bool IsMenuInteractable(const IMenu* menu) const;
  bool IsTopMenu(const IMenu* menu) const;
  bool IsMenuInStack(const IMenu* menu) const;

  /// Adds a menu that exists in a scene.
  template <class T>
  T* AddMenu(T* menu) {
    if (!menu) {
      Engine::Log::Error("null menu sent to AddMenuToStack in {0}.", TypeName());
      return nullptr;
    }
    // A menu may be on the stack once only. This test comes before the reparenting, so a refused
    // duplicate stays where it is in the scene.
    if (IsMenuInStack(menu)) {
      Engine::Log::Error("{0} has already been added to the stack.", Describe(menu));
      return nullptr;
    }
    if (menu->sceneObject().IsTemplate()) {
      Engine::Log::Error("{0} is a template; use CreateAndAddMenu for it.", Describe(menu));
      return nullptr;
    }
    menu->sceneObject().SetParent(_activeMenuParent.Get(), true);
    return static_cast<T*>(Add(menu));
  }

  template <class T>
  T* AddMenu(Engine::Object* object) {
    if (!object) {
      Engine::Log::Error("null gameObject sent to AddMenu in {0}.", TypeName());
      return nullptr;
    }
    // The component is looked up first, so the typed overload receives either a proven menu or no
    // call at all.
    T* menu = ExactlyOne<T>(*object);
    return menu ? AddMenu(menu) : nullptr;
  }

  template <class T>
  T* CreateAndAddMenu(T* menu) {
    if (!menu) {
      Engine::Log::Error("null menu sent to CreateAndAddMenu in {0}", TypeName());
      return nullptr;
    }
    // Passing an empty initializer selects the template overload, which tests it before calling.
    return CreateAndAddMenu<T>(&menu->sceneObject(), {});
  }

  /// Makes a menu from a template under the active parent; `initializer` runs on it before it is added.
  template <class T>
  T* CreateAndAddMenu(Engine::Object* menuTemplate, const std::function<void(T&)>& initializer) {
    if (!menuTemplate) {
      Engine::Log::Error("An empty template was sent to CreateAndAddMenu in {0}.", TypeName());
      return nullptr;
    }
    const Engine::Ref<Engine::Object> instance = Engine::Instantiate(*menuTemplate, _activeMenuParent.Get());
    T* menu = ExactlyOne<T>(*instance);
    if (!menu) {
      // The instance already exists in the scene when the component check fails, so it is
      // destroyed here or it would stay under the parent with no menu on the stack.
      Engine::Destroy(instance.Get());
      return nullptr;
    }
    if (initializer) initializer(*menu);
    return static_cast<T*>(Add(menu));
  }

  template <class T>
  T* CreateAndAddMenuFromResource(const std::string& resourcePath, const std::function<void(T&)>& initializer = {}) {
    IResourceCache& cache = InternalResourceCache();
    // LoadResource refuses a path that is already loaded, so a second menu from the same path has
    // to go through Item.
    ILoadedResource& loaded =
        cache.IsResourceLoaded(resourcePath) ? cache.Item(resourcePath) : cache.LoadResource(resourcePath);
    T* menu = CreateAndAddMenu<T>(loaded.Resource().Get(), initializer);
    // Registration keeps the resource from counting as unused while the menu lives. When creation
    // fails nothing is registered, and the loaded entry stays until unused resources are cleared.
    if (menu) cache.RegisterInstance(resourcePath, menu->sceneObject());
    return menu;
  }

  void RemoveMenu(IMenu* menu, bool destroy);
  void RemoveMenu(Engine::Object* object, bool destroy);

  void ClearUnusedResourceCache(bool unloadUnusedAssets);

protected:
  void OnCreate() override;
  void OnFrame() override;

private:
  template <class T>
  T* ExactlyOne(Engine::Object& object) {
    // Both counts must be one. An object with one T and a second, different menu gives typed 1 and
    // menus 2 and is refused with "IMenu" in the message; if T itself is missing or doubled, the
    // message names T.
    const auto typed = object.GetComponents<T>();
    const auto menus = object.GetComponents<IMenu>();
    if (typed.size() != 1 || menus.size() != 1) {
      Engine::Log::Error("{0} must have exactly one {1} component", object.Name(),
                         typed.size() != 1 ? Engine::ShortTypeName(typeid(T)) : std::string("IMenu"));
      return nullptr;
    }
    return typed.front();
  }

  std::string TypeName() const;
  static std::string Describe(IMenu* menu);
  IMenu* Add(IMenu* menu);
  void Remove(const Engine::Ref<IMenu>& menu, bool destroy);
  void UpdateVisibility();
  void UpdateInteractability();
  void RunDeferredOperations();
  void CheckIntegrity();
  void HandleBackKey();
  void RaiseChanged(Changed& event);

  Engine::Ref<Engine::Object> _menuParent;
  bool _isModifyingStack = false;
  // New menus are parented here, not under _menuParent.
  Engine::Ref<Engine::Object> _activeMenuParent;
  std::vector<MenuState> _menuStateStack;
  std::deque<MenuOperation> _menuOperationsQueue;
  IResourceCache* _resourceCacheReference = nullptr;
};

} // namespace Quillbrook::UI
