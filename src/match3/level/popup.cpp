/*
 * Starts, closes and destroys a popup. OnCreate fetches the animator, by which Close later chooses
 * between a closing animation with delayed destruction and destruction at once. The onClose calls
 * run before the parent scene is told.
 */
#include "match3/level/popup.h"

#include "engine/animation/animator.h"
#include "engine/core/preferences.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "match3/level/base_scene.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/ui/transition.h"

namespace Tessellary::Core {

void Popup::OnCreate() {
  animator = GetComponent<Engine::Animator>();
}

void Popup::OnStart() {
  Engine::InvokeAll(onOpen);
}

void Popup::Close() {
  if (closed) return;
  // Set before the onClose calls run, so that one of them calling Close again returns at once.
  closed = true;
  // Its buttons stop answering at once, though it stays on screen while it animates out.
  auto* group = GetComponent<Engine::CanvasGroup>();
  if (!group) group = &GetObject().AddComponent<Engine::CanvasGroup>();
  group->interactable = false;
  Engine::InvokeAll(onClose);
  if (parentScene) parentScene->ClosePopup();
  if (animator) {
    animator->Play("Close");
    StartRoutine(DestroyPopup());
  } else {
    Engine::Destroy(&GetObject());
  }
}

void Popup::OpenCharacterSelect() {
  using Game::PuzzleCharacter::PuzzleCharacterManager;
  Transition::LoadLevel("LevelScene", 0, Engine::Color{0, 0, 0, 1});
  if (PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get()) {
    const int next = Engine::Preferences::GetInt("next_level", 1);
    manager->OpenCharacterSelectPopupAsync(GetObject().Parent(), next, manager->allCharacters);
  }
  Close();
}

Engine::Routine Popup::DestroyPopup() {
  // Leaves the closing animation half a second on screen before the object goes.
  co_await Engine::Seconds{0.5f};
  Engine::Destroy(&GetObject());
}

} // namespace Tessellary::Core
