#pragma once

#include "engine/core/type_name.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Animator;

/// Code that an animator runs when it leaves a state, attached to the state by content under the code's type name.
/// It runs in the animator's pass; during the call the animator still names the state that it leaves. Each animator
/// has its own instance for each state that names the type.
class StateBehaviour {
public:
  virtual ~StateBehaviour() = default;

  virtual void OnStateExit(Animator& animator) = 0;
};

namespace StateBehaviours {

using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

void Add(std::string fullName, Factory factory);

/// Makes `T` known under its full type name, and its short name where no other has it. Registering twice is harmless.
template <class T>
  requires std::is_base_of_v<StateBehaviour, T>
void Register() {
  Add(FullTypeName(typeid(T)), [] { return std::make_unique<T>(); });
}

/// The factory of a full or short type name, or null.
const Factory* Find(std::string_view name);

} // namespace StateBehaviours

} // namespace Engine
