#pragma once

#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "framework/ui/default_menu.h"

#include <functional>

/// Shows how long until the next life comes back and how many the player has, and sells a refill to full for cash.
class RefillLivesMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<RefillLivesMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("timerText", &RefillLivesMenu::timerText)
        .Field("livesText", &RefillLivesMenu::livesText)
        .Field("refillLivesButton", &RefillLivesMenu::refillLivesButton)
        .Operation("RefillLives", &RefillLivesMenu::RefillLives)
        .Operation("CloseRefillLivesMenu", &RefillLivesMenu::CloseRefillLivesMenu)
        .Operation("UpdateDisplay", &RefillLivesMenu::UpdateDisplay);
  }

  /// The menu closed; the town's bars come back on it.
  static inline Engine::Event<> OnRefillLivesMenuDismissed;

  void UpdateDisplay();
  /// Buys the refill when the player can afford it, then closes.
  void RefillLives();
  void CloseRefillLivesMenu();
  bool HandleAndroidBackNavigation() override;

  Engine::Ref<Engine::Label> timerText;
  Engine::Ref<Engine::Label> livesText;
  Engine::Ref<Engine::Button> refillLivesButton;
  /// When set, closing calls it instead of raising `OnRefillLivesMenuDismissed`.
  std::function<void()> OnClosingFromMinigame;

protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
};
