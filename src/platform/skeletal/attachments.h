#pragma once

#include "engine/core/math.h"
#include "platform/skeletal/atlas.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Skeletal {

class Bone;
class Slot;

/// Settings that the game keeps on an attachment for the shader that draws it. The runtime only carries them.
class ShaderDescriptor {
public:
  virtual ~ShaderDescriptor() = default;
};

/// What a slot shows. Attachments load without an atlas; the regions that they draw are given to them later.
class Attachment {
public:
  explicit Attachment(std::string name) : name(std::move(name)) {}
  virtual ~Attachment() = default;

  const std::string& Name() const { return name; }

  /// A deep copy, so that regions written into it leave the original alone.
  virtual std::shared_ptr<Attachment> Copy() const = 0;

  /// The positions of its corners in the skeleton's space, as x, y pairs.
  virtual std::vector<float> WorldVertices(const Slot& slot) const = 0;

  /// Texture coordinates, one pair for each vertex of `WorldVertices`.
  virtual const std::vector<float>& Uvs() const = 0;

  /// The region it draws (its renderer object); null until one is set.
  std::shared_ptr<const AtlasRegion> region;
  Engine::Color color = Engine::Colors::white;
  std::shared_ptr<const ShaderDescriptor> shader;

  /// Where the region lies in the untrimmed picture, and how big both are, in pixels.
  float regionOffsetX = 0, regionOffsetY = 0;
  float regionWidth = 0, regionHeight = 0;
  float regionOriginalWidth = 0, regionOriginalHeight = 0;

  /// Sets the region and its geometry, and brings the texture coordinates and corners up to date.
  virtual void SetRegion(std::shared_ptr<const AtlasRegion> newRegion) = 0;

  /// Whether it has a region whose page still lives.
  bool HasRenderingRegion() const;

private:
  std::string name;
};

/// A picture on a rectangle placed relative to its bone.
class RegionAttachment : public Attachment {
public:
  using Attachment::Attachment;

  std::shared_ptr<Attachment> Copy() const override { return std::make_shared<RegionAttachment>(*this); }
  std::vector<float> WorldVertices(const Slot& slot) const override;
  const std::vector<float>& Uvs() const override { return uvs; }
  void SetRegion(std::shared_ptr<const AtlasRegion> newRegion) override;

  /// The four texture coordinates of the region and whether it is rotated; corners in the order bottom left, top
  /// left, top right, bottom right.
  void SetUvs(float u, float v, float u2, float v2, bool rotated);

  /// Places the four corners from the rectangle and the region's trim.
  void UpdateOffset();

  /// The rectangle in its bone's space: centre, turn in degrees, scale and size as drawn untrimmed.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

  const std::array<float, 8>& Offsets() const { return offsets; }

private:
  std::array<float, 8> offsets{};
  std::vector<float> uvs = std::vector<float>(8, 0.0f);
};

/// A picture on triangles whose corners are fixed in its bone's space.
class MeshAttachment : public Attachment {
public:
  using Attachment::Attachment;

  std::shared_ptr<Attachment> Copy() const override { return std::make_shared<MeshAttachment>(*this); }
  std::vector<float> WorldVertices(const Slot& slot) const override;
  const std::vector<float>& Uvs() const override { return uvs; }
  void SetRegion(std::shared_ptr<const AtlasRegion> newRegion) override;

  /// Maps `regionUvs` (0 to 1 over the untrimmed picture, from its bottom left) into the region on its page.
  void UpdateUvs();

  /// Corners in the bone's space as x, y pairs, their places on the untrimmed picture, and triangles.
  std::vector<float> vertices;
  std::vector<float> regionUvs;
  std::vector<uint32_t> triangles;
  float width = 0, height = 0;

  /// The region's texture coordinates and rotation, set from the region.
  float regionU = 0, regionV = 0, regionU2 = 0, regionV2 = 0;
  bool regionRotated = false;

private:
  std::vector<float> uvs;
};

} // namespace Skeletal
