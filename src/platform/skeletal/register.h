#pragma once

namespace Skeletal {

/// Registers the skeletal runtime's component types.
void RegisterSkeletalTypes();

} // namespace Skeletal
