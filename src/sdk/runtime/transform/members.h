#pragma once

#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/transform/constant_class.h"
#include "sdk/runtime/transform/json_unmarshaller_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

/// The payloads of the generated clients state their members once, as a table of JSON keys and fields, and writing,
/// reading and the set tests follow from it:
///
///   struct Snapshot {
///     std::optional<std::string> Name;
///     std::optional<std::string> Owner;
///     static constexpr auto Members = std::tuple(Field("name", &Snapshot::Name), Field("owner", &Snapshot::Owner));
///   };
///
/// A member is written only when it is set: a text, number, flag, constant or record when present (an empty text
/// counts), a list when it holds something. Members are written in the order of the table, which is the order of
/// their keys. Reading takes a member only directly inside its own object, by exact key, and passes over the rest.
namespace Orvel::Runtime {

template <class Record, class Value>
struct MemberField {
  std::string_view key;
  Value Record::* field;
  /// The member's name as a property, where it is not the key in capitals without dashes.
  std::string_view property = {};
};

template <class Record, class Value>
constexpr MemberField<Record, Value> Field(std::string_view key, Value Record::* field,
                                           std::string_view property = {}) {
  return {key, field, property};
}

template <class T>
concept Described = requires { T::Members; };

template <class T>
concept Constant = std::is_base_of_v<ConstantClass<T>, T>;

// Whether a member is to be written.

template <class T>
bool IsSet(const std::optional<T>& value) {
  return value.has_value();
}

template <class T>
bool IsSet(const std::vector<T>& list) {
  return !list.empty();
}

// Writing.

template <Described Record>
Engine::Json WriteMembers(const Record& record);

inline Engine::Json WriteValue(const std::string& value) {
  return value;
}

inline Engine::Json WriteValue(int32_t value) {
  return value;
}

inline Engine::Json WriteValue(bool value) {
  return value;
}

template <Constant T>
Engine::Json WriteValue(const T& constant) {
  return constant.Value();
}

template <Described Record>
Engine::Json WriteValue(const Record& record) {
  return WriteMembers(record);
}

template <class T>
Engine::Json WriteValue(const std::optional<T>& value) {
  if (!value) throw OrvelClientException("A list to be sent holds an absent entry.");
  return WriteValue(*value);
}

template <class T>
Engine::Json WriteValue(const std::vector<T>& list) {
  Engine::Json array = Engine::Json::array();
  for (const auto& item : list)
    array.push_back(WriteValue(item));
  return array;
}

template <Described Record>
Engine::Json WriteMembers(const Record& record) {
  Engine::Json object = Engine::Json::object();
  std::apply(
      [&](const auto&... member) {
        ((IsSet(record.*member.field) ? void(object[std::string(member.key)] = WriteValue(record.*member.field))
                                      : void()),
         ...);
      },
      Record::Members);
  return object;
}

// Reading, on the context of one answer.

template <Described Record>
void ReadMembers(JsonUnmarshallerContext& context, Record& record);

inline void ReadValue(JsonUnmarshallerContext& context, std::optional<std::string>& value) {
  context.Read();
  value = context.ReadText();
}

/// A null number reads as 0, as the value readers of the SDK have it.
template <class Number>
  requires std::is_arithmetic_v<Number> && (!std::is_same_v<Number, bool>)
void ReadValue(JsonUnmarshallerContext& context, std::optional<Number>& value) {
  context.Read();
  const auto text = context.ReadText();
  if (!text) {
    value = Number{};
    return;
  }
  const auto number = Engine::Text::ParseNumber<Number>(*text);
  if (!number) throw Engine::FormatError("\"" + *text + "\" is not a number of the expected kind.");
  value = number;
}

inline void ReadValue(JsonUnmarshallerContext& context, std::optional<bool>& value) {
  context.Read();
  const auto text = context.ReadText();
  if (!text) {
    value = false;
  } else if (Engine::Text::EqualsIgnoreCase(*text, "true")) {
    value = true;
  } else if (Engine::Text::EqualsIgnoreCase(*text, "false")) {
    value = false;
  } else {
    throw Engine::FormatError("\"" + *text + "\" is not a flag.");
  }
}

template <Constant T>
void ReadValue(JsonUnmarshallerContext& context, std::optional<T>& value) {
  context.Read();
  const auto text = context.ReadText();
  value = text ? std::optional(T::FindValue(*text)) : std::nullopt;
}

/// A record given as null is absent.
template <Described Record>
void ReadValue(JsonUnmarshallerContext& context, std::optional<Record>& value) {
  context.Read();
  if (context.HasCurrentToken() && context.CurrentTokenType() == JsonToken::Null) {
    value.reset();
    return;
  }
  // Anything but an object would let the reader take the members of the object around it.
  if (!context.HasCurrentToken() || context.CurrentTokenType() != JsonToken::ObjectStart) {
    throw Engine::FormatError("An object was expected at " + context.CurrentPath() + ".");
  }
  Record record;
  ReadMembers(context, record);
  value = std::move(record);
}

/// A list given as null is empty; a null entry of records is an absent entry.
template <class Item>
void ReadValue(JsonUnmarshallerContext& context, std::vector<Item>& list) {
  list.clear();
  context.Read();
  if (!context.HasCurrentToken() || context.CurrentTokenType() == JsonToken::Null) return;
  if (context.CurrentTokenType() != JsonToken::ArrayStart) {
    throw Engine::FormatError("A list was expected at " + context.CurrentPath() + ".");
  }
  while (!context.Peek(JsonToken::ArrayEnd)) {
    if (!context.HasCurrentToken()) throw Engine::FormatError("The answer ends inside a list.");
    if constexpr (std::is_same_v<Item, std::string>) {
      std::optional<std::string> text;
      ReadValue(context, text);
      if (text) list.push_back(std::move(*text));
    } else {
      ReadValue(context, list.emplace_back());
    }
  }
  context.Read();
}

/// A list that an answer may leave out: present once its key is there, also when given as null (then empty).
template <class Item>
void ReadValue(JsonUnmarshallerContext& context, std::optional<std::vector<Item>>& list) {
  ReadValue(context, list.emplace());
}

/// Reads the members of the object whose start is the current token.
template <Described Record>
void ReadMembers(JsonUnmarshallerContext& context, Record& record) {
  const int target = context.CurrentDepth();
  while (context.ReadAtDepth(target)) {
    std::apply(
        [&](const auto&... member) {
          (void)((context.TestExpression(member.key, target) && (ReadValue(context, record.*member.field), true)) ||
                 ...);
        },
        Record::Members);
  }
}

} // namespace Orvel::Runtime
