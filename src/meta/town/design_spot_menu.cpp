/*
 * Builds a row for each option of the current spot and, when tabs are wanted, a tab for each
 * unlocked spot, then keeps the highlighted row, the preview in the town and the pending choice in
 * step. Starting the menu already selects an option, so a preview shows before the first tap.
 * Nothing is stored for the player until the confirm. Selection walks the lists of rows and tabs,
 * so these must be rebuilt before anything is selected.
 */
#include "meta/town/design_spot_menu.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/town/location_manager.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_control.h"
#include "shell/menus/app_menu_manager.h"

namespace {

AppMenuManager* Menus() {
  AppInterface* app = AppInterface::TryInstance();
  return app ? app->AppMenuManager.Get() : nullptr;
}

// A destroyed child can still be listed in the container for the rest of the frame, which is why
// ReadTabs skips such children.
void DestroyChildren(Engine::Object& container, const std::function<bool(Engine::Object&)>& which) {
  for (const auto& child : container.Children()) {
    if (which(*child)) Engine::Destroy(child.get());
  }
}

} // namespace

void DesignOptionItem::OnStart() {
  // A row can be selected before it starts, while it has no animator yet; _selected keeps the
  // state and the call below applies it.
  animator = GetComponent<Engine::Animator>();
  TriggerAnimator();
}

void DesignOptionItem::OnSelected() {
  AppMenuManager* menus = Menus();
  if (menus && item) menus->UpdateChosenDesignOption(*item);
}

void DesignOptionItem::SetSelected() {
  _selected = true;
  TriggerAnimator();
}

void DesignOptionItem::SetUnselected() {
  _selected = false;
  TriggerAnimator();
}

void DesignOptionItem::TriggerAnimator() {
  if (animator) animator->SetBool(SelectedBool, _selected);
}

void DesignSpotTab::SetSelected() {
  if (selectedBackground) selectedBackground->SetActive(true);
  if (unselectedBackground) unselectedBackground->SetActive(false);
}

void DesignSpotTab::SetDeselected() {
  if (selectedBackground) selectedBackground->SetActive(false);
  if (unselectedBackground) unselectedBackground->SetActive(true);
}

// With no app or no task manager this is false, and the menu behaves as it does outside a task.
bool DesignSpotMenu::IsDoingTask() {
  const AppInterface* app = AppInterface::TryInstance();
  return app && app->PlayerTaskManager && app->PlayerTaskManager->IsDoingTask();
}

DesignSpotMenu::DesignSpotMenu() {
  shouldHideMenusBelowMenu = true;
  closeMenuOnAndroidBackButton = true;
}

void DesignSpotMenu::OnStart() {
  // Builds the rows for the spot set before the start; if a tab then selects another spot, the
  // rows are built again for that one.
  UpdateDesignOptionList();
  if (showDesignOptionTab) {
    if (backButton) backButton->SetActive(true);
    if (designSpotTabsContainer) designSpotTabsContainer->SetActive(true);
    UpdateDesignSpotTabs();
    if (!allDesignSpots.empty()) {
      // With tabs the menu opens on the first unlocked spot, in the order of the location's list.
      UpdateLastSelectedTab(*allDesignSpots.front());
    } else {
      Engine::Log::Warning("No design spot is unlocked.");
      if (designSpotTabsContainer) designSpotTabsContainer->SetActive(false);
      if (designOptionsContainer) designOptionsContainer->SetActive(false);
      if (AppMenuManager* menus = Menus()) menus->HideDesignSpotMenu();
    }
  } else {
    if (backButton) backButton->SetActive(false);
    if (designSpotTabsContainer) designSpotTabsContainer->SetActive(false);
  }
  // This comes after the rows exist, because rebuilding them clears selectedItem. The item already
  // on the spot is preferred, and the first option stands in when none was shown yet.
  if (DesignSpot* spot = currentDesignSpot.Get()) {
    Item* item = spot->getSelectedItem();
    if (!item && !spot->itemsTemplates.empty()) item = spot->itemsTemplates.front().Get();
    if (item) UpdateLastSelectedOption(*item);
  }
}

void DesignSpotMenu::UpdateDesignOptionList() {
  _designOptionObjects.clear();
  if (!designOptionsContainer) return;
  DestroyChildren(*designOptionsContainer, [](Engine::Object&) { return true; });
  DesignSpot* spot = currentDesignSpot.Get();
  if (!spot || !designOptionItemTemplate) return;
  for (const Engine::Ref<Item>& item : spot->itemsTemplates) {
    // Empty entries get no row, so a row's index can differ from the item's index in
    // itemsTemplates.
    if (!item) continue;
    DesignOptionItem& option = Engine::Instantiate(*designOptionItemTemplate, designOptionsContainer.Get());
    option.item = item;
    if (item->thumbnail && option.icon) option.icon->sprite = item->thumbnail;
    _designOptionObjects.emplace_back(&option);
  }
  // The new rows are all unmarked, so a selection made for the previous rows must not remain to be
  // confirmed.
  selectedItem = nullptr;
}

