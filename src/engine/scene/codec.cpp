/*
 * Reads fields that need more than a plain conversion, and keeps the state of a load. Readers
 * convert values at once but defer references, because the objects they name may come later in the
 * file. Once all ids are added, `RunDeferred` resolves the references, each at the place where it
 * was read, so that errors point there.
 */
#include "engine/core/format.h"
#include "engine/scene/calls.h"
#include "engine/scene/loader.h"
#include "engine/scene/type.h"

namespace Engine {

std::string LoadContext::Place() const {
  std::string place;
  for (const std::string& step : places)
    place += "/" + step;
  return place.empty() ? "/" : place;
}

void LoadContext::Fail(std::string_view message) const {
  throw FormatError(Format("{0}: {1}: {2}", file, Place(), std::string(message)));
}

// The place is copied, since the steps that led to it will have been left by the time `resolve`
// runs.
void LoadContext::Defer(std::function<void(LoadContext&)> resolve) {
  deferred.emplace_back(places, std::move(resolve));
}

void LoadContext::RunDeferred() {
  // Resolving may defer more, as a call's target does.
  for (size_t index = 0; index < deferred.size(); ++index) {
    // A copy, not a reference: `resolve` may append to `deferred`, and a vector that grows moves
    // its elements.
    auto [place, resolve] = deferred[index];
    std::swap(places, place);
    resolve(*this);
    std::swap(places, place);
  }
  deferred.clear();
}

void LoadContext::AddId(std::string id, Object& object) {
  // `emplace` keeps the first object under an id and reports the second, which ends the load.
  if (!ids.emplace(id, &object).second) Fail("The id \"" + id + "\" is used twice.");
}

Object* LoadContext::ResolveObject(std::string_view reference) {
  if (reference.starts_with('#')) {
    const std::string_view path = reference.substr(1);
    const size_t slash = path.find('/');
    // For "#door/Hinge/Pin" the id is "door" and "Hinge/Pin" is looked up below that object.
    // Without a slash, `substr` takes the whole text as the id.
    const auto found = ids.find(std::string(path.substr(0, slash)));
    if (found == ids.end()) Fail("There is no object with the id \"" + std::string(path.substr(0, slash)) + "\".");
    if (slash == std::string_view::npos) return found->second;
    Object* object = found->second->Find(path.substr(slash + 1));
    if (!object) Fail("There is no object at \"" + std::string(reference) + "\".");
    return object;
  }
  try {
    return &Templates::Load(std::string(reference));
  } catch (const FormatError& error) {
    // Only a missing template is reported at the place of the reference. One that exists but fails
    // to load keeps its own error.
    if (!Templates::Exists(reference)) Fail("There is no template \"" + std::string(reference) + "\".");
    throw;
  }
}

namespace Detail {

void FailLoad(LoadContext& context, std::string_view message) {
  context.Fail(message);
}

std::string JsonKind(const Json& value) {
  switch (value.type()) {
  case Json::value_t::null: return "null";
  case Json::value_t::boolean: return "true or false";
  case Json::value_t::string: return "a text";
  case Json::value_t::array: return "a list";
  case Json::value_t::object: return "an object";
  default: return "a number";
  }
}

// Components are tried in order and none after the first match, so a predicate may keep what it
// found in a captured variable.
Component* ComponentOf(Object& object, const std::function<bool(Component&)>& matches) {
  for (const auto& component : object.Components()) {
    if (matches(*component)) return component.get();
  }
  return nullptr;
}

void ReadFloats(const Json& value, float* numbers, int count, LoadContext& context) {
  // `numbers` must have room for `count` floats; a shorter or longer list fails before any is
  // written.
  if (!value.is_array() || static_cast<int>(value.size()) != count) {
    context.Fail(Format("Expected a list of {0} numbers, found {1}.", count, JsonKind(value)));
  }
  for (int index = 0; index < count; ++index) {
    if (!value[index].is_number()) context.Fail(Format("Expected a list of {0} numbers.", count));
    numbers[index] = value[index].get<float>();
  }
}

} // namespace Detail

void Codec<Quat>::Read(const Json& value, Quat& field, LoadContext& context) {
  Vec3 degrees{0};
  if (value.is_number()) {
    // A single 90 becomes the angles 0, 0, 90.
    degrees.z = value.get<float>();
  } else {
    Detail::ReadFloats(value, &degrees[0], 3, context);
  }
  field = FromEuler(degrees);
}

void Codec<Color>::Read(const Json& value, Color& field, LoadContext& context) {
  if (value.is_string()) {
    const auto parsed = Color::Parse(value.get<std::string>());
    if (!parsed) context.Fail("Expected a colour such as \"#FFCE3A\" or \"#FFCE3A80\".");
    field = *parsed;
    return;
  }
  // The list form needs its alpha too: three numbers fail.
  float parts[4];
  Detail::ReadFloats(value, parts, 4, context);
  field = {parts[0], parts[1], parts[2], parts[3]};
}

void Codec<OperationCall>::Read(const Json& value, OperationCall& field, LoadContext& context) {
  if (!value.is_object() || !value.contains("target") || !value.contains("operation")) {
    context.Fail("Expected a call such as {\"target\": \"#id\", \"operation\": \"Show\"}.");
  }
  for (const auto& [key, member] : value.items()) {
    if (key != "target" && key != "operation" && key != "argument" && key != "type") {
      context.Fail("A call has no member \"" + key + "\".");
    }
  }
  if (!value["target"].is_string() || !value["operation"].is_string())
    context.Fail("A call's target and operation are texts.");
  // Set now because the deferred part looks the operation up by this name.
  field.operation = value["operation"].get<std::string>();
  const std::string typeName = value.value("type", "");
  const Json argument = value.value("argument", Json());
  // `field` is captured by address, so it must stay where it is until `RunDeferred` has run. The
  // rest is copied, as the JSON need not live that long.
  context.Defer([&field, reference = value["target"].get<std::string>(), typeName, argument](LoadContext& later) {
    Object* object = later.ResolveObject(reference);
    const TypeInfo* wanted = typeName.empty() ? nullptr : Types::Find(typeName);
    if (!typeName.empty() && !wanted) later.Fail("There is no type \"" + typeName + "\".");
    const OperationInfo* operation = nullptr;
    Component* target = Detail::ComponentOf(*object, [&](Component& each) {
      const TypeInfo* type = Types::Of(typeid(each));
      // A named type must match exactly; a component of a type derived from it is passed over.
      if (!type || (wanted && type != wanted)) return false;
      // Kept outside the predicate, so that after a match it is the operation of the chosen
      // component.
      operation = type->FindOperation(field.operation);
      return operation != nullptr;
    });
    if (!target) later.Fail("\"" + reference + "\" has no operation \"" + field.operation + "\".");
    field.target = target;
    const LoadContext::Step step(later, "argument");
    // An argument that was left out reaches the check as null, and what the check returns is
    // stored for the call.
    field.argument = operation->check(argument, later);
  });
}

} // namespace Engine
