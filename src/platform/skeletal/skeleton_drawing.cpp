/*
 * Turns a posed skeleton into draw items in two steps: the first gathers vertices, colours and
 * indices slot by slot, the second moves the positions by a matrix and adds the items to a list.
 * Pieces hold their page weakly in between, so both steps check that it still lives.
 */
#include "platform/skeletal/skeleton_drawing.h"

namespace Skeletal {

std::vector<SlotGeometry> PoseGeometry(const Skeleton& skeleton) {
  std::vector<SlotGeometry> geometry;
  for (const Slot& slot : skeleton.Slots()) {
    const auto& attachment = slot.GetAttachment();
    if (!attachment || !attachment->region) continue;
    if (attachment->region->page.expired()) continue;

    SlotGeometry piece{.slotIndex = slot.Data().index, .page = attachment->region->page, .shader = attachment->shader};
    const auto positions = attachment->WorldVertices(slot);
    const auto& uvs = attachment->Uvs();
    const Engine::Color color = slot.color * attachment->color;
    // Both lists are flat pairs, so i steps by two and stops at the shorter one; eight floats in
    // each give four vertices.
    for (size_t i = 0; i + 1 < positions.size() && i + 1 < uvs.size(); i += 2) {
      piece.vertices.push_back({{positions[i], positions[i + 1], 0}, {uvs[i], uvs[i + 1]}, color});
    }
    if (const auto* mesh = dynamic_cast<const MeshAttachment*>(attachment.get())) {
      piece.indices = mesh->triangles;
    } else {
      // Anything but a mesh is a quad: two triangles sharing corners 0 and 2.
      piece.indices = {0, 1, 2, 2, 3, 0};
    }
    geometry.push_back(std::move(piece));
  }
  return geometry;
}

void DrawGeometry(const std::vector<SlotGeometry>& geometry, const Engine::Mat4& toView,
                  const MaterialOverrides& overrides, Engine::DrawList& list) {
  for (const SlotGeometry& piece : geometry) {
    const auto page = piece.page.lock();
    if (!page) continue;
    Engine::DrawItem item{.texture = page->drawnWith.texture, .material = page->drawnWith.material};
    if (const auto found = overrides.find(piece.slotIndex); found != overrides.end()) item.material = found->second;
    item.vertices = piece.vertices;
    // These vertices are a copy, so the same geometry can be drawn again with another matrix.
    for (Engine::Vertex& vertex : item.vertices) {
      vertex.position = Engine::Vec3(toView * Engine::Vec4(vertex.position, 1));
    }
    item.indices = piece.indices;
    list.Add(std::move(item));
  }
}

} // namespace Skeletal
