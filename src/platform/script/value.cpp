/*
 * Wraps one counted reference to an engine value and forwards questions and calls to it.
 * Operations that can run script code, such as getters, `toJSON` or a call, go through the engine
 * first and then through `ThrowIfFailed` on the value's own context, so an error surfaces where it
 * arose. Apart from copying, moving and destroying, the methods need a value that is not empty.
 */
#include "platform/script/value.h"

#include "platform/script/handles.h"
#include "platform/script/runtime.h"

#include <jsc/jsc.h>

#include <vector>

namespace Script {

Value::Value(const Value& other) : handle(other.handle ? g_object_ref(other.handle) : nullptr) {}

Value::Value(Value&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}

// Taking `other` by value serves copies and moves alike. After the swap it holds the old reference
// and releases it on return, which also makes self-assignment harmless.
Value& Value::operator=(Value other) noexcept {
  std::swap(handle, other.handle);
  return *this;
}

Value::~Value() {
  if (handle) g_object_unref(handle);
}

bool Value::IsUndefined() const {
  return jsc_value_is_undefined(ValueAccess::Raw(*this));
}

bool Value::IsNull() const {
  return jsc_value_is_null(ValueAccess::Raw(*this));
}

bool Value::IsString() const {
  return jsc_value_is_string(ValueAccess::Raw(*this));
}

bool Value::IsNumber() const {
  return jsc_value_is_number(ValueAccess::Raw(*this));
}

bool Value::IsObject() const {
  return jsc_value_is_object(ValueAccess::Raw(*this));
}

bool Value::IsFunction() const {
  return jsc_value_is_function(ValueAccess::Raw(*this));
}

std::string Value::ToString() const {
  JSCValue* value = ValueAccess::Raw(*this);
  const GlibText text(jsc_value_to_string(value));
  // Comes before the text is used, since a conversion that threw may leave no text.
  ThrowIfFailed(jsc_value_get_context(value));
  return text.Get();
}

double Value::ToNumber() const {
  return jsc_value_to_double(ValueAccess::Raw(*this));
}

bool Value::ToBoolean() const {
  return jsc_value_to_boolean(ValueAccess::Raw(*this));
}

std::optional<std::string> Value::ToText() const {
  if (IsNothing()) return std::nullopt;
  // Text is returned without JSON quotes: the string abc gives abc, where `ToJson` would give
  // "abc" with them.
  if (IsString()) return ToString();
  return ToJson();
}

std::optional<std::string> Value::ToJson() const {
  JSCValue* value = ValueAccess::Raw(*this);
  const GlibText json(jsc_value_to_json(value, 0));
  // Tells the two cases without text apart: a cyclic object throws here, while undefined or a
  // function raises nothing and gives `nullopt` below.
  ThrowIfFailed(jsc_value_get_context(value));
  if (!json.Get()) return std::nullopt;
  return std::string(json.Get());
}

Value Value::Get(std::string_view name) const {
  JSCValue* value = ValueAccess::Raw(*this);
  Value member = ValueAccess::Take(jsc_value_object_get_property(value, std::string(name).c_str()));
  ThrowIfFailed(jsc_value_get_context(value));
  return member;
}

void Value::Set(std::string_view name, const Value& member) const {
  JSCValue* value = ValueAccess::Raw(*this);
  jsc_value_object_set_property(value, std::string(name).c_str(), ValueAccess::Raw(member));
  ThrowIfFailed(jsc_value_get_context(value));
}

Value Value::Call(std::span<const Value> arguments) const {
  JSCValue* function = ValueAccess::Raw(*this);
  std::vector<JSCValue*> raw;
  raw.reserve(arguments.size());
  for (const Value& argument : arguments)
    raw.push_back(ValueAccess::Raw(argument));
  // The pointers in `raw` are borrowed; the caller's span keeps the arguments alive during the
  // call. The result is owned before the check, so it is released even if that throws.
  Value result = ValueAccess::Take(jsc_value_function_callv(function, raw.size(), raw.data()));
  ThrowIfFailed(jsc_value_get_context(function));
  return result;
}

} // namespace Script
