#pragma once

#include "engine/scene/type.h"

#include <string>
#include <vector>

namespace Engine {

/// A call that content names, for buttons and animation events: an operation of a component, with an argument if the
/// operation takes one. Written as {"target": "#id", "operation": "Show", "argument": 2}; "type" picks the component
/// where several on the object have the operation.
struct OperationCall {
  Ref<Component> target;
  std::string operation;
  Json argument;

  /// Throws what the operation throws; `NullReference` if the target is gone.
  void Invoke() const;
};

/// Runs the calls in order. An error thrown by one is logged, and the others still run.
void InvokeAll(const std::vector<OperationCall>& calls);

template <>
struct Codec<OperationCall> {
  static void Read(const Json& value, OperationCall& field, LoadContext& context);
  static void Copy(const OperationCall& from, OperationCall& to, const CloneMap& map) {
    to.target = map.Map(from.target);
    to.operation = from.operation;
    to.argument = from.argument;
  }
};

} // namespace Engine
