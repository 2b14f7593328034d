#include "platform/skeletal/register.h"

#include "platform/skeletal/skeleton_animation.h"

namespace Skeletal {

void RegisterSkeletalTypes() {
  Engine::Types::Register<SkeletonAnimation>();
}

} // namespace Skeletal
