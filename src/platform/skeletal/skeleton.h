#pragma once

#include "engine/core/math.h"
#include "platform/skeletal/skeleton_data.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Skeletal {

/// A bone's current pose and its place in the skeleton's space.
class Bone {
public:
  Bone(const BoneData& data, Bone* parent) : data(&data), parent(parent) { SetToSetupPose(); }

  const BoneData& Data() const { return *data; }
  Bone* Parent() const { return parent; }

  void SetToSetupPose();

  /// From the parent's world transform, which must be up to date.
  void UpdateWorldTransform();

  /// A point in the bone's space, in the skeleton's.
  Engine::Vec2 LocalToWorld(Engine::Vec2 local) const {
    return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
  }

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

  /// The world transform: the 2 x 2 matrix (a b / c d) and the translation.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

private:
  const BoneData* data;
  Bone* parent;
};

/// What one slot shows now.
class Slot {
public:
  Slot(const SlotData& data, Bone& bone) : color(data.color), data(&data), bone(&bone) {}

  const SlotData& Data() const { return *data; }
  Bone& GetBone() const { return *bone; }

  /// Null when the slot shows nothing.
  const std::shared_ptr<Attachment>& GetAttachment() const { return attachment; }
  void SetAttachment(std::shared_ptr<Attachment> value) { attachment = std::move(value); }

  Engine::Color color;

private:
  const SlotData* data;
  Bone* bone;
  std::shared_ptr<Attachment> attachment;
};

/// One posed figure of a skeleton.
class Skeleton {
public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;

  const std::shared_ptr<const SkeletonData>& Data() const { return data; }

  std::vector<Bone>& Bones() { return bones; }
  const std::vector<Bone>& Bones() const { return bones; }
  /// In the data's order, which is also the drawing order.
  std::vector<Slot>& Slots() { return slots; }
  const std::vector<Slot>& Slots() const { return slots; }

  /// Null when there is none.
  Slot* FindSlot(std::string_view name);
  int FindSlotIndex(std::string_view name) const { return data->FindSlotIndex(name); }
  const std::unordered_map<std::string, Slot*>& SlotsByName() const { return slotsByName; }

  /// The skin that the skeleton owns; null until one is set.
  const std::shared_ptr<Skin>& GetSkin() const { return skin; }

  /// Makes the skin the skeleton's own, and puts each of its attachments into the slot of its slot index.
  void SetSkin(std::shared_ptr<Skin> newSkin);

  /// The attachment under the key in the skeleton's skin, else in the default skin; null if neither has it.
  std::shared_ptr<Attachment> GetAttachment(int slotIndex, const std::string& name) const;

  void SetToSetupPose();
  void SetBonesToSetupPose();
  /// Each slot takes its setup colour and shows its setup attachment, if it has one.
  void SetSlotsToSetupPose();

  /// Bones in order, each after its parent.
  void UpdateWorldTransform();

private:
  std::shared_ptr<const SkeletonData> data;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::unordered_map<std::string, Slot*> slotsByName;
  std::shared_ptr<Skin> skin;
};

} // namespace Skeletal
