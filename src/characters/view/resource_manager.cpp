/*
 * Builds the paths of character files and loads a body type's skeleton on first request, then
 * answers later requests from a field of the shared instance.
 */
#include "characters/view/resource_manager.h"

#include "characters/view/skeletal_configuration.h"
#include "engine/assets/addressed.h"

ResourceManager& ResourceManager::Instance() {
  static ResourceManager instance;
  return instance;
}

std::string ResourceManager::AssetAddressForSkeletalAssetFile(std::string_view fileName) {
  return NarrataUtils::JoinPath(SkeletalConfiguration::SkeletalCharacterAssetsDirectory(), fileName);
}

Engine::Task<std::shared_ptr<const Skeletal::SkeletonDataAsset>>
ResourceManager::GetSkeletonDataAsset(std::string bodyType) {
  // Points at a field of this object and is written after the wait below, so the object must
  // outlive the load.
  std::shared_ptr<const Skeletal::SkeletonDataAsset>* cache = nullptr;
  if (bodyType == "4fGeneric") cache = &female;
  if (bodyType == "4mGeneric") cache = &male;
  if (!cache) co_return nullptr;
  if (*cache) co_return *cache;
  // The skeletons are kept for the whole run, so the load is never released.
  auto loaded = co_await Engine::Addressed::LoadAsset<Skeletal::SkeletonDataAsset>(bodyType).GetTask();
  *cache = loaded;
  co_return loaded;
}
