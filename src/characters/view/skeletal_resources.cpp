/*
 * Indexes a skeleton's default skin by body part once, at construction, and keeps one shared table
 * from body type and facing to skeleton file. The index rests on attachment names alone, so how
 * the skin entries are named decides which parts can be found later. The table grows as animations
 * are noted, and a lookup for a key not yet noted throws, so noting has to come first.
 */
#include "characters/view/skeletal_resources.h"

#include "characters/content/object_info.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

SkeletalDataResource::SkeletalDataResource(std::shared_ptr<const Skeletal::SkeletonDataAsset> skeletonDataAsset)
    : SkeletonDataAsset(std::move(skeletonDataAsset)) {
  if (!SkeletonDataAsset) return;
  const auto data = SkeletonDataAsset->GetSkeletonData();
  if (!data || !data->DefaultSkin()) return;

  const int teeth = data->FindSlotIndex("teeth");
  // Set before the loop, so an empty list means a skin without teeth entries, while none means
  // there was no skin to read.
  TeethAttachmentKeys.emplace();
  for (const auto& [key, attachment] : data->DefaultSkin()->Entries()) {
    if (key.slotIndex == teeth) TeethAttachmentKeys->push_back(key);
    const auto part = SlotNameForAttachment(attachment.get());
    if (part && !part->empty()) {
      if (!SlotToAttachmentKeysMapping) SlotToAttachmentKeysMapping.emplace();
      (*SlotToAttachmentKeysMapping)[*part].push_back(key);
    }
  }
}

std::optional<std::string> SkeletalDataResource::SlotNameForAttachment(const Skeletal::Attachment* attachment) {
  if (!attachment || attachment->Name().empty()) return std::nullopt;
  // Searches from the end, so "a_b_hand" yields "hand". A name that ends in "_" yields an empty
  // text, not none, which the constructor skips separately.
  const auto underscore = attachment->Name().rfind('_');
  if (underscore == std::string::npos) return std::nullopt;
  return attachment->Name().substr(underscore + 1);
}

NarrataSkeletalAnimationManager& NarrataSkeletalAnimationManager::Instance() {
  static NarrataSkeletalAnimationManager instance;
  return instance;
}

std::string NarrataSkeletalAnimationManager::KeyForBodyType(const std::string& bodyType, bool isRear) {
  return Engine::Format("{0}_{1}", bodyType, isRear ? "rear" : "front");
}

std::optional<std::string> NarrataSkeletalAnimationManager::SkeletonFilenameForBodyType(const std::string& bodyType,
                                                                                        bool isRear) const {
  if (bodyType.empty()) {
    Engine::Log::Error("Attempting to get skeleton path for nil bodyType.");
    return std::nullopt;
  }
  const auto found = SkeletonForBodyType.find(KeyForBodyType(bodyType, isRear));
  if (found == SkeletonForBodyType.end()) {
    throw Engine::ArgumentError(Engine::Format("No skeleton is noted for {0}", KeyForBodyType(bodyType, isRear)));
  }
  return found->second;
}

void NarrataSkeletalAnimationManager::CheckOrSetSkeletonForBodyType(const std::string& bodyType,
                                                                    const AnimationInfo& animationInfo) {
  const std::string key = KeyForBodyType(bodyType, animationInfo.IsRearAnimation());
  // `emplace` leaves an existing entry alone, so the first file noted for a key stays. Noting the
  // same file again is silent.
  const auto [entry, added] = SkeletonForBodyType.emplace(key, animationInfo.skeletonFilename_36053);
  if (!added && entry->second != animationInfo.skeletonFilename_36053) {
    Engine::Log::Warning(Engine::Format("Animation {0} is for a different skeleton {1} than existing skeleton {2} for "
                                        "bodyType {3}",
                                        animationInfo.identifier, animationInfo.skeletonFilename_36053, entry->second,
                                        key));
  }
}
