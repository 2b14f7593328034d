#include "engine/ui/world_raycaster.h"

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_component.h"

namespace Engine {

void WorldRaycaster::Raycast(Vec2 screen, std::vector<RaycastHit>& hits) const {
  const Camera* camera = GetComponent<Camera>();
  if (!camera || !camera->IsActiveAndEnabled()) return;
  const Vec3 world = camera->ScreenToWorldPoint({screen, 0});
  const View view{.camera = camera};
  int index = 0;
  for (Collider2D* collider : Physics2D::HitsAt({world.x, world.y})) {
    Object& object = collider->GetObject();
    if (!camera->Sees(object.Layer())) continue;
    RaycastHit hit{.object = &object, .index = index++, .worldPosition = Vec3(world.x, world.y, object.Position().z)};
    if (const auto* drawing = object.GetComponent<RenderComponent>()) hit.order = drawing->Order(view);
    hits.push_back(hit);
  }
}

} // namespace Engine
