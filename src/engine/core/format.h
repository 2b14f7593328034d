#pragma once

#include "engine/core/enum_names.h"
#include "engine/core/errors.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

namespace Detail {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class T>
decltype(auto) Shown(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return std::string_view(value ? "True" : "False");
  } else if constexpr (std::is_enum_v<T>) {
    return EnumName(value);
  } else if constexpr (isOptional<T>) {
    return value ? fmt::format("{0}", Shown(*value)) : std::string();
  } else if constexpr (std::is_same_v<T, std::exception_ptr>) {
    return DescribeError(value);
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    return value.string();
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else if constexpr (requires { value->ToString(); }) {
    return value ? std::string(value->ToString()) : std::string("null");
  } else {
    return (value);
  }
}

} // namespace Detail

/// A pattern that is checked against its arguments when compiling. Wrap one that is data in `fmt::runtime`.
template <class... Args>
using Pattern = fmt::format_string<decltype(Detail::Shown(std::declval<const Args&>()))...>;

/// Fills in "{0}", "{1:.2f}" and so on. Flags read "True" and "False", floats take their shortest form, enumerators
/// their name, an absent value is empty, and whatever has a `ToString`, or points at something that has, uses that.
template <class... Args>
std::string Format(Pattern<Args...> pattern, const Args&... args) {
  return fmt::format(pattern, Detail::Shown(args)...);
}

} // namespace Engine
