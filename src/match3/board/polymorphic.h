#pragma once

#include "engine/core/type_name.h"
#include "engine/scene/type.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tessellary::Core {

/// One concrete class of a family that files store in lists of the base: its full name, which the member "$type"
/// of an entry carries ("Tessellary.Game.Common.CandyTile"), and how to read an entry of it.
template <class Base>
struct Kind {
  std::string name;
  std::function<std::shared_ptr<Base>(const Engine::Json& members, Engine::LoadContext& context)> read;

  template <class Concrete>
  static Kind Of() {
    return {Engine::FullTypeName(typeid(Concrete)), [](const Engine::Json& members, Engine::LoadContext& context) {
              auto concrete = std::make_shared<Concrete>();
              Engine::Codec<Concrete>::Read(members, *concrete, context);
              return std::shared_ptr<Base>(std::move(concrete));
            }};
  }
};

/// A family whose base lists its concrete classes: `static const std::vector<Kind<Base>>& Kinds()`.
template <class Base>
concept Family = requires {
  { Base::Kinds() } -> std::convertible_to<const std::vector<Kind<Base>>&>;
};

} // namespace Tessellary::Core

namespace Engine {

/// An entry of a family, written as an object of its class's fields with the class in "$type".
template <Tessellary::Core::Family Base>
struct Codec<std::shared_ptr<Base>> : PlainCodec<std::shared_ptr<Base>> {
  static void Read(const Json& value, std::shared_ptr<Base>& field, LoadContext& context) {
    if (value.is_null()) {
      field = nullptr;
      return;
    }
    if (!value.is_object()) Detail::FailLoad(context, "Expected an object, found " + Detail::JsonKind(value) + ".");
    const auto type = value.find("$type");
    if (type == value.end() || !type->is_string())
      Detail::FailLoad(context, "An entry of " + ShortTypeName(typeid(Base)) + " needs its class in \"$type\".");
    const std::string name = type->template get<std::string>();
    for (const Tessellary::Core::Kind<Base>& kind : Base::Kinds()) {
      if (kind.name != name) continue;
      Json members = value;
      members.erase("$type");
      field = kind.read(members, context);
      return;
    }
    Detail::FailLoad(context, "\"" + name + "\" is not a kind of " + ShortTypeName(typeid(Base)) + ".");
  }
};

} // namespace Engine
