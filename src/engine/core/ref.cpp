/*
 * Numbers each `Tracked` thing as it is made. The count is raised before use, so serials start at
 * 1 and 0 stays free for "no target".
 */
#include "engine/core/ref.h"

#include "engine/core/errors.h"

namespace Engine {

namespace {

constinit std::atomic<uint64_t> lastSerial = 0;

} // namespace

Tracked::Tracked() : lifetime(std::make_shared<Lifetime>(++lastSerial)) {}

void Detail::ThrowNullReference(bool destroyed) {
  throw NullReference(destroyed ? "A reference was used after its target had been destroyed."
                                : "A reference was used that had not been set.");
}

} // namespace Engine
