#pragma once

#include "engine/scene/loader.h"
#include "engine/scene/type.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The core of the paged debug menu that the town's and the level's copies share: a tab bar of the pages opened so
/// far after a home tab, and a grid of the shown page's buttons. `Copy` says how the copy spells its records and
/// names its parts: `Copy::Item` and `Copy::Page` (records), `Copy::Menu`, `Copy::MenuItem`, `Copy::MenuTab`
/// (components), and `Copy::Text`, `Copy::Action`, `Copy::Color`, `Copy::Title`, `Copy::Items` (record fields).
namespace PagedMenu {

/// Ends an object of the menu: hidden at once, so that the rest of the frame sees it gone, destroyed at its end.
inline void Remove(Engine::Object& object) {
  object.SetActive(false);
  Engine::Destroy(&object);
}

inline void DestroyChildren(Engine::Object& parent) {
  for (const auto& child : parent.Children())
    Remove(*child);
}

/// A button of the grid.
template <class Copy>
class ItemCore : public Engine::Component {
public:
  using Item = typename Copy::Item;

  void SetupWithData(const Item& data) {
    _debugAction = Copy::Action(data);
    if (debugText) debugText->text = Copy::Text(data);
    if (buttonImage && Copy::Color(data)) buttonImage->color = *Copy::Color(data);
    if (nestedIcon) nestedIcon->SetActive(data.IsNewPage);
  }

  void DidTapDebugMenuItem() {
    // The action may destroy this button and the list that held the action: it runs from a copy.
    const std::function<void()> action = _debugAction;
    if (action) action();
  }

  Engine::Ref<Engine::Graphic> buttonImage;
  Engine::Ref<Engine::Label> debugText;
  Engine::Ref<Engine::Object> nestedIcon;

  static void Describe(Engine::Type<ItemCore>& type) {
    type.Field("buttonImage", &ItemCore::buttonImage)
        .Field("debugText", &ItemCore::debugText)
        .Field("nestedIcon", &ItemCore::nestedIcon)
        .Operation("DidTapDebugMenuItem", &ItemCore::DidTapDebugMenuItem);
  }

private:
  std::function<void()> _debugAction;
};

/// A tab of the bar: the home tab has no page and no label.
template <class Copy>
class TabCore : public Engine::Component {
public:
  using Page = typename Copy::Page;
  using Menu = typename Copy::Menu;

  void SetupWithData(std::optional<Page> page, Menu* menu) {
    _pageData = std::move(page);
    _debugMenu = menu;
    if (tabText && _pageData) tabText->text = Copy::Title(*_pageData);
  }

  const std::optional<Page>& PageData() const { return _pageData; }

  void DidTapDebugMenuTab();

  Engine::Ref<Engine::Label> tabText;

  static void Describe(Engine::Type<TabCore>& type) {
    type.Field("tabText", &TabCore::tabText).Operation("DidTapDebugMenuTab", &TabCore::DidTapDebugMenuTab);
  }

private:
  std::optional<Page> _pageData;
  Engine::Ref<Menu> _debugMenu;
};

/// The menu: closed shows only the home tab, open the tab path and one page of buttons.
template <class Copy>
class MenuCore : public Engine::Component {
public:
  using Page = typename Copy::Page;
  using MenuItem = typename Copy::MenuItem;
  using MenuTab = typename Copy::MenuTab;

  void InitializeHomePage(Page homePageData) {
    _homePageData = std::move(homePageData);
    CloseAll();
  }

  void CloseAll() {
    if (!debugMenuItemParent || !debugMenuTabParent || !debugMenuHomeTemplate) return;
    DestroyChildren(debugMenuItemParent->GetObject());
    DestroyChildren(*debugMenuTabParent);
    const Engine::Ref<Engine::Object> home = Engine::Instantiate(*debugMenuHomeTemplate, debugMenuTabParent.Get());
    _homeTab = home->GetComponent<MenuTab>();
    if (_homeTab) _homeTab->SetupWithData(std::nullopt, static_cast<typename Copy::Menu*>(this));
    _isClosed = true;
  }

