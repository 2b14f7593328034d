#pragma once

#include "engine/core/random.h"

#include <utility>
#include <vector>

namespace Tessellary::Core {

/// A uniform shuffle in place, from one generator shared by every shuffle.
namespace ListShuffle {

Engine::RandomGenerator& Generator();

template <class T>
void Shuffle(std::vector<T>& list) {
  for (size_t n = list.size(); n > 1;) {
    const auto k = static_cast<size_t>(Generator().Range(0, static_cast<int>(n)));
    --n;
    std::swap(list[k], list[n]);
  }
}

} // namespace ListShuffle

} // namespace Tessellary::Core
