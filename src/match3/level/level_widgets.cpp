/*
 * Handles a level's button presses, two-sprite toggles and the way out of the level. A tap on
 * AnimatedButton starts two timed routines, one that makes the calls and one that lifts the block
 * on further taps.
 */
#include "match3/level/level_widgets.h"

#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "match3/level/popups.h"
#include "match3/session/puzzle_match_manager.h"
#include "match3/ui/transition.h"

namespace Tessellary::Core {

using Game::Common::PuzzleMatchManager;

void AnimatedButton::OnStart() {
  animator = GetComponent<Engine::Animator>();
}

void AnimatedButton::OnClick(const Engine::PointerEvent&) {
  // The button's own switch, the pause after a tap and the state of its enclosing group can each
  // refuse a tap.
  if (!interactable || blockInput || !Engine::GroupStateOf(GetObject()).interactable) return;
  blockInput = true;
  if (IsActiveAndEnabled()) {
    if (animator) animator->SetTrigger("Pressed");
    StartRoutine(Fire());
  }
  // Runs beside Fire: the calls go out at 0.1 seconds and taps are accepted again at 0.5.
  StartRoutine(Unblock());
}

Engine::Routine AnimatedButton::Fire() {
  co_await Engine::Seconds{0.1f};
  // A popup that closed in the meantime takes no more presses.
  if (Engine::GroupStateOf(GetObject()).interactable) Engine::InvokeAll(onClick);
}

Engine::Routine AnimatedButton::Unblock() {
  co_await Engine::Seconds{0.5f};
  blockInput = false;
}

void SpriteSwapper::OnCreate() {
  image = GetComponent<Engine::Image>();
}

void SpriteSwapper::SetEnabled(bool enabled) {
  if (image) image->sprite = enabled ? enabledSprite : disabledSprite;
}

void SpriteSwapper::SwapSprite() {
  // An image showing neither sprite goes to the enabled one.
  if (image) image->sprite = image->sprite == enabledSprite ? disabledSprite : enabledSprite;
}

void SceneTransition::PerformTransition() {
  PuzzleMatchManager* manager = PuzzleMatchManager::instance.Get();
  if (manager && manager->supergameModeEnabled) {
    // In this mode the callback replaces the scene change, so without one the press does nothing.
    if (!manager->CompleteRewardScreenCallback) return;
    const auto* reward = GetComponent<Game::Popups::RewardPopup>();
    manager->CompleteRewardScreenCallback(reward ? reward->starIcon.Get() : nullptr,
                                          reward ? reward->coinIcon.Get() : nullptr, true);
    return;
  }
  Transition::LoadLevel(scene, duration, color);
}

} // namespace Tessellary::Core
