#pragma once

#include "engine/async/task.h"
#include "platform/skeletal/skeleton_data_asset.h"

#include <memory>
#include <string>
#include <string_view>

/// Where character files are addressed, and the skeleton of each body type, loaded once and kept for the run.
class ResourceManager {
public:
  static ResourceManager& Instance();

  /// The character assets directory and the file name, joined as a path.
  static std::string AssetAddressForSkeletalAssetFile(std::string_view fileName);

  /// The skeleton of "4fGeneric" or "4mGeneric"; null for any other body type. A failed load fails the task and
  /// leaves the cache as it was.
  Engine::Task<std::shared_ptr<const Skeletal::SkeletonDataAsset>> GetSkeletonDataAsset(std::string bodyType);

  std::shared_ptr<const Skeletal::SkeletonDataAsset> female;
  std::shared_ptr<const Skeletal::SkeletonDataAsset> male;
};
