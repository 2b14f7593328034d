/*
 * Builds what the two debug menus add to their shared paged core: buttons that open a nested page,
 * and the value picker that each menu puts in its button grid. A page button calls
 * ShowDebugMenuPage on its menu, which adds a tab and refills the grid. A picker is made from a
 * template, given its data by SetupWithData and remembered by the menu, which ignores further
 * requests while that picker is active. Confirm runs the stored callback, and cancel removes the
 * picker's object.
 */
#include "debug/menus/debug_menu.h"
#include "debug/menus/level_debug_menu.h"
#include "engine/ui/canvas.h"

namespace Quillbrook::Debug {

DebugMenuData DebugMenuData::NewPageData(std::string pageTitle,
                                         std::shared_ptr<const std::vector<DebugMenuData>> pageItems,
                                         DebugMenu& debugMenu) {
  // The title serves twice: as the button's text here and as the tab's label once the page is
  // open.
  DebugMenuData data(pageTitle, nullptr, std::nullopt);
  data.IsNewPage = true;
  Engine::Ref<DebugMenu> menu(&debugMenu);
  data.ButtonAction = [pageTitle, pageItems, menu] {
    if (DebugMenu* live = menu.Get()) live->ShowDebugMenuPage(DebugMenuPageData(pageTitle, pageItems));
  };
  return data;
}

void DebugMenuDropdown::SetupWithData(const DebugMenuDropdownData& data) {
  _debugConfirmAction = data.ConfirmAction;
  if (dropdown) dropdown->SetOptions(data.ItemList);
}

void DebugMenuDropdown::DidTapDebugConfirmButton() {
  if (!dropdown || dropdown->options.empty() || !_debugConfirmAction) return;
  // The value is brought into the list's range: with three options, 5 becomes 2 and -1 becomes 0.
  const int chosen = std::clamp(dropdown->value, 0, static_cast<int>(dropdown->options.size()) - 1);
  // The action runs from a copy, so that it stays whole even if it refills or ends this chooser.
  // The chooser stays open afterwards unless the action closes it.
  const auto action = _debugConfirmAction;
  action(dropdown->options[static_cast<size_t>(chosen)]);
}

void DebugMenuDropdown::DidTapDebugCancelButton() {
  // Remove hides the object at once, so IsOpen answers false and a new chooser can open within the
  // same frame.
  PagedMenu::Remove(GetObject());
}

void DebugMenu::ShowDebugMenuDropdown(const DebugMenuDropdownData& data) {
  if (IsOpen(_debugMenuDropdown.Get()) || !debugMenuDropdownTemplate || !debugMenuItemParent) return;
  // MakePicker uses the grid without a check of its own, so the test above has to come first.
  const Engine::Ref<Engine::Object> made = MakePicker(*debugMenuDropdownTemplate);
  _debugMenuDropdown = made->GetComponent<DebugMenuDropdown>();
  if (_debugMenuDropdown) _debugMenuDropdown->SetupWithData(data);
}

} // namespace Quillbrook::Debug

namespace Tessellary::Game::DebugMenu {

DebugMenuData DebugMenuData::NewPageData(std::string pageTitle,
                                         std::shared_ptr<const std::vector<DebugMenuData>> pageItems,
                                         DebugMenu& debugMenu) {
  DebugMenuData data(pageTitle, nullptr, std::nullopt);
  data.IsNewPage = true;
  Engine::Ref<DebugMenu> menu(&debugMenu);
  data.buttonAction = [pageTitle, pageItems, menu] {
    if (DebugMenu* live = menu.Get()) live->ShowDebugMenuPage(DebugMenuPageData(pageTitle, pageItems));
  };
  return data;
}

void DebugMenuInputPanel::SetupWithData(const DebugMenuInputPanelData& data) {
  _debugConfirmFunc = data.confirmFunc;
  _errorText = data.errorText;
}

void DebugMenuInputPanel::DidTapDebugConfirmButton() {
  if (!inputField || !_debugConfirmFunc) return;
  const auto check = _debugConfirmFunc;
  // True means that the callback accepted the text and has acted on it; the panel itself then
  // changes nothing.
  if (check(inputField->Text())) return;
  if (Engine::Label* placeholder = inputField->placeholder.Get()) {
    placeholder->text = _errorText;
    placeholder->color = {1, 0, 0, 1};
  }
  // A placeholder shows only in an empty field, so the rejected text is cleared to let the red
  // message appear.
  inputField->SetText({});
}

void DebugMenuInputPanel::DidTapDebugCancelButton() {
  PagedMenu::Remove(GetObject());
}

void DebugMenu::ShowDebugMenuInputPanel(const DebugMenuInputPanelData& data) {
  if (IsOpen(_debugMenuInputPanel.Get()) || !debugMenuInputPanelTemplate || !debugMenuItemParent) return;
  const Engine::Ref<Engine::Object> made = MakePicker(*debugMenuInputPanelTemplate);
  if (auto* panelCanvas = made->GetComponent<Engine::Canvas>()) {
    if (const Engine::Canvas* menuCanvas = Engine::Canvas::Of(GetObject())) {
      panelCanvas->sortingLayer = menuCanvas->sortingLayer;
      // With the menu's canvas at order 10 the panel gets 11 in the same layer, and so draws over
      // the buttons.
      panelCanvas->sortingOrder = menuCanvas->sortingOrder + 1;
      panelCanvas->overrideSorting = true;
    }
  }
  _debugMenuInputPanel = made->GetComponent<DebugMenuInputPanel>();
  if (_debugMenuInputPanel) _debugMenuInputPanel->SetupWithData(data);
}

} // namespace Tessellary::Game::DebugMenu
