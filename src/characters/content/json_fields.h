#pragma once

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/text.h"

#include <string>
#include <string_view>
#include <tuple>

/// Reading and writing rows and looks as JSON through their `Fields()`. A member matches a field by its exact name,
/// or, when none does, by its name in any letter case; members without a field are ignored, and fields without a
/// member (or with null) keep their initial values.
namespace JsonFields {

/// Null when the object has no such member.
inline const Engine::Json* FindMember(const Engine::Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  if (const auto exact = object.find(std::string(name)); exact != object.end()) return &*exact;
  for (const auto& [key, value] : object.items()) {
    if (Engine::Text::EqualsIgnoreCase(key, name)) return &value;
  }
  return nullptr;
}

template <class Field>
void Read(Field& field, const Engine::Json& value, std::string_view name) {
  if (value.is_null()) return;
  bool fits = false;
  if constexpr (std::is_same_v<Field, std::string>) {
    fits = value.is_string();
  } else if constexpr (std::is_same_v<Field, bool>) {
    fits = value.is_boolean();
  } else if constexpr (std::is_integral_v<Field>) {
    fits = value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<Field>::min() &&
           value.get<int64_t>() <= std::numeric_limits<Field>::max();
  } else {
    fits = value.is_number();
  }
  if (!fits) throw Engine::FormatError(Engine::Format("the member {0} does not hold a {1}", name, value.type_name()));
  field = value.get<Field>();
}

/// Fills the object's fields from the JSON object.
template <class T>
void ReadFields(T& object, const Engine::Json& json) {
  if (!json.is_object()) throw Engine::FormatError("a row is an object");
  std::apply(
      [&](const auto&... field) {
        ((FindMember(json, field.first) ? Read(object.*field.second, *FindMember(json, field.first), field.first)
                                        : void()),
         ...);
      },
      T::Fields());
}

template <class T>
void WriteFields(const T& object, Engine::Json& json) {
  std::apply([&](const auto&... field) { ((json[field.first] = object.*field.second), ...); }, T::Fields());
}

} // namespace JsonFields
