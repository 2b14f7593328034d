#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The names of an `enum class`, read from the compiler. Only enumerators from -1 to 46 are seen.

namespace Engine {

namespace Detail {

inline constexpr int firstEnumerator = -1;
inline constexpr int enumeratorCount = 48;

template <auto Value>
constexpr std::string_view EnumeratorName() {
  // Ends in "[Value = Space::Colour::Blue]", or in "[Value = (Space::Colour)7]" for a value without a name.
  std::string_view text = __PRETTY_FUNCTION__;
  text.remove_suffix(1);
  const size_t last = text.find_last_of(":)");
  return text[last] == ':' ? text.substr(last + 1) : std::string_view();
}

template <class E>
inline constexpr auto enumeratorNames = []<int... Index>(std::integer_sequence<int, Index...>) {
  return std::array{EnumeratorName<static_cast<E>(firstEnumerator + Index)>()...};
}(std::make_integer_sequence<int, enumeratorCount>());

} // namespace Detail

template <class E>
concept Enumeration = std::is_enum_v<E>;

/// The enumerator's name, or its number if it has none.
template <Enumeration E>
std::string EnumName(E value) {
  const auto number = static_cast<long long>(value);
  const auto index = number - Detail::firstEnumerator;
  const bool named = index >= 0 && index < Detail::enumeratorCount && !Detail::enumeratorNames<E>[index].empty();
  return named ? std::string(Detail::enumeratorNames<E>[index]) : std::to_string(number);
}

/// The enumerator of exactly this name.
template <Enumeration E>
std::optional<E> ParseEnum(std::string_view name) {
  for (int index = 0; index < Detail::enumeratorCount && !name.empty(); ++index) {
    if (Detail::enumeratorNames<E>[index] == name) return static_cast<E>(Detail::firstEnumerator + index);
  }
  return std::nullopt;
}

/// Every enumerator, in ascending order.
template <Enumeration E>
std::vector<E> EnumValues() {
  std::vector<E> values;
  for (int index = 0; index < Detail::enumeratorCount; ++index) {
    if (!Detail::enumeratorNames<E>[index].empty()) values.push_back(static_cast<E>(Detail::firstEnumerator + index));
  }
  return values;
}

} // namespace Engine
