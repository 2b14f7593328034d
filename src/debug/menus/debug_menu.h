#pragma once

#include "debug/menus/paged_menu.h"
#include "engine/ui/dropdown.h"

/// The town's copy of the paged debug menu, whose value picker is a dropdown chooser.
namespace Quillbrook::Debug {

class DebugMenu;
class DebugMenuItem;
class DebugMenuTab;

/// A button of a page.
struct DebugMenuData {
  DebugMenuData(std::string buttonText, std::function<void()> buttonAction, std::optional<Engine::Color> buttonColor)
      : ButtonText(std::move(buttonText)), ButtonAction(std::move(buttonAction)), ButtonColor(buttonColor) {}

  /// A button that opens a page of `pageItems`, the same list on every visit.
  static DebugMenuData NewPageData(std::string pageTitle, std::shared_ptr<const std::vector<DebugMenuData>> pageItems,
                                   DebugMenu& debugMenu);

  std::string ButtonText;
  std::function<void()> ButtonAction;
  std::optional<Engine::Color> ButtonColor;
  bool IsNewPage = false;
};

struct DebugMenuPageData {
  DebugMenuPageData(std::string tabText, std::shared_ptr<const std::vector<DebugMenuData>> debugMenuDatas)
      : DisplayText(std::move(tabText)), DebugMenuDatas(std::move(debugMenuDatas)) {}

  std::string DisplayText;
  std::shared_ptr<const std::vector<DebugMenuData>> DebugMenuDatas;
};

struct DebugMenuDropdownData {
  DebugMenuDropdownData(std::vector<std::string> itemList, std::function<void(const std::string&)> confirmAction)
      : ItemList(std::move(itemList)), ConfirmAction(std::move(confirmAction)) {}

  std::vector<std::string> ItemList;
  std::function<void(const std::string&)> ConfirmAction;
};

/// How this copy spells the records, for the shared core.
struct Copy {
  using Item = DebugMenuData;
  using Page = DebugMenuPageData;
  using Menu = DebugMenu;
  using MenuItem = DebugMenuItem;
  using MenuTab = DebugMenuTab;
  static const std::string& Text(const Item& item) { return item.ButtonText; }
  static const std::function<void()>& Action(const Item& item) { return item.ButtonAction; }
  static const std::optional<Engine::Color>& Color(const Item& item) { return item.ButtonColor; }
  static const std::string& Title(const Page& page) { return page.DisplayText; }
  static const std::shared_ptr<const std::vector<Item>>& Items(const Page& page) { return page.DebugMenuDatas; }
};

class DebugMenuItem : public PagedMenu::ItemCore<Copy> {
public:
  static void Describe(Engine::Type<DebugMenuItem>& type) { type.Extends<PagedMenu::ItemCore<Copy>>(); }
};

class DebugMenuTab : public PagedMenu::TabCore<Copy> {
public:
  static void Describe(Engine::Type<DebugMenuTab>& type) { type.Extends<PagedMenu::TabCore<Copy>>(); }
};

/// The chooser: a dropdown of texts and the action that a confirm runs with the chosen one.
class DebugMenuDropdown : public Engine::Component {
public:
  static void Describe(Engine::Type<DebugMenuDropdown>& type) {
    type.Field("dropdown", &DebugMenuDropdown::dropdown)
        .Operation("DidTapDebugConfirmButton", &DebugMenuDropdown::DidTapDebugConfirmButton)
        .Operation("DidTapDebugCancelButton", &DebugMenuDropdown::DidTapDebugCancelButton);
  }

  void SetupWithData(const DebugMenuDropdownData& data);
  void DidTapDebugConfirmButton();
  void DidTapDebugCancelButton();

  Engine::Ref<Engine::Dropdown> dropdown;

private:
  std::function<void(const std::string&)> _debugConfirmAction;
};

class DebugMenu : public PagedMenu::MenuCore<Copy> {
public:
  static void Describe(Engine::Type<DebugMenu>& type) {
    type.Extends<PagedMenu::MenuCore<Copy>>().Field("debugMenuDropdownTemplate", &DebugMenu::debugMenuDropdownTemplate);
  }

  /// Opens the chooser in the grid, unless one is open.
  void ShowDebugMenuDropdown(const DebugMenuDropdownData& data);

  Engine::Ref<Engine::Object> debugMenuDropdownTemplate;

private:
  Engine::Ref<DebugMenuDropdown> _debugMenuDropdown;
};

} // namespace Quillbrook::Debug
