/*
 * Makes the skeletal component known to the engine's type registry and adds a loader that turns an
 * address into a skeleton asset.
 */
#include "platform/skeletal/register.h"

#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "platform/skeletal/skeleton_animation.h"

namespace Skeletal {

void RegisterSkeletalTypes() {
  Engine::Types::Register<SkeletonAnimation>();
  // A skeleton is addressed by its JSON file.
  Engine::Addressed::AddLoader<SkeletonDataAsset>(
      [](const Engine::Addressed::Location& location) -> std::shared_ptr<const SkeletonDataAsset> {
        auto text = Engine::Resources::LoadText(location.key);
        if (!text) return nullptr;
        // The asset is named after the file without its extension, and takes over the loaded text.
        return std::make_shared<const SkeletonDataAsset>(location.file.stem().string(), std::move(*text));
      });
}

} // namespace Skeletal
