#pragma once

#include "engine/core/math.h"
#include "platform/skeletal/animation.h"
#include "platform/skeletal/skin.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Skeletal {

/// A bone's setup pose, relative to its parent. Angles are in degrees, counter-clockwise.
struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

/// A slot's setup pose: the bone it rides on, its colour and the attachment it shows.
struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  Engine::Color color = Engine::Colors::white;
  std::optional<std::string> attachmentName;
};

/// A skeleton as loaded, shared by every figure of its kind. Slots are listed in drawing order, back to front; the
/// first skin is the default skin.
///
/// The JSON form:
///
///     { "bones": [ { "name": "root" }, { "name": "hip", "parent": "root", "x": 0, "y": 90, "rotation": 0,
///                    "scaleX": 1, "scaleY": 1, "length": 30 } ],
///       "slots": [ { "name": "head", "bone": "head", "color": "#FFFFFFFF", "attachment": "body_head" } ],
///       "skins": [ { "name": "default", "attachments": { "head": {
///                    "body_head": { "type": "region", "x": 0, "y": 40, "rotation": 0, "scaleX": 1, "scaleY": 1,
///                                   "width": 120, "height": 140 },
///                    "body_hair": { "type": "mesh", "width": 100, "height": 100, "vertices": [ x, y, ... ],
///                                   "uvs": [ u, v, ... ], "triangles": [ 0, 1, 2, ... ] } } } } ],
///       "animations": { "a_idle": { "bones": { "hip": {
///                    "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 5, "curve": "smooth" } ],
///                    "translate": [ { "time": 0, "x": 0, "y": 0 } ], "scale": [ { "time": 0, "x": 1, "y": 1 } ] } } }
///                    } }
///
/// Bones come after their parents. Animated values are added to the setup pose (angles, positions) or multiply it
/// (scales); a key's curve shapes the way from the key before it.
class SkeletonData {
public:
  /// Throws `Engine::FormatError` naming the skeleton and the place.
  static std::shared_ptr<const SkeletonData> Parse(std::string_view json, std::string name);

  /// The skeleton of a content key ("<key>.json"); null if there is none.
  static std::shared_ptr<const SkeletonData> Load(std::string_view key);

  const std::string& Name() const { return name; }
  const std::vector<BoneData>& Bones() const { return bones; }
  const std::vector<SlotData>& Slots() const { return slots; }
  const std::vector<std::shared_ptr<Skin>>& Skins() const { return skins; }
  const std::vector<Animation>& Animations() const { return animations; }

  /// The first skin, or null when there is none.
  std::shared_ptr<Skin> DefaultSkin() const { return skins.empty() ? nullptr : skins.front(); }

  /// -1 when there is no such slot or bone.
  int FindSlotIndex(std::string_view slotName) const;
  int FindBoneIndex(std::string_view boneName) const;

  /// Null when there is none; quietly.
  const Animation* FindAnimation(std::string_view animationName) const;

private:
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::shared_ptr<Skin>> skins;
  std::vector<Animation> animations;
};

} // namespace Skeletal
