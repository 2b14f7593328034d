#include "match3/ui/list_shuffle.h"

namespace Tessellary::Core {

Engine::RandomGenerator& ListShuffle::Generator() {
  // Seeded by chance, or repeatably in a seeded run.
  static Engine::RandomGenerator rng;
  return rng;
}

} // namespace Tessellary::Core
