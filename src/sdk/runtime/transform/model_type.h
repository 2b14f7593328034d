#pragma once

#include "sdk/runtime/transform/members.h"

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

/// What the SDK knows of a model type at run time: its names and its properties, found by name, each with its type,
/// its set test, and a way to reach and to set its value. It serves the few operations that name properties in text,
/// such as the paths of a paging descriptor and the set test by name.
///
/// A payload's properties follow from its member table (`Members`): each is named after its key with the first
/// letter of every dash-separated part in capitals, unless the table names it. A type that is sent otherwise, like a
/// request, lists its properties the same way in `Properties`.
namespace Orvel::Runtime {

class ModelType {
public:
  struct Property {
    std::string Name;
    const ModelType& (*Type)(); ///< of its value; for a list, the list's
    std::function<bool(const void* owner)> IsSet;
    /// The value's address on an owner, an absent record made present first; null for a value without properties.
    std::function<void*(void* owner)> Reach;
    /// Sets the value on an owner; false when `value` holds something else than the property's type.
    std::function<bool(void* owner, const std::any& value)> Assign;
  };

  template <class T>
  static const ModelType& Of();

  /// "Orvel.Quaywright.Model.Snapshot"
  const std::string& FullName() const { return fullName; }
  /// "Snapshot"
  const std::string& Name() const { return name; }
  /// "Orvel.Quaywright.Model"
  const std::string& Namespace() const { return space; }
  std::type_index Id() const { return id; }
  const std::vector<Property>& Properties() const { return properties; }
  /// The property of exactly that name, or null.
  const Property* FindProperty(std::string_view property) const;

private:
  ModelType(std::type_index id, std::string fullName, std::vector<Property> properties);

  template <class T>
  static ModelType Make();
  static std::string PropertyName(std::string_view key, std::string_view given);

  std::type_index id;
  std::string fullName;
  std::string name;
  std::string space;
  std::vector<Property> properties;
};

namespace Detail {

template <class T>
concept HasProperties = requires { T::Properties; };

/// What a member of type `F` holds: an optional's value, or the member itself.
template <class F>
struct Held {
  using Type = F;
  static constexpr bool optional = false;
};
template <class T>
struct Held<std::optional<T>> {
  using Type = T;
  static constexpr bool optional = true;
};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

std::string TypeFullName(const std::type_info& type);

/// The dotted full name of a type, with the standard ones spelled as they are written.
template <class T>
std::string FullNameOf() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "std.string";
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return "int32_t";
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return "int64_t";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_same_v<T, double>) {
    return "double";
  } else if constexpr (Held<T>::optional) {
    return "std.optional<" + FullNameOf<typename Held<T>::Type>() + ">";
  } else if constexpr (IsList<T>::value) {
    return "std.vector<" + FullNameOf<typename T::value_type>() + ">";
  } else {
    return TypeFullName(typeid(T));
  }
}

} // namespace Detail

template <class T>
const ModelType& ModelType::Of() {
  static const ModelType type = Make<T>();
  return type;
}

template <class T>
ModelType ModelType::Make() {
  std::vector<Property> found;
  const auto add = [&](const auto& member) {
    using Owner = T;
    using Field = std::remove_cvref_t<decltype(std::declval<Owner&>().*member.field)>;
    using Held = typename Detail::Held<Field>::Type;
    const auto field = member.field;
    Property property{.Name = PropertyName(member.key, member.property),
                      .Type = &ModelType::Of<Held>,
                      .IsSet = [field](const void* owner) { return IsSet(static_cast<const Owner*>(owner)->*field); },
                      .Reach = nullptr,
                      .Assign =
                          [field](void* owner, const std::any& value) {
                            auto& slot = static_cast<Owner*>(owner)->*field;
                            if (const auto* exact = std::any_cast<Field>(&value)) {
                              slot = *exact;
                            } else if (const auto* held = std::any_cast<Held>(&value)) {
                              slot = *held;
                            } else {
                              return false;
                            }
                            return true;
                          }};
    if constexpr (Detail::Held<Field>::optional && (Described<Held> || Detail::HasProperties<Held>)) {
      property.Reach = [field](void* owner) -> void* {
        auto& slot = static_cast<Owner*>(owner)->*field;
        if (!slot) slot.emplace();
        return &*slot;
      };
    }
    found.push_back(std::move(property));
  };
  if constexpr (Described<T>) std::apply([&](const auto&... member) { (add(member), ...); }, T::Members);
  if constexpr (Detail::HasProperties<T>) std::apply([&](const auto&... member) { (add(member), ...); }, T::Properties);
  return ModelType(typeid(T), Detail::FullNameOf<T>(), std::move(found));
}

} // namespace Orvel::Runtime
