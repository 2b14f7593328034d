/*
 * Keeps the factories of state behaviours by full type name and finds them by that or by the part
 * after the last dot. `Add` fills both maps together, which lets `Find` go from a short name to
 * its factory without a second check.
 */
#include "engine/animation/state_behaviour.h"

#include <map>

namespace Engine {

namespace {

struct BehaviourRegistry {
  std::map<std::string, StateBehaviours::Factory, std::less<>> byFullName;
  std::multimap<std::string, std::string, std::less<>> fullNameOfShort;
};

BehaviourRegistry& Behaviours() {
  static auto& registry = *new BehaviourRegistry;
  return registry;
}

} // namespace

void StateBehaviours::Add(std::string fullName, Factory factory) {
  BehaviourRegistry& registry = Behaviours();
  // A second pass would enter the short name twice, and `Find` would then take it for ambiguous.
  if (registry.byFullName.contains(fullName)) return;
  const size_t dot = fullName.rfind('.');
  registry.fullNameOfShort.emplace(dot == std::string::npos ? fullName : fullName.substr(dot + 1), fullName);
  registry.byFullName.emplace(std::move(fullName), std::move(factory));
}

const StateBehaviours::Factory* StateBehaviours::Find(std::string_view name) {
  BehaviourRegistry& registry = Behaviours();
  if (const auto found = registry.byFullName.find(name); found != registry.byFullName.end()) return &found->second;
  const auto [first, last] = registry.fullNameOfShort.equal_range(name);
  // With "A.Fade" and "B.Fade" registered, "Fade" has two entries and gives null; each full name
  // still works.
  if (first == last || std::next(first) != last) return nullptr;
  return &registry.byFullName.find(first->second)->second;
}

} // namespace Engine
