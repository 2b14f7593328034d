/*
 * Combines the enabled groups from an object upward into one state: opacities multiply, and a
 * single false switches a flag off.
 */
#include "engine/ui/canvas_group.h"

#include "engine/ui/canvas.h"

namespace Engine {

GroupState GroupStateOf(const Object& object) {
  GroupState state;
  for (const Object* each = &object; each; each = each->Parent()) {
    const auto* group = each->GetComponent<CanvasGroup>();
    if (group && group->IsEnabled()) {
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      if (group->ignoreParentGroups) break;
    }
    // Tested after the canvas's own group is counted, so that group still applies.
    if (const auto* canvas = each->GetComponent<Canvas>(); canvas && Canvas::Of(*each) == canvas) break;
  }
  return state;
}

} // namespace Engine
