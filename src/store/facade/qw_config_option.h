#pragma once

#include "engine/core/errors.h"

#include <atomic>
#include <concepts>
#include <optional>
#include <string>
#include <utility>

namespace Quillbrook::Core::Quaywright {

/// The base of the store's options. One count of locks serves them all: while a store exists its options hold, and
/// a new option value, or a read of one that was never set, is refused.
class QWLockableOption {
public:
  /// Taken by each store as it is made, and given back as it is disposed; locks nest.
  static void Lock() { ++_lockCount; }
  static void Unlock() { --_lockCount; }
  static bool Locked() { return _lockCount.load() > 0; }

  /// Throws `Engine::InvalidOperation` while locked.
  static void AssertUnlocked() {
    if (Locked()) throw Engine::InvalidOperation("Config must be set before it's used");
  }

private:
  static inline std::atomic<int> _lockCount = 0;
};

/// One option of the store. `T` is `bool`, `int` or text (`std::optional<std::string>`, where no text leaves the
/// option unset and an empty text sets it). Each assignment makes a new option, and so is refused while locked.
template <class T>
class QWConfigOption : public QWLockableOption {
public:
  QWConfigOption() = default;

  template <class Value>
    requires std::constructible_from<T, Value&&> && (!std::same_as<std::remove_cvref_t<Value>, QWConfigOption>)
  QWConfigOption(Value&& value) { // NOLINT(google-explicit-constructor): `QWConfigs::DebugPort = 9229` reads well.
    AssertUnlocked();
    SetValue(T(std::forward<Value>(value)));
  }

  QWConfigOption(const QWConfigOption&) = default;

  QWConfigOption& operator=(const QWConfigOption& other) {
    AssertUnlocked();
    _value = other._value;
    _isSet = other._isSet;
    return *this;
  }

  /// The value; the type's default (false, 0, no text) while unset, which is refused while locked.
  T Value() const {
    if (!_isSet) {
      AssertUnlocked();
      return T();
    }
    return _value;
  }

  void SetValue(T newValue) {
    AssertUnlocked();
    _value = std::move(newValue);
    if constexpr (requires { _value.has_value(); }) {
      _isSet = _value.has_value();
    } else {
      _isSet = true;
    }
  }

  operator T() const { return Value(); } // NOLINT(google-explicit-constructor)

  bool IsSet() const { return _isSet; }

private:
  T _value{};
  bool _isSet = false;
};

} // namespace Quillbrook::Core::Quaywright
