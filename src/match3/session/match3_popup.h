#pragma once

#include "engine/animation/animator.h"
#include "engine/core/event.h"
#include "framework/ui/default_menu.h"

/// The town's offer to play the next level. Its play button closes it and then enters the level.
class Match3Popup : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<Match3Popup>& type) {
    type.Extends<DefaultMenu>()
        .Operation("PlayButtonClicked", &Match3Popup::PlayButtonClicked)
        .Operation("CloseMatch3Popup", &Match3Popup::CloseMatch3Popup);
  }

  static constexpr const char* shownBool = "Popup_how to play_shown";

  /// The popup closed without a level to play; the bottom bar comes back on it.
  static inline Engine::Event<> OnMatch3PopupDismissed;

  void MenuDidBecomeTopMenu() override;
  bool HandleAndroidBackNavigation() override;
  void PlayButtonClicked();
  /// Starts the hide; its end closes the menu.
  void CloseMatch3Popup();

  bool shouldPlay = false;

protected:
  void OnCreate() override;
  void OnDestroy() override;

private:
  void OnHideAnimationCompleted();

  Engine::Ref<Engine::Animator> animator;
};
