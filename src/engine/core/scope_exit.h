#pragma once

#include <utility>

namespace Engine {

/// Runs an action when its scope is left, in whatever way.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
  explicit ScopeExit(Action action) : action(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { action(); }

private:
  Action action;
};

} // namespace Engine
