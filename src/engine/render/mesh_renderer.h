#pragma once

#include "engine/render/render_component.h"

#include <memory>
#include <vector>

namespace Engine {

/// Geometry in an object's space: corners with texture coordinates and colours, and triangles in sub-meshes.
struct Mesh {
  std::vector<Vertex> vertices;
  /// Each a list of corner indices, three to a triangle.
  std::vector<std::vector<uint32_t>> submeshes;
};

/// Draws a mesh at its object. Sub-mesh i is drawn with `materials[i]`, or with the renderer's own material where
/// the list has none; each material brings its main texture and shader. Characters build their meshes in code.
class MeshRenderer : public RenderComponent {
public:
  static void Describe(Type<MeshRenderer>& type) {
    type.Extends<RenderComponent>().Field("materials", &MeshRenderer::materials);
  }

  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }
  void SetMesh(std::shared_ptr<const Mesh> value) { mesh = std::move(value); }

  /// The materials of the sub-meshes, by index.
  std::vector<std::shared_ptr<const Material>>& Materials() { return materials; }

  void Draw(DrawList& list, const View& view) const override;

private:
  std::shared_ptr<const Mesh> mesh;
  std::vector<std::shared_ptr<const Material>> materials;
};

} // namespace Engine
