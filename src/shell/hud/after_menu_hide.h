#pragma once

#include "engine/animation/state_behaviour.h"
#include "engine/core/event.h"

/// Put on a menu's hide state: tells whoever listens that the hide animation has ended.
class AfterMenuHide : public Engine::StateBehaviour {
public:
  using HideMenu = Engine::Event<>::Function;

  static inline Engine::Event<> menuHideAnimationComplete;

  void OnStateExit(Engine::Animator&) override {
    if (menuHideAnimationComplete.HasHandlers()) menuHideAnimationComplete();
  }
};
