#pragma once

#include "engine/animation/animator.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "framework/ui/default_menu.h"
#include "meta/town/design_spot.h"

#include <functional>
#include <vector>

/// One option row of the design menu: previews its item on the spot when tapped.
class DesignOptionItem : public Engine::Component {
public:
  static void Describe(Engine::Type<DesignOptionItem>& type) {
    type.Field("icon", &DesignOptionItem::icon)
        .Field("item", &DesignOptionItem::item)
        .Operation("OnSelected", &DesignOptionItem::OnSelected);
  }

  static constexpr const char* SelectedBool = "pfb_design option_selected";

  void OnSelected();
  void SetSelected();
  void SetUnselected();
  void TriggerAnimator();
  bool IsSelected() const { return _selected; }

  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Item> item;

protected:
  void OnStart() override;

private:
  Engine::Ref<Engine::Animator> animator;
  bool _selected = false;
};

/// One tab of the design menu's row of spots.
class DesignSpotTab : public Engine::Component {
public:
  static void Describe(Engine::Type<DesignSpotTab>& type) {
    type.Field("icon", &DesignSpotTab::icon)
        .Field("selectedBackground", &DesignSpotTab::selectedBackground)
        .Field("unselectedBackground", &DesignSpotTab::unselectedBackground)
        .Field("designSpot", &DesignSpotTab::designSpot)
        .Operation("OnSelected", &DesignSpotTab::OnSelected);
  }

  void SetSelected();
  void SetDeselected();
  /// A tap on a tab does not switch spots.
  void OnSelected() {}

  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Object> selectedBackground;
  Engine::Ref<Engine::Object> unselectedBackground;
  Engine::Ref<DesignSpot> designSpot;
};

/// A button that would open the design or apparel menu of a spot; neither does anything.
class DesignSpotMenuButton : public Engine::Component {
public:
  static void Describe(Engine::Type<DesignSpotMenuButton>& type) {
    type.Operation("ShowDesignSpotMenu", &DesignSpotMenuButton::ShowDesignSpotMenu)
        .Operation("ShowApparelSpotMenu", &DesignSpotMenuButton::ShowApparelSpotMenu);
  }

  void ShowDesignSpotMenu() {}
  void ShowApparelSpotMenu() {}
};

/// The menu in which the player previews the options of one design spot, each on the spot itself with the camera
/// panned to it, and confirms one. Opened on the game stack by the app menu manager.
class DesignSpotMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<DesignSpotMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("designOptionsContainer", &DesignSpotMenu::designOptionsContainer)
        .Field("designSpotTabsContainer", &DesignSpotMenu::designSpotTabsContainer)
        .Field("designOptionItemTemplate", &DesignSpotMenu::designOptionItemTemplate)
        .Field("designSpotTabTemplate", &DesignSpotMenu::designSpotTabTemplate)
        .Field("backButton", &DesignSpotMenu::backButton)
        .Field("confirmButton", &DesignSpotMenu::confirmButton)
        .Field("animator", &DesignSpotMenu::animator)
        .Operation("OnTapConfirmButton", &DesignSpotMenu::OnTapConfirmButton);
  }

  using ConfirmButtonHandler = std::function<void()>;

  static constexpr const char* ShownWithTabsBool = "TABS_Design Spot Menu_shown";
  static constexpr const char* ShownWithoutTabsBool = "NO TABS_Design Spot Menu_shown";
  static constexpr const char* SelectedBool = "NO TABS_Design Spot Menu_selected";

  DesignSpotMenu();

  /// Raised after a confirm, whether or not the menu closed.
  static inline Engine::Event<> OnConfirmButtonTapped;

  void UpdateDesignOptionList();
  void UpdateDesignSpotTabs();
  void UpdateLastSelectedTab(DesignSpot& designSpot);
  void UpdateLastSelectedOption(Item& item);
  void OnTapConfirmButton();
  void TriggerAnimator(bool show, bool showDesignSpotTabs);
  /// During a task the back key is kept: only the confirm ends the task's design step.
  bool HandleAndroidBackNavigation() override;

  Engine::Ref<DesignSpot> currentDesignSpot;
  bool showDesignOptionTab = false;
  Engine::Ref<Item> selectedItem;

  Engine::Ref<Engine::Object> designOptionsContainer;
  Engine::Ref<Engine::Object> designSpotTabsContainer;
  Engine::Ref<DesignOptionItem> designOptionItemTemplate;
  Engine::Ref<DesignSpotTab> designSpotTabTemplate;
  Engine::Ref<Engine::Object> backButton;
  Engine::Ref<Engine::Object> confirmButton;
  Engine::Ref<Engine::Animator> animator;

  std::vector<Engine::Ref<DesignSpot>> allDesignSpots;
  std::vector<Engine::Ref<DesignOptionItem>> _designOptionObjects;
  std::vector<Engine::Ref<DesignSpotTab>> _designSpotTabObjects;

protected:
  void OnStart() override;

private:
  /// Whether the task manager has a task under way.
  static bool IsDoingTask();
  void ReadTabs();
};
