#pragma once

#include "engine/animation/animator.h"
#include "engine/ui/label.h"

/// The town's bottom bar: the way to the tasks, with the share of the first day's tasks done. It slides in and out
/// with the animator boolean "HUD_bottom nav_shown" and hides while a level runs.
class BottomHud : public Engine::Component {
public:
  static void Describe(Engine::Type<BottomHud>& type) {
    type.Field("animator", &BottomHud::_animator)
        .Field("taskBadge", &BottomHud::taskBadge)
        .Field("playBadge", &BottomHud::playBadge)
        .Field("percentLabel", &BottomHud::percentLabel)
        .Operation("ShowPlayerTaskMenu", &BottomHud::ShowPlayerTaskMenu);
  }

  static constexpr const char* _trigger = "HUD_bottom nav_shown";

  static inline Engine::Ref<BottomHud> instance;

  void Show();
  void Hide();
  void ShowHudOnStartup() { Show(); }
  /// Opens the goals menu, and hides the bar until it is dismissed.
  void ShowPlayerTaskMenu();
  /// "{0} %".
  void UpdateHudD1CompletePercent(int percent);
  /// Leaves the badges as they are: no rule for them is given.
  void UpdateBadges() {
    UpdatePlayBadge();
    UpdateTaskBadge();
  }
  bool IsVisible() const { return _isVisible; }

  Engine::Ref<Engine::Object> taskBadge;
  Engine::Ref<Engine::Object> playBadge;
  Engine::Ref<Engine::Label> percentLabel;

protected:
  void OnCreate() override;
  void OnStart() override;

private:
  void UpdatePlayBadge() {}
  void UpdateTaskBadge() {}

  Engine::Ref<Engine::Animator> _animator;
  bool _isVisible = false;
};
