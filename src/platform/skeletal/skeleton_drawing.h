#pragma once

#include "engine/render/drawing.h"
#include "platform/skeletal/skeleton.h"

#include <map>
#include <memory>
#include <vector>

namespace Skeletal {

/// What one slot draws: its attachment's corners in the skeleton's space, with their texture coordinates and the
/// slot's colour times the attachment's, and the page and shader settings that they are drawn with. The page is not
/// kept alive: once its atlas is destroyed, the slot draws nothing.
struct SlotGeometry {
  int slotIndex = 0;
  std::vector<Engine::Vertex> vertices;
  std::vector<uint32_t> indices;
  std::weak_ptr<const AtlasPage> page;
  std::shared_ptr<const ShaderDescriptor> shader;
};

/// The slots that show an attachment with a living region, in drawing order. Bones' world transforms must be up to
/// date.
std::vector<SlotGeometry> PoseGeometry(const Skeleton& skeleton);

/// Materials that replace a page's own for single slots, by slot index.
using MaterialOverrides = std::map<int, std::shared_ptr<const Engine::Material>>;

/// One item for each slot whose page still lives, its positions carried by `toView`.
void DrawGeometry(const std::vector<SlotGeometry>& geometry, const Engine::Mat4& toView,
                  const MaterialOverrides& overrides, Engine::DrawList& list);

/// `DrawGeometry` of the skeleton's pose.
inline void DrawSkeleton(const Skeleton& skeleton, const Engine::Mat4& toView, const MaterialOverrides& overrides,
                         Engine::DrawList& list) {
  DrawGeometry(PoseGeometry(skeleton), toView, overrides, list);
}

} // namespace Skeletal
