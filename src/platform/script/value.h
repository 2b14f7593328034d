#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Script {

/// A value of the script engine: a number, a text, an object, a function. Values belong to the thread of the
/// `Runtime` that made them and are used and released there only; copies share the value.
class Value {
public:
  Value() = default;
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(Value other) noexcept;
  ~Value();

  /// False for a default-constructed value, on which nothing else may be called.
  explicit operator bool() const { return handle != nullptr; }

  bool IsUndefined() const;
  bool IsNull() const;
  /// Undefined or null: what the scripts write for "nothing".
  bool IsNothing() const { return IsUndefined() || IsNull(); }
  bool IsString() const;
  bool IsNumber() const;
  bool IsObject() const;
  bool IsFunction() const;

  /// The value as the scripts' `String(value)` would write it.
  std::string ToString() const;
  double ToNumber() const;
  bool ToBoolean() const;

  /// Nothing for undefined and null, a text as it stands, anything else as compact JSON.
  std::optional<std::string> ToText() const;

  /// The value as compact JSON; nothing for what JSON cannot hold (undefined, functions).
  std::optional<std::string> ToJson() const;

  /// A member of an object; undefined when it has none.
  Value Get(std::string_view name) const;
  void Set(std::string_view name, const Value& member) const;

  /// Calls a function. Throws `ScriptError`, with the script's stack, for what the script throws.
  Value Call(std::span<const Value> arguments = {}) const;

private:
  friend class Runtime;
  friend struct ValueAccess;
  explicit Value(void* handle) : handle(handle) {}

  void* handle = nullptr; ///< Owns one reference.
};

} // namespace Script