  void ShowDebugMenuPage(const Page& page) {
    if (!debugMenuItemParent || !debugMenuTabParent || !debugMenuTabTemplate || !debugMenuItemTemplate) return;
    DestroyChildren(debugMenuItemParent->GetObject());
    const Engine::Ref<Engine::Object> tab = Engine::Instantiate(*debugMenuTabTemplate, debugMenuTabParent.Get());
    if (auto* made = tab->GetComponent<MenuTab>()) made->SetupWithData(page, static_cast<typename Copy::Menu*>(this));
    const auto items = Copy::Items(page);
    for (const auto& entry : items ? *items : std::vector<typename Copy::Item>{}) {
      const Engine::Ref<Engine::Object> item =
          Engine::Instantiate(*debugMenuItemTemplate, &debugMenuItemParent->GetObject());
      if (auto* made = item->GetComponent<MenuItem>()) made->SetupWithData(entry);
    }
    _isClosed = false;
  }

  void DidTapDebugMenuTab(MenuTab& tab) {
    if (&tab == _homeTab.Get()) {
      if (_isClosed && _homePageData) {
        ShowDebugMenuPage(*_homePageData);
      } else {
        CloseAll();
      }
      return;
    }
    if (!debugMenuTabParent || !tab.PageData()) return;
    const Page page = *tab.PageData();
    bool reached = false;
    for (const auto& child : debugMenuTabParent->Children()) {
      if (!child->IsActiveSelf()) continue;
      reached = reached || child->GetComponent<MenuTab>() == &tab;
      if (reached) Remove(*child);
    }
    ShowDebugMenuPage(page);
  }

  bool IsClosed() const { return _isClosed; }
  Engine::Ref<MenuTab> HomeTab() const { return _homeTab; }

  Engine::Ref<Engine::Object> debugMenuTabParent;
  Engine::Ref<Engine::GridLayout> debugMenuItemParent;
  Engine::Ref<Engine::Object> debugMenuHomeTemplate;
  Engine::Ref<Engine::Object> debugMenuTabTemplate;
  Engine::Ref<Engine::Object> debugMenuItemTemplate;

  static void Describe(Engine::Type<MenuCore>& type) {
    type.Field("debugMenuTabParent", &MenuCore::debugMenuTabParent)
        .Field("debugMenuItemParent", &MenuCore::debugMenuItemParent)
        .Field("debugMenuHomeTemplate", &MenuCore::debugMenuHomeTemplate)
        .Field("debugMenuTabTemplate", &MenuCore::debugMenuTabTemplate)
        .Field("debugMenuItemTemplate", &MenuCore::debugMenuItemTemplate);
  }

protected:
  void OnCreate() override {
    // Every button gets the size of the item template.
    if (!debugMenuItemParent || !debugMenuItemTemplate) return;
    if (const auto* rect = debugMenuItemTemplate->template GetComponent<Engine::AnchoredRect>()) {
      debugMenuItemParent->cellSize = rect->size;
    }
  }

  /// Whether a value picker is open: it goes with the grid's children, or by its own cancel button.
  static bool IsOpen(const Engine::Component* picker) { return picker && picker->GetObject().IsActiveSelf(); }

  /// Instantiates a value picker's template in the grid.
  Engine::Ref<Engine::Object> MakePicker(const Engine::Object& pickerTemplate) {
    return Engine::Instantiate(pickerTemplate, &debugMenuItemParent->GetObject());
  }

private:
  Engine::Ref<MenuTab> _homeTab;
  std::optional<Page> _homePageData;
  bool _isClosed = true;
};

template <class Copy>
void TabCore<Copy>::DidTapDebugMenuTab() {
  if (Menu* menu = _debugMenu.Get()) menu->DidTapDebugMenuTab(static_cast<typename Copy::MenuTab&>(*this));
}

} // namespace PagedMenu
