#pragma once

#include "engine/core/text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Runtime {

/// The base of the SDK's string-valued enumerations. Each derived type `T` declares its constants and lists them in
/// `static const std::vector<T>& Values()`. Values compare and hash ignoring case; a text that no constant has is
/// kept as it came rather than refused, since a newer server may send it.
template <class T>
class ConstantClass {
public:
  explicit ConstantClass(std::string value) : value(std::move(value)) {}

  const std::string& Value() const { return value; }

  /// The declared constant of that text, ignoring case, or a new constant that carries the text.
  static T FindValue(std::string_view text) {
    for (const T& constant : T::Values()) {
      if (Engine::Text::EqualsIgnoreCase(constant.value, text)) return constant;
    }
    return T(std::string(text));
  }

  /// The declared spelling of this value, or the value itself when it is not declared.
  T Intern() const { return FindValue(value); }
  std::string ToString() const { return Intern().value; }

  bool Equals(std::string_view text) const { return Engine::Text::EqualsIgnoreCase(value, text); }

  friend bool operator==(const T& a, const T& b) { return a.Equals(b.value); }
  friend bool operator==(const T& a, std::string_view b) { return a.Equals(b); }

  struct Hash {
    size_t operator()(const T& constant) const {
      return std::hash<std::string>()(Engine::Text::ToLower(constant.value));
    }
  };

private:
  std::string value;
};

/// An absent constant equals no text.
template <class T>
bool operator==(const std::optional<T>& constant, std::string_view text)
  requires std::is_base_of_v<ConstantClass<T>, T>
{
  return constant && constant->Equals(text);
}

} // namespace Orvel::Runtime
