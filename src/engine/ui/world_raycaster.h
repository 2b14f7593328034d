#pragma once

#include "engine/scene/type.h"
#include "engine/ui/events.h"

namespace Engine {

class Camera;

/// Lets the event system reach world objects: on a camera's object, it finds the 2D colliders under a screen point
/// in what that camera shows, ordered like the drawing that the collider's object carries.
class WorldRaycaster : public Component, public Raycaster {
public:
  static void Describe(Type<WorldRaycaster>&) {}

  void Raycast(Vec2 screen, std::vector<RaycastHit>& hits) const override;

protected:
  void OnEnable() override { Raycasters::Add(*this); }
  void OnDisable() override { Raycasters::Remove(*this); }
};

} // namespace Engine
