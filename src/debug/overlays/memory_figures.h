#pragma once

#include <cstdint>

/// The memory figures of the running process and the machine, as the diagnostic displays print them.
struct MemoryFigures {
  /// Megabytes of memory that drawing may use: the machine's, as the software renderer draws from it.
  int64_t graphicsMegabytes = 0;
  /// Megabytes of the machine's memory.
  int64_t systemMegabytes = 0;
  /// Bytes that the allocator has handed out and not taken back.
  int64_t allocatedBytes = 0;
  /// Bytes that the allocator holds from the system, in use or not.
  int64_t heapBytes = 0;
  /// Bytes of the process that are resident in memory.
  int64_t residentBytes = 0;

  static MemoryFigures Now();
  /// Gives the memory that the allocator holds free back to the system.
  static void ReleaseFree();
};
