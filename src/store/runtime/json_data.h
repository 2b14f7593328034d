#pragma once

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/type_name.h"

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace Quillbrook::Core::Quaywright {

/// One JSON value of the game-state store, never changed once made: a model row, an action's input or result, a
/// script's answer, a server push. Members and elements read from it share its document instead of copying it.
/// Absent (an empty optional), JSON null and "" are three different things; members keep their order, and 64-bit
/// integers stay exact.
///
/// Values convert to game types through the JSON library's `from_json`. A field that holds an interface, as a
/// `std::shared_ptr<I>`, is read as the concrete class registered for it with `AddInterfaceConverter`.
class JsonData {
public:
  class ListEnumerable;
  class DictEnumerable;
  class Iterator;
  /// An element of an array, or a member of an object with its name.
  using Item = std::variant<JsonData, std::pair<std::string, JsonData>>;

  /// Parses JSON. Throws `Engine::FormatError` for empty or malformed text.
  explicit JsonData(std::string_view json);

  /// Wraps a value as it is.
  template <class Token>
    requires std::same_as<std::remove_cvref_t<Token>, Engine::Json>
  explicit JsonData(Token&& token)
      : _document(std::make_shared<const Engine::Json>(std::forward<Token>(token))), _token(_document.get()) {}

  /// Writes a value of a game type as JSON.
  template <class T>
  static JsonData FromValue(const T& value);

  /// Nothing for empty text; otherwise as the parsing constructor.
  static std::optional<JsonData> FromString(std::string_view json);

  /// A fresh document parsed from the token's text form (see `ToString`): a string that holds JSON becomes that
  /// JSON, and a string that does not, or null, throws `Engine::FormatError`.
  static JsonData FromToken(const Engine::Json& token);

  /// The member of that name, else the member named in camel case ("Items" finds "items"), else nothing. Throws
  /// `Engine::InvalidOperation` if this is not an object.
  std::optional<JsonData> operator[](std::string_view key) const;

  /// The element at the index. Throws `Engine::InvalidOperation` if this is not an array, `std::out_of_range` if
  /// the array has no such element.
  JsonData operator[](int index) const;

  bool IsArray() const { return _token->is_array(); }
  bool IsObject() const { return _token->is_object(); }

  /// The count of members or elements. Throws `Engine::InvalidOperation` for a single value.
  int Size() const;

  /// Throws `Engine::FormatError` if the JSON does not have the form of a `T`.
  template <class T>
  T ToValue() const;

  std::string ToJson() const;

  /// The text form: a string's own characters without quotes, empty text for null, JSON for anything else.
  std::string ToString() const;

  const Engine::Json& Token() const { return *_token; }

  std::vector<JsonData> ToList() const;

  /// The members that `begin` and `end` give: those whose text form is JSON.
  std::map<std::string, JsonData, std::less<>> ToDict() const;

  ListEnumerable ToListEnumerable() const;
  DictEnumerable ToDictEnumerable() const;

  /// The elements of an array, or the members of an object with each value made by `FromToken`; members whose text
  /// form is not JSON are passed over. Throws `Engine::InvalidOperation`, when the walk begins, for a single value.
  Iterator begin() const;
  Iterator end() const;

  bool operator==(const JsonData& other) const { return *_token == *other._token; }

  /// Reads `std::shared_ptr<I>` as a `C` from here on. Throws `Engine::ArgumentError` if `I` is not an interface,
  /// if `C` cannot be made, or if `I` already has a converter, whoever registered it.
  template <class I, class C>
  static void AddInterfaceConverter(const void* owner);

  /// Drops the converters that this owner registered.
  static void ClearConverters(const void* owner);

  /// Drops every converter.
  static void ClearSettings();

  /// The interface `I` read through its converter. Throws `Engine::FormatError` if `I` has none.
  template <class I>
  static std::shared_ptr<I> ReadInterface(const Engine::Json& json);

  template <class I>
  static Engine::Json WriteInterface(const I& value);

private:
  struct InterfaceConverter {
    std::function<std::any(const Engine::Json&)> read;
    std::function<Engine::Json(const void*)> write;
  };

  JsonData(std::shared_ptr<const Engine::Json> document, const Engine::Json* token)
      : _document(std::move(document)), _token(token) {}

  JsonData Child(const Engine::Json& child) const { return {_document, &child}; }

  static void Register(std::type_index type, std::string name, InterfaceConverter converter, const void* owner);
  static InterfaceConverter Find(std::type_index type, const std::string& name);

  std::shared_ptr<const Engine::Json> _document;
  const Engine::Json* _token;
};

class JsonData::Iterator {
public:
  using value_type = Item;
  using difference_type = std::ptrdiff_t;

  Iterator() = default;
  const Item& operator*() const { return *item; }
  const Item* operator->() const { return &*item; }
  Iterator& operator++();
  void operator++(int) { ++*this; }
  bool operator==(const Iterator& other) const { return index == other.index; }

private:
  friend class JsonData;
  Iterator(std::optional<JsonData> owner, size_t index);
  void Settle();

  std::optional<JsonData> owner; ///< A copy, so that a walk over a temporary value stays sound.
  size_t index = 0;
  std::optional<Item> item;
};

/// The elements of an array, each sharing its document.
class JsonData::ListEnumerable {
public:
  class Iterator {
  public:
    using value_type = JsonData;
    using difference_type = std::ptrdiff_t;

    JsonData operator*() const { return (*owner)[static_cast<int>(index)]; }
    Iterator& operator++() {
      ++index;
      return *this;
    }
    void operator++(int) { ++index; }
    bool operator==(const Iterator& other) const { return index == other.index; }

  private:
    friend class ListEnumerable;
    Iterator(const JsonData* owner, size_t index) : owner(owner), index(index) {}
    const JsonData* owner;
    size_t index;
  };

  Iterator begin() const { return {&arr, 0}; }
  Iterator end() const { return {&arr, arr.Token().size()}; }

private:
  friend class JsonData;
  explicit ListEnumerable(JsonData arr) : arr(std::move(arr)) {}
  JsonData arr;
};

/// The members of an object, each value made by `FromToken`. A member whose text form is not JSON ends the walk
/// with `Engine::FormatError` when it is reached.
class JsonData::DictEnumerable {
public:
  class Iterator {
  public:
    using value_type = std::pair<std::string, JsonData>;
    using difference_type = std::ptrdiff_t;

    const value_type& operator*() const { return *item; }
    const value_type* operator->() const { return &*item; }
    Iterator& operator++() {
      ++member;
      Settle();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const Iterator& other) const { return member == other.member; }

  private:
    friend class DictEnumerable;
    Iterator(Engine::Json::const_iterator member, Engine::Json::const_iterator end) : member(member), end(end) {
      Settle();
    }
    void Settle() {
      if (member == end) {
        item.reset();
      } else {
        item.emplace(member.key(), FromToken(member.value()));
      }
    }
    Engine::Json::const_iterator member, end;
    std::optional<value_type> item;
  };

  Iterator begin() const { return {obj.Token().begin(), obj.Token().end()}; }
  Iterator end() const { return {obj.Token().end(), obj.Token().end()}; }

private:
  friend class JsonData;
  explicit DictEnumerable(JsonData obj) : obj(std::move(obj)) {}
  JsonData obj;
};

namespace Internal {

/// The first character in lower case: "PlayerProfile" gives "playerProfile", "ID" gives "iD".
std::string ToCamelCase(std::string_view text);

} // namespace Internal

template <class T>
JsonData JsonData::FromValue(const T& value) {
  try {
    return JsonData(Engine::Json(value));
  } catch (const Engine::Json::exception& error) {
    throw Engine::FormatError(
        Engine::Format("A {0} cannot be written as JSON: {1}", Engine::FullTypeName(typeid(T)), error.what()));
  }
}

template <class T>
T JsonData::ToValue() const {
  try {
    return _token->get<T>();
  } catch (const Engine::Json::exception& error) {
    throw Engine::FormatError(
        Engine::Format("The JSON cannot be read as a {0}: {1}", Engine::FullTypeName(typeid(T)), error.what()));
  }
}

template <class I, class C>
void JsonData::AddInterfaceConverter(const void* owner) {
  static_assert(std::is_base_of_v<I, C>, "The concrete class must implement the interface.");
  if constexpr (!std::is_abstract_v<I>) {
    throw Engine::ArgumentError(Engine::Format("{0} is not an interface.", Engine::FullTypeName(typeid(I))));
  } else if constexpr (!std::is_class_v<C> || std::is_abstract_v<C>) {
    throw Engine::ArgumentError(Engine::Format("{0} is not a concrete class.", Engine::FullTypeName(typeid(C))));
  } else {
    Register(typeid(I), Engine::FullTypeName(typeid(I)),
             {.read = [](const Engine::Json& json) -> std::any {
                return std::shared_ptr<I>(std::make_shared<C>(json.get<C>()));
              },
              .write = [](const void* value) -> Engine::Json {
                const auto* concrete = dynamic_cast<const C*>(static_cast<const I*>(value));
                if (!concrete) {
                  throw Engine::FormatError(Engine::Format("Only a {0} can be written for a {1}.",
                                                           Engine::FullTypeName(typeid(C)),
                                                           Engine::FullTypeName(typeid(I))));
                }
                return Engine::Json(*concrete);
              }},
             owner);
  }
}

template <class I>
std::shared_ptr<I> JsonData::ReadInterface(const Engine::Json& json) {
  if (json.is_null()) return nullptr;
  return std::any_cast<std::shared_ptr<I>>(Find(typeid(I), Engine::FullTypeName(typeid(I))).read(json));
}

template <class I>
Engine::Json JsonData::WriteInterface(const I& value) {
  return Find(typeid(I), Engine::FullTypeName(typeid(I))).write(&value);
}

} // namespace Quillbrook::Core::Quaywright

/// An interface held by a shared pointer is read and written through the converter registered for it.
template <class I>
struct nlohmann::adl_serializer<std::shared_ptr<I>, std::enable_if_t<std::is_abstract_v<I>>> {
  static void from_json(const Engine::Json& json, std::shared_ptr<I>& value) {
    value = Quillbrook::Core::Quaywright::JsonData::ReadInterface<I>(json);
  }

  static void to_json(Engine::Json& json, const std::shared_ptr<I>& value) {
    json = value ? Quillbrook::Core::Quaywright::JsonData::WriteInterface<I>(*value) : Engine::Json();
  }
};
