/*
 * Reads memory figures from sysconf, the allocator's statistics and /proc/self/statm.
 */
#include "debug/overlays/memory_figures.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

MemoryFigures MemoryFigures::Now() {
  MemoryFigures figures;
  const int64_t page = sysconf(_SC_PAGESIZE);
  const int64_t pages = sysconf(_SC_PHYS_PAGES);
  figures.systemMegabytes = page > 0 && pages > 0 ? page * pages / (1024 * 1024) : 0;
  figures.graphicsMegabytes = figures.systemMegabytes;
  const struct mallinfo2 info = mallinfo2();
  // Blocks that the allocator maps on their own are counted in hblkhd alone, so it is added to
  // both figures.
  figures.allocatedBytes = static_cast<int64_t>(info.uordblks + info.hblkhd);
  figures.heapBytes = static_cast<int64_t>(info.arena + info.hblkhd);
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  // The file counts pages: 5000 resident pages of 4096 bytes make 20480000 bytes. A failed read
  // leaves zero.
  if (statm >> size >> resident) figures.residentBytes = resident * page;
  return figures;
}

void MemoryFigures::ReleaseFree() {
  malloc_trim(0);
}
