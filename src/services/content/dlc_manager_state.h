#pragma once

#include <string>

namespace Quillbrook::DLC {

/// What the manager has done so far, as flags.
enum class DLCManagerState { None = 0, Configured = 1, Initialized = 2, UpdatesAvailable = 4, UpToDate = 8 };

constexpr DLCManagerState operator|(DLCManagerState a, DLCManagerState b) {
  return static_cast<DLCManagerState>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr DLCManagerState operator&(DLCManagerState a, DLCManagerState b) {
  return static_cast<DLCManagerState>(static_cast<int>(a) & static_cast<int>(b));
}

constexpr DLCManagerState operator~(DLCManagerState a) {
  return static_cast<DLCManagerState>(~static_cast<int>(a) & 15);
}

constexpr bool HasFlag(DLCManagerState state, DLCManagerState flag) {
  return (static_cast<int>(state) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// The flags that are set, in their order, as "Configured, Initialized"; "None" when there is none.
std::string ToString(DLCManagerState state);

} // namespace Quillbrook::DLC
