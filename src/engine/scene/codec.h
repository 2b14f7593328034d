#pragma once

// How content spells each type of field, and how `Instantiate` copies it. Include type.h, not this.

#include "engine/core/enum_names.h"
#include "engine/core/errors.h"
#include "engine/core/json.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

class Object;
class Component;

/// Where a load is: the file, the place in it, and the references that wait for the whole file.
class LoadContext {
public:
  /// Content fails on an unknown field; a saved file, read leniently, passes over unknown members and reads null as
  /// the field's empty value, so that files of other versions still load.
  enum class Strictness { Content, Lenient };

  explicit LoadContext(std::string file, Strictness strictness = Strictness::Content)
      : file(std::move(file)), strictness(strictness) {}
  LoadContext(const LoadContext&) = delete;

  bool IsLenient() const { return strictness == Strictness::Lenient; }

  const std::string& File() const { return file; }

  /// "/objects/2/components/0/color".
  std::string Place() const;

  /// Throws `FormatError` naming the file and the place.
  [[noreturn]] void Fail(std::string_view message) const;

  /// Enters a member or an element of the text being read, for as long as the returned value lives.
  class Step {
  public:
    Step(LoadContext& context, std::string name) : context(context) { context.places.push_back(std::move(name)); }
    Step(const Step&) = delete;
    ~Step() { context.places.pop_back(); }

  private:
    LoadContext& context;
  };

  /// Runs `resolve` once every object of the file exists, at the same place.
  void Defer(std::function<void(LoadContext&)> resolve);

  /// The object that a reference names: "#id" or "#id/Child/Path" in this file, or else a template's key.
  Object* ResolveObject(std::string_view reference);

  /// Run by the loader.
  void RunDeferred();
  void AddId(std::string id, Object& object);

private:
  std::string file;
  Strictness strictness;
  std::vector<std::string> places;
  std::vector<std::pair<std::vector<std::string>, std::function<void(LoadContext&)>>> deferred;
  std::unordered_map<std::string, Object*> ids;
};

/// The originals of a copied tree, each with its copy. References into the tree follow the copy.
class CloneMap {
public:
  void Add(const Tracked& original, Tracked& copy) { copies[&original] = &copy; }

  template <class T>
  Ref<T> Map(const Ref<T>& reference) const {
    T* target = reference.Get();
    if (!target) return reference;
    const Tracked* tracked = nullptr;
    if constexpr (std::is_base_of_v<Tracked, T>) {
      tracked = target;
    } else {
      tracked = dynamic_cast<const Tracked*>(target);
    }
    const auto found = copies.find(tracked);
    if (found == copies.end()) return reference;
    return Ref<T>(dynamic_cast<T*>(found->second));
  }

private:
  std::unordered_map<const Tracked*, Tracked*> copies;
};

namespace Detail {

[[noreturn]] void FailLoad(LoadContext& context, std::string_view message);
std::string JsonKind(const Json& value);
/// The first component of the object that matches, or null.
Component* ComponentOf(Object& object, const std::function<bool(Component&)>& matches);

template <class T>
inline constexpr bool isDescribedRecord = requires(Fields<T>& fields) { T::Describe(fields); };

} // namespace Detail

template <class M, class>
struct Codec {
  static_assert(sizeof(M) == 0, "This type cannot be a field: give it a codec.");
};

template <class M>
struct PlainCodec {
  static void Copy(const M& from, M& to, const CloneMap&) { to = from; }
};

/// A codec that can also write its type, for files that the game saves.
template <class M>
concept WritableCodec = requires(const M& value, Json& out) { Codec<M>::Write(value, out); };

template <>
struct Codec<bool> : PlainCodec<bool> {
  static bool Animate(bool& field, int channel, float value) {
    field = value > 0.5f;
    return channel == 0;
  }

  static void Write(bool field, Json& out) { out = field; }

  static void Read(const Json& value, bool& field, LoadContext& context) {
    if (value.is_null() && context.IsLenient()) {
      field = false;
      return;
    }
    if (!value.is_boolean())
      Detail::FailLoad(context, "Expected true or false, found " + Detail::JsonKind(value) + ".");
    field = value.get<bool>();
  }
};

template <class M>
  requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>)
struct Codec<M> : PlainCodec<M> {
  static bool Animate(M& field, int channel, float value) {
    field = static_cast<M>(std::is_integral_v<M> ? std::round(value) : value);
    return channel == 0;
  }

  static void Write(M field, Json& out) { out = field; }

