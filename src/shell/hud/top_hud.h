#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/type.h"

#include <map>
#include <string>

class UICurrencyDisplay;

/// The town's top bar: one label per currency. It slides in and out with the animator boolean "HUD top_shown" and
/// hides while a level runs.
class TopHud : public Engine::Component {
public:
  static void Describe(Engine::Type<TopHud>& type) {
    type.Field("animator", &TopHud::_animator)
        .Field("currencyDisplayContainer", &TopHud::currencyDisplayContainer)
        .Operation("Show", &TopHud::Show)
        .Operation("Hide", &TopHud::Hide);
  }

  static constexpr const char* _trigger = "HUD top_shown";
  static constexpr const char* _forceHideTrigger = "ForceHideImmediate";

  /// The last top HUD made.
  static inline Engine::Ref<TopHud> Instance;

  void Show();
  void Hide();
  void ShowHudOnStart() { Show(); }
  void TempForceShow() { Show(); }
  /// Jumps to hidden without the slide.
  void TempForceHideImmediate();
  bool IsVisible() const { return _isVisible; }
  /// The label of a currency, at which reward icons aim; null, with a warning, when there is none.
  UICurrencyDisplay* CurrencyDisplayForId(const std::string& currencyID) const;

  Engine::Ref<Engine::Object> currencyDisplayContainer;

protected:
  void OnCreate() override;
  void OnStart() override;

private:
  Engine::Ref<Engine::Animator> _animator;
  bool _isVisible = false;
  std::map<std::string, Engine::Ref<UICurrencyDisplay>> _uiCurrencyDisplays;
};
