/*
 * Works out where an attachment's corners lie and which part of the atlas page each one shows.
 * SetRegion copies the region's coordinates and trim into the attachment, then derives texture
 * coordinates from them, and for a rectangle its corners too. WorldVertices later carries the
 * corners through the slot's bone, whose world transform must be up to date by then.
 */
#include "platform/skeletal/attachments.h"

#include "platform/skeletal/skeleton.h"

#include <cmath>

namespace Skeletal {

namespace {

void TakeGeometry(Attachment& attachment, const AtlasRegion& region) {
  attachment.regionOffsetX = region.offsetX;
  attachment.regionOffsetY = region.offsetY;
  attachment.regionWidth = float(region.width);
  attachment.regionHeight = float(region.height);
  attachment.regionOriginalWidth = float(region.originalWidth);
  attachment.regionOriginalHeight = float(region.originalHeight);
}

} // namespace

bool Attachment::HasRenderingRegion() const {
  return region && !region->page.expired();
}

// A null region leaves the old texture coordinates and corners in place. Otherwise the trim has to
// be copied before UpdateOffset, which reads it.
void RegionAttachment::SetRegion(std::shared_ptr<const AtlasRegion> newRegion) {
  region = std::move(newRegion);
  if (!region) return;
  SetUvs(region->u, region->v, region->u2, region->v2, region->rotated);
  TakeGeometry(*this, *region);
  UpdateOffset();
}

void RegionAttachment::SetUvs(float u, float v, float u2, float v2, bool rotated) {
  // A rotated picture lies turned a quarter clockwise: its bottom left corner is at the page's top left.
  if (rotated) {
    uvs = {u, v2, u2, v2, u2, v, u, v};
  } else {
    uvs = {u, v, u, v2, u2, v2, u2, v};
  }
}

void RegionAttachment::UpdateOffset() {
  // The trimmed picture keeps its place within the untrimmed rectangle, which the attachment's size describes.
  const float pictureScaleX = regionOriginalWidth > 0 ? width / regionOriginalWidth * scaleX : scaleX;
  const float pictureScaleY = regionOriginalHeight > 0 ? height / regionOriginalHeight * scaleY : scaleY;
  // The rectangle is centred on its own origin. At scale 1, a 34 wide picture trimmed to 30 with
  // offset 2 runs from -17 + 2 = -15 to 15. If the untrimmed size is 0, the plain scale is used,
  // which avoids a division by zero.
  const float left = -width / 2 * scaleX + regionOffsetX * pictureScaleX;
  const float bottom = -height / 2 * scaleY + regionOffsetY * pictureScaleY;
  const float right = left + regionWidth * pictureScaleX;
  const float top = bottom + regionHeight * pictureScaleY;

  const float radians = glm::radians(rotation);
  const float cosine = std::cos(radians), sine = std::sin(radians);
  const auto place = [&](int corner, float cornerX, float cornerY) {
    // Scale is already in the corner, so the turn comes second and the move to x, y last.
    offsets[corner * 2] = cornerX * cosine - cornerY * sine + x;
    offsets[corner * 2 + 1] = cornerX * sine + cornerY * cosine + y;
  };
  place(0, left, bottom);
  place(1, left, top);
  place(2, right, top);
  place(3, right, bottom);
}

std::vector<float> RegionAttachment::WorldVertices(const Slot& slot) const {
  std::vector<float> world(8);
  const Bone& bone = slot.GetBone();
  for (size_t corner = 0; corner < 4; ++corner) {
    const auto point = bone.LocalToWorld({offsets[corner * 2], offsets[corner * 2 + 1]});
    world[corner * 2] = point.x;
    world[corner * 2 + 1] = point.y;
  }
  return world;
}

// The same contract as for a rectangle, except that the vertices stay as they are: only the
// texture coordinates depend on the region.
void MeshAttachment::SetRegion(std::shared_ptr<const AtlasRegion> newRegion) {
  region = std::move(newRegion);
  if (!region) return;
  regionU = region->u;
  regionV = region->v;
  regionU2 = region->u2;
  regionV2 = region->v2;
  regionRotated = region->rotated;
  TakeGeometry(*this, *region);
  UpdateUvs();
}

void MeshAttachment::UpdateUvs() {
  uvs.resize(regionUvs.size());
  const float originalWidth = regionOriginalWidth > 0 ? regionOriginalWidth : 1;
  const float originalHeight = regionOriginalHeight > 0 ? regionOriginalHeight : 1;
  const float trimmedWidth = regionWidth > 0 ? regionWidth : originalWidth;
  const float trimmedHeight = regionHeight > 0 ? regionHeight : originalHeight;
  for (size_t i = 0; i + 1 < regionUvs.size(); i += 2) {
    // From the untrimmed picture to the part of it that the atlas kept.
    const float s = (regionUvs[i] * originalWidth - regionOffsetX) / trimmedWidth;
    // With 34 pixels trimmed to 30 at offset 2, a coordinate of 0.5 becomes (17 - 2) / 30 = 0.5 of
    // the region.
    const float t = (regionUvs[i + 1] * originalHeight - regionOffsetY) / trimmedHeight;
    if (regionRotated) {
      // On a rotated region the picture's height runs along u and its width down from the top v,
      // which matches the corner order in RegionAttachment::SetUvs.
      uvs[i] = regionU + t * (regionU2 - regionU);
      uvs[i + 1] = regionV2 - s * (regionV2 - regionV);
    } else {
      uvs[i] = regionU + s * (regionU2 - regionU);
      uvs[i + 1] = regionV + t * (regionV2 - regionV);
    }
  }
}

std::vector<float> MeshAttachment::WorldVertices(const Slot& slot) const {
  std::vector<float> world(vertices.size());
  const Bone& bone = slot.GetBone();
  for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
    const auto point = bone.LocalToWorld({vertices[i], vertices[i + 1]});
    world[i] = point.x;
    world[i + 1] = point.y;
  }
  return world;
}

} // namespace Skeletal