  static void Read(const Json& value, M& field, LoadContext& context) {
    if (value.is_null() && context.IsLenient()) {
      field = M{};
      return;
    }
    if (!value.is_number()) Detail::FailLoad(context, "Expected a number, found " + Detail::JsonKind(value) + ".");
    if constexpr (std::is_integral_v<M>) {
      if (!value.is_number_integer()) Detail::FailLoad(context, "Expected a whole number.");
      const bool fits =
          value.is_number_unsigned() ? std::in_range<M>(value.get<uint64_t>()) : std::in_range<M>(value.get<int64_t>());
      if (!fits) {
        Detail::FailLoad(context, "Expected a whole number from " + std::to_string(std::numeric_limits<M>::min()) +
                                      " to " + std::to_string(std::numeric_limits<M>::max()) + ".");
      }
    }
    field = value.get<M>();
  }
};

template <>
struct Codec<std::string> : PlainCodec<std::string> {
  static void Write(const std::string& field, Json& out) { out = field; }

  static void Read(const Json& value, std::string& field, LoadContext& context) {
    if (value.is_null() && context.IsLenient()) {
      field.clear();
      return;
    }
    if (!value.is_string()) Detail::FailLoad(context, "Expected a text, found " + Detail::JsonKind(value) + ".");
    field = value.get<std::string>();
  }
};

template <class M>
  requires std::is_enum_v<M>
struct Codec<M> : PlainCodec<M> {
  /// Written as its number, which saved files keep.
  static void Write(M field, Json& out) { out = static_cast<std::underlying_type_t<M>>(field); }

  static void Read(const Json& value, M& field, LoadContext& context) {
    if (value.is_number_integer()) {
      field = static_cast<M>(value.get<long long>());
    } else if (const auto parsed = value.is_string() ? ParseEnum<M>(value.get<std::string>()) : std::nullopt) {
      field = *parsed;
    } else {
      Detail::FailLoad(
          context, "Expected one of the names of " + ShortTypeName(typeid(M)) + ", found " +
                       (value.is_string() ? "\"" + value.get<std::string>() + "\"" : Detail::JsonKind(value)) + ".");
    }
  }
};

namespace Detail {

void ReadFloats(const Json& value, float* numbers, int count, LoadContext& context);

} // namespace Detail

template <glm::length_t N>
struct Codec<glm::vec<N, float>> : PlainCodec<glm::vec<N, float>> {
  static bool Animate(glm::vec<N, float>& field, int channel, float value) {
    if (channel < 0 || channel >= N) return false;
    field[channel] = value;
    return true;
  }

  static void Read(const Json& value, glm::vec<N, float>& field, LoadContext& context) {
    Detail::ReadFloats(value, &field[0], N, context);
  }
};

/// A rotation is written as angles in degrees: [x, y, z], or one number for z.
template <>
struct Codec<Quat> : PlainCodec<Quat> {
  static void Read(const Json& value, Quat& field, LoadContext& context);
};

/// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] from 0 to 1.
template <>
struct Codec<Color> : PlainCodec<Color> {
  static bool Animate(Color& field, int channel, float value) {
    float* parts[] = {&field.r, &field.g, &field.b, &field.a};
    if (channel < 0 || channel > 3) return false;
    *parts[channel] = value;
    return true;
  }

  static void Read(const Json& value, Color& field, LoadContext& context);
};

template <class E>
struct Codec<std::vector<E>> {
  static void Write(const std::vector<E>& field, Json& out)
    requires WritableCodec<E>
  {
    out = Json::array();
    for (const E& element : field)
      Codec<E>::Write(element, out.emplace_back());
  }

  static void Read(const Json& value, std::vector<E>& field, LoadContext& context) {
    if (value.is_null() && context.IsLenient()) {
      field.clear();
      return;
    }
    if (!value.is_array()) Detail::FailLoad(context, "Expected a list, found " + Detail::JsonKind(value) + ".");
    field.clear();
    field.resize(value.size());
    for (size_t index = 0; index < value.size(); ++index) {
      const LoadContext::Step step(context, std::to_string(index));
      Codec<E>::Read(value[index], field[index], context);
    }
  }

  static void Copy(const std::vector<E>& from, std::vector<E>& to, const CloneMap& map) {
    to.resize(from.size());
    for (size_t index = 0; index < from.size(); ++index)
      Codec<E>::Copy(from[index], to[index], map);
  }
};

template <class E>
struct Codec<std::optional<E>> {
  static void Write(const std::optional<E>& field, Json& out)
    requires WritableCodec<E>
  {
    if (field) {
      Codec<E>::Write(*field, out);
    } else {
      out = nullptr;
    }
  }

  static void Read(const Json& value, std::optional<E>& field, LoadContext& context) {
    if (value.is_null()) {
      field.reset();
      return;
    }
    field.emplace();
    Codec<E>::Read(value, *field, context);
  }

  static void Copy(const std::optional<E>& from, std::optional<E>& to, const CloneMap& map) {
    if (!from) {
      to.reset();
      return;
    }
    to.emplace();
    Codec<E>::Copy(*from, *to, map);
  }
};

