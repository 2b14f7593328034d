#include "shell/hud/bottom_hud.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "match3/session/match3_manager.h"

void BottomHud::OnCreate() {
  instance = this;
  if (!_animator) _animator = GetObject().GetComponent<Engine::Animator>();
}

void BottomHud::OnStart() {
  Match3Manager::OnMatch3Start.Add(this, &BottomHud::Hide);
  Match3Manager::OnMatch3End.Add(this, &BottomHud::Show);
}

void BottomHud::Show() {
  if (_animator) _animator->SetBool(_trigger, true);
  _isVisible = true;
  UpdateBadges();
  UpdateHudD1CompletePercent(D1CompletePercent ? D1CompletePercent() : 0);
}

void BottomHud::Hide() {
  if (_animator) _animator->SetBool(_trigger, false);
  _isVisible = false;
}

void BottomHud::ShowPlayerTaskMenu() {
  if (!ShowGoalsMenu) {
    Engine::Log::Error("The goals menu cannot be opened: the town has no tasks yet.");
    return;
  }
  ShowGoalsMenu();
  Hide();
}

void BottomHud::UpdateHudD1CompletePercent(int percent) {
  if (percentLabel) percentLabel->text = Engine::Format("{0} %", percent);
}
