/*
 * Holds one posed figure: bones with local poses and world transforms, and slots that point at
 * their bones and show attachments. Changing a bone's local pose has no effect on world positions
 * until UpdateWorldTransform runs. Attachments are looked up in the figure's own skin first, then
 * in the default skin of the shared data.
 */
#include "platform/skeletal/skeleton.h"

#include <cmath>

namespace Skeletal {

void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

// The local matrix scales first, then turns; the parent's matrix is applied on top. Under an
// unscaled root turned by 90 degrees at (10, 0), a child at x 5, y 0 lands at (10, 5).
void Bone::UpdateWorldTransform() {
  const float radians = glm::radians(rotation);
  const float cosine = std::cos(radians), sine = std::sin(radians);
  const float la = cosine * scaleX, lb = -sine * scaleY, lc = sine * scaleX, ld = cosine * scaleY;
  if (!parent) {
    a = la, b = lb, c = lc, d = ld, worldX = x, worldY = y;
    return;
  }
  const Bone& p = *parent;
  worldX = p.a * x + p.b * y + p.worldX;
  worldY = p.c * x + p.d * y + p.worldY;
  a = p.a * la + p.b * lc;
  b = p.a * lb + p.b * ld;
  c = p.c * la + p.d * lc;
  d = p.c * lb + p.d * ld;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> skeletonData) : data(std::move(skeletonData)) {
  // Bones and slots point at each other, so neither list may move once filled.
  bones.reserve(data->Bones().size());
  for (const BoneData& bone : data->Bones()) {
    // The parent's address is taken while the list is being filled, so a parent must have a lower
    // index than its children.
    bones.emplace_back(bone, bone.parent >= 0 ? &bones[size_t(bone.parent)] : nullptr);
  }
  slots.reserve(data->Slots().size());
  for (const SlotData& slot : data->Slots()) {
    slots.emplace_back(slot, bones[size_t(slot.bone)]);
  }
  for (Slot& slot : slots) {
    slotsByName.emplace(slot.Data().name, &slot);
  }
  // Bones took their setup pose when they were constructed, so only the slots are left. No skin is
  // set yet, so their attachments come from the default skin.
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

Slot* Skeleton::FindSlot(std::string_view name) {
  const auto found = slotsByName.find(std::string(name));
  return found == slotsByName.end() ? nullptr : found->second;
}

// A null skin leaves the slots showing what they did. If a skin has several entries for one slot,
// the last one stays.
void Skeleton::SetSkin(std::shared_ptr<Skin> newSkin) {
  skin = std::move(newSkin);
  if (!skin) return;
  for (const Skin::Entry& entry : skin->Entries()) {
    if (entry.key.slotIndex >= 0 && size_t(entry.key.slotIndex) < slots.size()) {
      slots[size_t(entry.key.slotIndex)].SetAttachment(entry.attachment);
    }
  }
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(int slotIndex, const std::string& name) const {
  if (skin) {
    if (auto attachment = skin->Get(slotIndex, name)) return attachment;
  }
  const auto defaultSkin = data->DefaultSkin();
  return defaultSkin ? defaultSkin->Get(slotIndex, name) : nullptr;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& bone : bones)
    bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& slot : slots) {
    slot.color = slot.Data().color;
    const auto& name = slot.Data().attachmentName;
    slot.SetAttachment(name ? GetAttachment(slot.Data().index, *name) : nullptr);
  }
}

void Skeleton::UpdateWorldTransform() {
  for (Bone& bone : bones)
    bone.UpdateWorldTransform();
}

} // namespace Skeletal
