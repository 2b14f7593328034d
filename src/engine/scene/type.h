#pragma once

#include "engine/core/json.h"
#include "engine/core/type_name.h"
#include "engine/scene/component.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

class LoadContext;
class CloneMap;

/// One field that content may set, and that `Instantiate` copies.
struct FieldInfo {
  std::string name;
  std::function<void(void* owner, const Json& value, LoadContext& context)> read;
  std::function<void(const void* from, void* to, const CloneMap& map)> copy;
  /// Sets one number of the field (for a colour, channel 0 to 3 is r, g, b, a; for a vector, x to w), as animation
  /// clips do; false if the field has no such number. Null for fields that hold no numbers.
  std::function<bool(void* owner, int channel, float value)> animate;
};

/// One operation that buttons and animation events may call: no argument, or one of a plain type.
struct OperationInfo {
  std::string name;
  std::function<void(void* owner, const Json& argument)> invoke;
  /// Checks an argument when content is loaded, and returns it in the form that `invoke` takes.
  std::function<Json(const Json& argument, LoadContext& context)> check;
};

/// What the engine knows of a described type.
struct TypeInfo {
  std::string fullName;
  std::string shortName;
  std::type_index type = typeid(void);
  /// Null for an abstract type.
  std::function<std::unique_ptr<Component>()> create;
  /// The described type inside a component of it.
  std::function<void*(Component&)> self;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view name) const;
  const OperationInfo* FindOperation(std::string_view name) const;
};

/// The codec of a field's type: how content spells it, and how a copy follows references. Specialised in codec.h.
template <class M, class = void>
struct Codec;

/// Describes the fields of a plain record or a component: `fields.Field("delay", &IdleHint::delay)`.
template <class T>
class Fields {
public:
  explicit Fields(TypeInfo& info) : info(info) {}

  template <class M>
  Fields& Field(std::string name, M T::* member);

protected:
  TypeInfo& info;
};

/// Describes a component type: its fields, its operations, and the type it extends.
template <class T>
class Type : public Fields<T> {
public:
  using Fields<T>::Fields;

  template <class M>
  Type& Field(std::string name, M T::* member) {
    Fields<T>::Field(std::move(name), member);
    return *this;
  }

  /// Takes the fields and operations of a described base class.
  template <class Base>
  Type& Extends();

  template <class Method>
  Type& Operation(std::string name, Method method);

  /// Replaces the name taken from the type's namespaces.
  Type& Name(std::string fullName);
};

/// Every described type, by full name. Main thread only; registration comes before any load.
namespace Types {

/// Registers a component type through its `static void Describe(Engine::Type<T>&)`. Registering twice is harmless.
template <class T>
const TypeInfo& Register();

/// The type of this full name, or of this short name where only one type has it.
const TypeInfo* Find(std::string_view name);
const TypeInfo* Of(const std::type_info& type);

/// Adds a described type; a second type of the same full name is an error.
const TypeInfo& Add(TypeInfo info);

std::vector<const TypeInfo*> All();

} // namespace Types

/// Calls an operation of a component by name. Throws `ArgumentError` if its type has none.
void InvokeOperation(Component& component, std::string_view operation, const Json& argument = nullptr);

} // namespace Engine

#include "engine/scene/codec.h"

namespace Engine {

template <class T>
template <class M>
Fields<T>& Fields<T>::Field(std::string name, M T::* member) {
  info.fields.push_back({
      .name = std::move(name),
      .read = [member](void* owner, const Json& value,
                       LoadContext& context) { Codec<M>::Read(value, static_cast<T*>(owner)->*member, context); },
      .copy =
          [member](const void* from, void* to, const CloneMap& map) {
            Codec<M>::Copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, map);
          },
  });
  if constexpr (requires(M& value) { Codec<M>::Animate(value, 0, 0.0f); }) {
    info.fields.back().animate = [member](void* owner, int channel, float value) {
      return Codec<M>::Animate(static_cast<T*>(owner)->*member, channel, value);
    };
  }
  return *this;
}

template <class T>
template <class Base>
Type<T>& Type<T>::Extends() {
  static_assert(std::is_base_of_v<Base, T>);
  const TypeInfo& base = Types::Register<Base>();
  for (const FieldInfo& field : base.fields) {
    this->info.fields.push_back({
        .name = field.name,
        .read =
            [read = field.read](void* owner, const Json& value, LoadContext& context) {
              read(static_cast<Base*>(static_cast<T*>(owner)), value, context);
            },
        .copy =
            [copy = field.copy](const void* from, void* to, const CloneMap& map) {
              copy(static_cast<const Base*>(static_cast<const T*>(from)), static_cast<Base*>(static_cast<T*>(to)), map);
            },
    });
    if (field.animate) {
      this->info.fields.back().animate = [animate = field.animate](void* owner, int channel, float value) {
        return animate(static_cast<Base*>(static_cast<T*>(owner)), channel, value);
      };
    }
  }
  for (const OperationInfo& operation : base.operations) {
    this->info.operations.push_back({.name = operation.name,
                                     .invoke =
                                         [invoke = operation.invoke](void* owner, const Json& argument) {
                                           invoke(static_cast<Base*>(static_cast<T*>(owner)), argument);
                                         },
                                     .check = operation.check});
  }
  return *this;
}

namespace Detail {

template <class Method>
struct MethodTraits;

template <class C, class R>
struct MethodTraits<R (C::*)()> {
  using Argument = void;
};

template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)> {
  using Argument = std::remove_cvref_t<A>;
};

} // namespace Detail

template <class T>
template <class Method>
Type<T>& Type<T>::Operation(std::string name, Method method) {
  using Argument = typename Detail::MethodTraits<Method>::Argument;
  OperationInfo operation{.name = std::move(name)};
  if constexpr (std::is_void_v<Argument>) {
    operation.invoke = [method](void* owner, const Json&) { (static_cast<T*>(owner)->*method)(); };
    operation.check = [](const Json& argument, LoadContext& context) {
      if (!argument.is_null()) Detail::FailLoad(context, "This operation takes no argument.");
      return Json();
    };
  } else {
    operation.invoke = [method](void* owner, const Json& argument) {
      (static_cast<T*>(owner)->*method)(argument.get<Argument>());
    };
    operation.check = [](const Json& argument, LoadContext& context) {
      Argument value{};
      Codec<Argument>::Read(argument, value, context);
      return Json(value);
    };
  }
  this->info.operations.push_back(std::move(operation));
  return *this;
}

template <class T>
Type<T>& Type<T>::Name(std::string fullName) {
  this->info.fullName = std::move(fullName);
  const size_t dot = this->info.fullName.rfind('.');
  this->info.shortName = dot == std::string::npos ? this->info.fullName : this->info.fullName.substr(dot + 1);
  return *this;
}

template <class T>
const TypeInfo& Types::Register() {
  if (const TypeInfo* known = Of(typeid(T))) return *known;
  TypeInfo info{.fullName = FullTypeName(typeid(T)), .shortName = ShortTypeName(typeid(T)), .type = typeid(T)};
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::make_unique<T>(); };
  }
  info.self = [](Component& component) -> void* { return dynamic_cast<T*>(&component); };
  Type<T> type(info);
  T::Describe(type);
  return Add(std::move(info));
}

} // namespace Engine