template <class E>
struct Codec<std::map<std::string, E>> {
  static void Write(const std::map<std::string, E>& field, Json& out)
    requires WritableCodec<E>
  {
    out = Json::object();
    for (const auto& [key, element] : field)
      Codec<E>::Write(element, out[key]);
  }

  static void Read(const Json& value, std::map<std::string, E>& field, LoadContext& context) {
    if (value.is_null() && context.IsLenient()) {
      field.clear();
      return;
    }
    if (!value.is_object()) Detail::FailLoad(context, "Expected an object, found " + Detail::JsonKind(value) + ".");
    field.clear();
    for (const auto& [key, element] : value.items()) {
      const LoadContext::Step step(context, key);
      Codec<E>::Read(element, field[key], context);
    }
  }

  static void Copy(const std::map<std::string, E>& from, std::map<std::string, E>& to, const CloneMap& map) {
    to.clear();
    for (const auto& [key, element] : from)
      Codec<E>::Copy(element, to[key], map);
  }
};

/// A reference: "#id" or "#id/Child/Path" for an object of the same file, or a template's key. A reference of a
/// component type names the object that carries the component. References are set once the whole file exists.
template <class T>
struct Codec<Ref<T>> {
  static void Read(const Json& value, Ref<T>& field, LoadContext& context) {
    if (value.is_null()) {
      field = nullptr;
      return;
    }
    if (!value.is_string()) Detail::FailLoad(context, "Expected a reference, found " + Detail::JsonKind(value) + ".");
    context.Defer([&field, reference = value.get<std::string>()](LoadContext& later) {
      Object* object = later.ResolveObject(reference);
      if constexpr (std::is_same_v<T, Object>) {
        field = object;
      } else {
        Component* component =
            Detail::ComponentOf(*object, [](Component& each) { return dynamic_cast<T*>(&each) != nullptr; });
        if (!component) {
          Detail::FailLoad(later, "\"" + reference + "\" has no " + ShortTypeName(typeid(T)) + ".");
        }
        field = dynamic_cast<T*>(component);
      }
    });
  }

  static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) { to = map.Map(from); }
};

/// An asset that its type loads by key: `static std::shared_ptr<const A> Load(std::string_view key)`, which returns
/// null for a missing one.
template <class A>
  requires requires(std::string_view key) {
    { A::Load(key) } -> std::convertible_to<std::shared_ptr<const A>>;
  }
struct Codec<std::shared_ptr<const A>> : PlainCodec<std::shared_ptr<const A>> {
  static void Read(const Json& value, std::shared_ptr<const A>& field, LoadContext& context) {
    if (value.is_null()) {
      field = nullptr;
      return;
    }
    if (!value.is_string())
      Detail::FailLoad(context, "Expected the key of an asset, found " + Detail::JsonKind(value) + ".");
    const std::string key = value.get<std::string>();
    try {
      field = A::Load(key);
    } catch (const std::exception& error) {
      Detail::FailLoad(context, "\"" + key + "\" cannot be loaded: " + error.what());
    }
    if (!field) Detail::FailLoad(context, "There is no " + ShortTypeName(typeid(A)) + " \"" + key + "\".");
  }
};

/// A plain record with `static void Describe(Engine::Fields<R>&)`, written as an object of its fields.
template <class R>
  requires Detail::isDescribedRecord<R>
struct Codec<R> {
  static const TypeInfo& Info() {
    static const TypeInfo info = [] {
      TypeInfo described{.fullName = FullTypeName(typeid(R)), .shortName = ShortTypeName(typeid(R)), .type = typeid(R)};
      Fields<R> fields(described);
      R::Describe(fields);
      return described;
    }();
    return info;
  }

  /// Its fields in the order they are described.
  static void Write(const R& field, Json& out) {
    out = Json::object();
    for (const FieldInfo& described : Info().fields) {
      if (!described.write) throw InvalidOperation(Info().shortName + "." + described.name + " cannot be written.");
      described.write(&field, out[described.name]);
    }
  }

  static void Read(const Json& value, R& field, LoadContext& context) {
    if (value.is_null() && context.IsLenient()) {
      field = R{};
      return;
    }
    if (!value.is_object()) Detail::FailLoad(context, "Expected an object, found " + Detail::JsonKind(value) + ".");
    for (const auto& [key, member] : value.items()) {
      const FieldInfo* described = Info().FindField(key);
      if (!described && context.IsLenient()) continue;
      if (!described) Detail::FailLoad(context, Info().shortName + " has no field \"" + key + "\".");
      const LoadContext::Step step(context, key);
      described->read(&field, member, context);
    }
  }

  static void Copy(const R& from, R& to, const CloneMap& map) {
    for (const FieldInfo& described : Info().fields)
      described.copy(&from, &to, map);
  }
};

} // namespace Engine
