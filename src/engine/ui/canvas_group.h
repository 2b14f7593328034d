#pragma once

#include "engine/scene/type.h"

namespace Engine {

/// Settings shared by a piece of UI and everything under it: its opacity, whether its controls take input, and
/// whether it catches taps at all. Each is its own switch: a group at opacity 0 still blocks taps, and one that does
/// not block lets taps through to what lies below it. Groups multiply with the groups above them unless
/// `ignoreParentGroups` is set.
class CanvasGroup : public Component {
public:
  static void Describe(Type<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

/// What the groups above an object, and its own, add up to.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// Walks up from `object` to its canvas, through the enabled groups on the way.
GroupState GroupStateOf(const Object& object);

} // namespace Engine
