#pragma once

#include "engine/core/format.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Helpers for UTF-8 text. Case and white space are ASCII's; nothing here depends on the locale.
namespace Engine::Text {

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

/// Replaces every occurrence of `from`.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

/// The pieces between separators, empty ones included.
std::vector<std::string> Split(std::string_view text, char separator);

/// The items, each written as `Format` would.
template <class Range>
std::string Join(const Range& items, std::string_view separator) {
  std::string text;
  std::string_view gap;
  for (const auto& item : items) {
    text.append(std::exchange(gap, separator)).append(Format("{0}", item));
  }
  return text;
}

/// The number that the whole text spells, give or take white space and a plus sign; nothing if it does not fit a `T`.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// The text's code points. A malformed sequence becomes U+FFFD.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);

/// Orders texts without regard to case, for use as a map's comparison.
struct LessIgnoreCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

} // namespace Engine::Text
