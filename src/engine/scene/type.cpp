/*
 * Keeps one process-wide table of described component types and calls their operations by name.
 * Adding a type stores its description once and enters it in three indexes, by full name, short
 * name and C++ type, which the lookups read. A call by name goes from the component's runtime type
 * to its description, finds the operation there, and hands it the pointer that `self` yields.
 * Unknown names and types give null from the lookups, and become an exception only when an
 * operation is invoked.
 */
#include "engine/scene/type.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/calls.h"

#include <map>

namespace Engine {

namespace {

struct Registry {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::map<std::string, const TypeInfo*, std::less<>> byFullName;
  std::multimap<std::string, const TypeInfo*, std::less<>> byShortName;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
};

Registry& TheRegistry() {
  // Allocated once and never deleted, so the table still exists while other statics are destroyed
  // at exit.
  static auto& registry = *new Registry;
  return registry;
}

} // namespace

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const FieldInfo& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
  for (const OperationInfo& operation : operations) {
    if (operation.name == name) return &operation;
  }
  return nullptr;
}

const TypeInfo* Types::Find(std::string_view name) {
  Registry& registry = TheRegistry();
  if (const auto found = registry.byFullName.find(name); found != registry.byFullName.end()) return found->second;
  const auto [first, last] = registry.byShortName.equal_range(name);
  // Null unless exactly one type matches: with A.Panel and B.Panel registered, "Panel" finds
  // neither, and the full name is needed.
  return first != last && std::next(first) == last ? first->second : nullptr;
}

const TypeInfo* Types::Of(const std::type_info& type) {
  Registry& registry = TheRegistry();
  const auto found = registry.byType.find(type);
  return found == registry.byType.end() ? nullptr : found->second;
}

const TypeInfo& Types::Add(TypeInfo info) {
  Registry& registry = TheRegistry();
  // The C++ type is checked before the name, so adding a type again returns the first entry and
  // drops `info`.
  if (const auto known = registry.byType.find(info.type); known != registry.byType.end()) return *known->second;
  if (registry.byFullName.contains(info.fullName)) {
    throw InvalidOperation(Format("Two types are registered as {0}.", info.fullName));
  }
  // Each description has its own allocation, so the indexed pointers and returned references
  // survive growth of the vector.
  const TypeInfo& added = *registry.types.emplace_back(std::make_unique<TypeInfo>(std::move(info)));
  registry.byFullName.emplace(added.fullName, &added);
  registry.byShortName.emplace(added.shortName, &added);
  registry.byType.emplace(added.type, &added);
  return added;
}

std::vector<const TypeInfo*> Types::All() {
  std::vector<const TypeInfo*> all;
  for (const auto& type : TheRegistry().types)
    all.push_back(type.get());
  return all;
}

void InvokeOperation(Component& component, std::string_view name, const Json& argument) {
  const TypeInfo* type = Types::Of(typeid(component));
  const OperationInfo* operation = type ? type->FindOperation(name) : nullptr;
  if (!operation) throw ArgumentError(Format("{0} has no operation {1}.", component.ToString(), std::string(name)));
  operation->invoke(type->self(component), argument);
}

void OperationCall::Invoke() const {
  InvokeOperation(*target, operation, argument);
}

void InvokeAll(const std::vector<OperationCall>& calls) {
  // A call may destroy the list, as when a button ends its own menu.
  const std::vector<OperationCall> copy = calls;
  for (const OperationCall& call : copy) {
    try {
      call.Invoke();
    } catch (...) {
      // Caught per call, so one that throws does not stop those after it.
      Log::Exception(std::current_exception());
    }
  }
}

} // namespace Engine