void DesignSpotMenu::UpdateDesignSpotTabs() {
  allDesignSpots.clear();
  if (AppInterface* app = AppInterface::TryInstance(); app && app->LocationManager) {
    for (DesignSpot* spot : app->LocationManager->UnlockedDesignSpotsInCurrentLocation())
      allDesignSpots.emplace_back(spot);
  }
  if (!designSpotTabsContainer) return;
  // Only children that carry a tab are destroyed; other objects in the container survive the
  // rebuild.
  DestroyChildren(*designSpotTabsContainer,
                  [](Engine::Object& child) { return child.GetComponent<DesignSpotTab>() != nullptr; });
  if (allDesignSpots.empty() || !designSpotTabTemplate) return;
  for (const Engine::Ref<DesignSpot>& spot : allDesignSpots) {
    DesignSpotTab& tab = Engine::Instantiate(*designSpotTabTemplate, designSpotTabsContainer.Get());
    tab.designSpot = spot;
    if (tab.icon) tab.icon->sprite = spot->icon;
  }
  ReadTabs();
}

void DesignSpotMenu::ReadTabs() {
  _designSpotTabObjects.clear();
  if (!designSpotTabsContainer) return;
  for (const auto& child : designSpotTabsContainer->Children()) {
    // The tabs that this frame has destroyed are gone already for the menu.
    if (child->IsDestroyed()) continue;
    for (DesignSpotTab* tab : child->GetComponentsInChildren<DesignSpotTab>(true))
      _designSpotTabObjects.emplace_back(tab);
  }
}

// Tabs match by spotID, while a change of spot is judged by object. If no tab matches, the current
// spot and its rows stay as they are.
void DesignSpotMenu::UpdateLastSelectedTab(DesignSpot& designSpot) {
  bool changed = false;
  for (const Engine::Ref<DesignSpotTab>& tab : _designSpotTabObjects) {
    if (!tab) continue;
    if (tab->designSpot && tab->designSpot->spotID == designSpot.spotID) {
      tab->SetSelected();
      // The first match already sets currentDesignSpot, so a second tab with the same id would
      // compare as unchanged; the "or" keeps the earlier result.
      changed = changed || currentDesignSpot.Get() != &designSpot;
      currentDesignSpot = &designSpot;
    } else {
      tab->SetDeselected();
    }
  }
  ReadTabs();
  if (changed) UpdateDesignOptionList();
}

void DesignSpotMenu::UpdateLastSelectedOption(Item& item) {
  for (const Engine::Ref<DesignOptionItem>& option : _designOptionObjects) {
    if (!option || !option->item) continue;
    // Rows match by id, which is the item object's name, so options of one spot need distinct
    // names to be highlighted singly.
    if (option->item->ID() == item.ID()) {
      option->SetSelected();
      selectedItem = &item;
      if (animator) animator->SetBool(SelectedBool, true);
    } else {
      option->SetUnselected();
    }
  }
  if (confirmButton) confirmButton->SetActive(true);
  // Swaps the visible item on the spot at once, and may lock the camera until the confirm.
  if (DesignSpot* spot = currentDesignSpot.Get()) spot->SelectItem(item);
}

void DesignSpotMenu::OnTapConfirmButton() {
  if (DesignSpot* spot = currentDesignSpot.Get(); spot && selectedItem && Player::instance) {
    // Stored before the menu is hidden and the event is raised, so handlers of the event can read
    // the new choice.
    Player::instance->SaveDesignOptionChoice(*spot, selectedItem->ID());
  } else {
    // Nothing to store, but whoever waits for the confirm still hears of it.
    Engine::Log::Error("The design menu was confirmed with no option selected.");
  }
  // During a task the menu is not hidden here, but the event below is still raised.
  if (!IsDoingTask()) {
    if (AppMenuManager* menus = Menus()) menus->HideDesignSpotMenu();
  }
  // Releases the lock that SelectItem may have set, even when there was nothing to store.
  if (CameraControl* camera = CameraControl::Instance.Get()) camera->canControlCam = true;
  if (OnConfirmButtonTapped.HasHandlers()) OnConfirmButtonTapped();
}

// The two layouts have separate flags, so hiding needs the same showDesignSpotTabs value as
// showing did; with the other value the flag that was set stays set.
void DesignSpotMenu::TriggerAnimator(bool show, bool showDesignSpotTabs) {
  if (animator) animator->SetBool(showDesignSpotTabs ? ShownWithTabsBool : ShownWithoutTabsBool, show);
}

bool DesignSpotMenu::HandleAndroidBackNavigation() {
  if (IsDoingTask()) return true;
  return DefaultMenu::HandleAndroidBackNavigation();
}
