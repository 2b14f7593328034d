#pragma once

namespace Skeletal {

/// Registers the skeletal runtime's component types, and how a skeleton is loaded by address.
void RegisterSkeletalTypes();

} // namespace Skeletal
