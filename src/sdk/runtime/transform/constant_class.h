#pragma once

#include "engine/core/text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// The operating systems that the services tell apart; each service's model names its own `Os` type over it.
template <class T>
class OsConstants : public ConstantClass<T> {
public:
  using ConstantClass<T>::ConstantClass;

  static const T Android, Ios, Mac, Other, Engine, Windows;

  static const std::vector<T>& Values() {
    static const std::vector<T> values = {Android, Ios, Mac, Other, Engine, Windows};
    return values;
  }
};

template <class T>
const T OsConstants<T>::Android{"android"};
template <class T>
const T OsConstants<T>::Ios{"ios"};
template <class T>
const T OsConstants<T>::Mac{"mac"};
template <class T>
const T OsConstants<T>::Other{"other"};
template <class T>
const T OsConstants<T>::Engine{"engine"};
template <class T>
const T OsConstants<T>::Windows{"windows"};

/// An absent constant equals no text.
template <class T>
bool operator==(const std::optional<T>& constant, std::string_view text)
  requires std::is_base_of_v<ConstantClass<T>, T>
{
  return constant && constant->Equals(text);
}

} // namespace Orvel::Runtime
