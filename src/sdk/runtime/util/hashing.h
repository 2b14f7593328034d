#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace Orvel::Runtime::Hashing {

/// h = (h * 33) ^ code for each code, from 0, in 32-bit arithmetic.
inline int32_t CombineHashes(std::initializer_list<int32_t> codes) {
  uint32_t hash = 0;
  for (const int32_t code : codes)
    hash = (hash * 33u) ^ uint32_t(code);
  return int32_t(hash);
}

template <class T>
int32_t HashOf(const T& value) {
  if constexpr (std::is_integral_v<T>) {
    return int32_t(value);
  } else {
    return int32_t(std::hash<T>()(value));
  }
}

template <class T>
int32_t HashOf(const std::optional<T>& value) {
  return value ? HashOf(*value) : 0;
}

/// One hash of all the values; an absent value counts as 0.
template <class... Values>
int32_t Hash(const Values&... values) {
  return CombineHashes({HashOf(values)...});
}

} // namespace Orvel::Runtime::Hashing
