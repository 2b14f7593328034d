/*
 * Gives the PagedMenu templates the level's own records and components, and adds a text-input
 * panel. The templates reach most record fields through Copy, so the records can keep their own
 * spelling. At run time the menu makes a DebugMenuItem for each button record and a DebugMenuTab
 * for each opened page; a tapped item runs its record's action, and a tapped tab reports back to
 * the menu. The panel hands the typed text to a callback from whoever opened it.
 */
#pragma once

#include "debug/menus/paged_menu.h"
#include "engine/ui/text_input.h"

/// The level's copy of the paged debug menu, whose value picker is a text-input panel.
namespace Tessellary::Game::DebugMenu {

// Declared ahead because Copy names these types, and NewPageData takes the menu by reference,
// before they are defined.
class DebugMenu;
class DebugMenuItem;
class DebugMenuTab;

// A button of a page. With an empty action a tap does nothing, and without a colour the button
// keeps its template's.
struct DebugMenuData {
  DebugMenuData(std::string buttonText, std::function<void()> buttonAction, std::optional<Engine::Color> buttonColor)
      : buttonText(std::move(buttonText)), buttonAction(std::move(buttonAction)), buttonColor(buttonColor) {}

  // The button's action shares ownership of the list, so the caller may drop its pointer. A null
  // list opens a page without buttons.
  static DebugMenuData NewPageData(std::string pageTitle, std::shared_ptr<const std::vector<DebugMenuData>> pageItems,
                                   DebugMenu& debugMenu);

  std::string buttonText;
  std::function<void()> buttonAction;
  std::optional<Engine::Color> buttonColor;
  // ItemCore reads this field by name and not through Copy, so the spelling must stay. It only
  // switches the nested icon; what a tap does depends on the action alone.
  bool IsNewPage = false;
};

// A page and its title. The tab keeps a copy, from which a later tap can rebuild the emptied grid;
// the button list is shared and not copied.
struct DebugMenuPageData {
  DebugMenuPageData(std::string tabText, std::shared_ptr<const std::vector<DebugMenuData>> debugMenuDatas)
      : displayText(std::move(tabText)), debugMenuDatas(std::move(debugMenuDatas)) {}

  std::string displayText;
  std::shared_ptr<const std::vector<DebugMenuData>> debugMenuDatas;
};

struct DebugMenuInputPanelData {
  DebugMenuInputPanelData(std::function<bool(const std::string&)> confirmFunc, std::string errorText)
      : confirmFunc(std::move(confirmFunc)), errorText(std::move(errorText)) {}

  std::function<bool(const std::string&)> confirmFunc;
  std::string errorText;
};

// The accessors return references into the record, so the record must outlive their use.
struct Copy {
  using Item = DebugMenuData;
  using Page = DebugMenuPageData;
  using Menu = DebugMenu;
  using MenuItem = DebugMenuItem;
  using MenuTab = DebugMenuTab;
  static const std::string& Text(const Item& item) { return item.buttonText; }
  static const std::function<void()>& Action(const Item& item) { return item.buttonAction; }
  static const std::optional<Engine::Color>& Color(const Item& item) { return item.buttonColor; }
  static const std::string& Title(const Page& page) { return page.displayText; }
  static const std::shared_ptr<const std::vector<Item>>& Items(const Page& page) { return page.debugMenuDatas; }
};

// MenuCore looks for this type on each object made from the item template; an object without it
// gets no text or action.
class DebugMenuItem : public PagedMenu::ItemCore<Copy> {
public:
  static void Describe(Engine::Type<DebugMenuItem>& type) { type.Extends<PagedMenu::ItemCore<Copy>>(); }
};

// TabCore casts itself to this type when tapped, so a TabCore<Copy> must exist only as the base of
// a DebugMenuTab.
class DebugMenuTab : public PagedMenu::TabCore<Copy> {
public:
  static void Describe(Engine::Type<DebugMenuTab>& type) { type.Extends<PagedMenu::TabCore<Copy>>(); }
};

/// The panel: a one-line field, and the check that a confirm runs over what was typed.
class DebugMenuInputPanel : public Engine::Component {
public:
  static void Describe(Engine::Type<DebugMenuInputPanel>& type) {
    type.Field("inputField", &DebugMenuInputPanel::inputField)
        .Operation("DidTapDebugConfirmButton", &DebugMenuInputPanel::DidTapDebugConfirmButton)
        .Operation("DidTapDebugCancelButton", &DebugMenuInputPanel::DidTapDebugCancelButton);
  }

  void SetupWithData(const DebugMenuInputPanelData& data);
  void DidTapDebugConfirmButton();
  void DidTapDebugCancelButton();

  Engine::Ref<Engine::TextInput> inputField;

private:
  std::function<bool(const std::string&)> _debugConfirmFunc;
  std::string _errorText;
};

class DebugMenu : public PagedMenu::MenuCore<Copy> {
public:
  static void Describe(Engine::Type<DebugMenu>& type) {
    type.Extends<PagedMenu::MenuCore<Copy>>().Field("debugMenuInputPanelTemplate",
                                                    &DebugMenu::debugMenuInputPanelTemplate);
  }

  /// Opens the panel in the grid, one sorting order above the menu's canvas, unless one is open.
  void ShowDebugMenuInputPanel(const DebugMenuInputPanelData& data);

  Engine::Ref<Engine::Object> debugMenuInputPanelTemplate;

private:
  // The last panel made. Closing doesn't reset it, since IsOpen goes by whether its object is
  // active.
  Engine::Ref<DebugMenuInputPanel> _debugMenuInputPanel;
};

} // namespace Tessellary::Game::DebugMenu
