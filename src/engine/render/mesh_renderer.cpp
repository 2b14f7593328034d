/*
 * Moves a mesh's corners into the world once, then adds a separate draw item for each sub-mesh
 * that has at least one triangle.
 */
#include "engine/render/mesh_renderer.h"

namespace Engine {

void MeshRenderer::Draw(DrawList& list, const View&) const {
  if (!mesh || mesh->vertices.empty()) return;
  const Mat4& toWorld = GetObject().WorldMatrix();
  std::vector<Vertex> world = mesh->vertices;
  for (Vertex& corner : world)
    corner.position = Vec3(toWorld * Vec4(corner.position, 1));
  for (size_t index = 0; index < mesh->submeshes.size(); ++index) {
    const auto& triangles = mesh->submeshes[index];
    if (triangles.size() < 3) continue;
    DrawItem item = index < materials.size() && materials[index] ? StartItem(materials[index]) : StartItem();
    // Copied whole, because a sub-mesh's indices count through all of the mesh's corners.
    item.vertices = world;
    item.indices = triangles;
    list.Add(std::move(item));
  }
}

} // namespace Engine
