#pragma once

#include "platform/skeletal/atlas.h"
#include "platform/skeletal/skeleton_data_asset.h"
#include "platform/skeletal/skin.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnimationInfo;

/// Something a figure is made of, by key.
class Resource {
public:
  virtual ~Resource() = default;

  std::string ResourceKey;
};

class ResourceRequirement {};

/// The skeleton of a body type, and where each body part is in its default skin: the skin keys of the attachments
/// whose names end in "_" and the part's name, and those of the slot "teeth".
class SkeletalDataResource : public Resource {
public:
  /// Works out both mappings; with no asset, or no skin, they stay none.
  explicit SkeletalDataResource(std::shared_ptr<const Skeletal::SkeletonDataAsset> skeletonDataAsset);

  /// The text after the name's last "_"; none without a name or a "_".
  static std::optional<std::string> SlotNameForAttachment(const Skeletal::Attachment* attachment);

  std::shared_ptr<const Skeletal::SkeletonDataAsset> SkeletonDataAsset;
  std::optional<std::map<std::string, std::vector<Skeletal::SkinKey>>> SlotToAttachmentKeysMapping;
  std::optional<std::vector<Skeletal::SkinKey>> TeethAttachmentKeys;
};

/// One runtime atlas of a figure, under its file name without extension.
class SkeletalAtlasResource : public Resource {
public:
  SkeletalAtlasResource(std::shared_ptr<Skeletal::Atlas> atlas, bool isRetina, std::string name)
      : Atlas(std::move(atlas)), IsRetina(isRetina), Name(std::move(name)) {}

  const std::shared_ptr<Skeletal::Atlas> Atlas;
  /// Its regions carry the high-resolution names.
  const bool IsRetina;
  const std::string Name;
};

/// The skeleton file of each body type, front and rear, as the animations name them.
class NarrataSkeletalAnimationManager {
public:
  static NarrataSkeletalAnimationManager& Instance();

  /// "bodyType_front" or "bodyType_rear".
  static std::string KeyForBodyType(const std::string& bodyType, bool isRear);

  /// None, with an error, for an empty body type; `Engine::ArgumentError` for one without a skeleton yet.
  std::optional<std::string> SkeletonFilenameForBodyType(const std::string& bodyType, bool isRear) const;

  /// Notes the animation's skeleton for its body type, unless another is noted already, which is a warning.
  void CheckOrSetSkeletonForBodyType(const std::string& bodyType, const AnimationInfo& animationInfo);

  std::map<std::string, std::string> SkeletonForBodyType;
};
