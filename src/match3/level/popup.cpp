#include "match3/level/popup.h"

#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "match3/level/base_scene.h"

namespace Tessellary::Core {

void Popup::OnCreate() {
  animator = GetComponent<Engine::Animator>();
}

void Popup::OnStart() {
  Engine::InvokeAll(onOpen);
}

void Popup::Close() {
  if (closed) return;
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

Engine::Routine Popup::DestroyPopup() {
  co_await Engine::Seconds{0.5f};
  Engine::Destroy(&GetObject());
}

} // namespace Tessellary::Core
