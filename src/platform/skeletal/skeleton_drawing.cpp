#include "platform/skeletal/skeleton_drawing.h"

namespace Skeletal {

std::vector<SlotGeometry> PoseGeometry(const Skeleton& skeleton) {
  std::vector<SlotGeometry> geometry;
  for (const Slot& slot : skeleton.Slots()) {
    const auto& attachment = slot.GetAttachment();
    if (!attachment || !attachment->region) continue;
    auto page = attachment->region->page.lock();
    if (!page) continue;

    SlotGeometry piece{.slotIndex = slot.Data().index, .page = std::move(page), .shader = attachment->shader};
    const auto positions = attachment->WorldVertices(slot);
    const auto& uvs = attachment->Uvs();
    const Engine::Color color = slot.color * attachment->color;
    for (size_t i = 0; i + 1 < positions.size() && i + 1 < uvs.size(); i += 2) {
      piece.vertices.push_back({{positions[i], positions[i + 1], 0}, {uvs[i], uvs[i + 1]}, color});
    }
    if (const auto* mesh = dynamic_cast<const MeshAttachment*>(attachment.get())) {
      piece.indices = mesh->triangles;
    } else {
      piece.indices = {0, 1, 2, 2, 3, 0};
    }
    geometry.push_back(std::move(piece));
  }
  return geometry;
}

void DrawSkeleton(const Skeleton& skeleton, const Engine::Mat4& toView, const MaterialOverrides& overrides,
                  Engine::DrawList& list) {
  for (SlotGeometry& piece : PoseGeometry(skeleton)) {
    Engine::DrawItem item{.texture = piece.page->drawnWith.texture, .material = piece.page->drawnWith.material};
    if (const auto found = overrides.find(piece.slotIndex); found != overrides.end()) item.material = found->second;
    for (Engine::Vertex& vertex : piece.vertices) {
      vertex.position = Engine::Vec3(toView * Engine::Vec4(vertex.position, 1));
    }
    item.vertices = std::move(piece.vertices);
    item.indices = std::move(piece.indices);
    list.Add(std::move(item));
  }
}

} // namespace Skeletal
