/*
 * Loads skeleton text by content key and puts off parsing until the data is first asked for; the
 * asset then keeps the outcome, whether data or error text.
 */
#include "platform/skeletal/skeleton_data_asset.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

namespace Skeletal {

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::Load(std::string_view key) {
  auto text = Engine::Resources::LoadText(key);
  return text ? std::make_shared<SkeletonDataAsset>(std::string(key), std::move(*text)) : nullptr;
}

std::shared_ptr<const SkeletonData> SkeletonDataAsset::GetSkeletonData(bool quiet) const {
  if (!data && failure.empty()) {
    try {
      data = SkeletonData::Parse(json, name);
    } catch (const Engine::FormatError& error) {
      // This text stops later calls from parsing again, though each one that is not quiet logs it.
      failure = error.what();
    }
  }
  if (!data && !quiet) Engine::Log::Error(failure);
  return data;
}

} // namespace Skeletal
