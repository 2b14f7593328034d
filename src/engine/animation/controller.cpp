/*
 * Turns the JSON of an animator controller into a read-only `AnimatorController` and shares it by
 * key. `Load` asks the cache first and calls `Read` on a miss. `Read` gathers parameters, then
 * state names, then transitions and other details, because transitions hold indices that the two
 * find methods resolve against lists already filled. Content that breaks a rule goes to
 * `LoadContext::Fail`. The cache holds weak references, so a controller lives as long as its users
 * do and is read again after that.
 */
#include "engine/animation/controller.h"

#include "engine/animation/reading.h"
#include "engine/assets/asset_cache.h"
#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/scene/loader.h"
#include "engine/scene/type.h"

#include <algorithm>

namespace Engine {

namespace {

// Allocated once and never destroyed, so it stays usable while other statics are torn down at
// exit.
AssetCache<AnimatorController>& Controllers() {
  static auto& cache = *new AssetCache<AnimatorController>;
  return cache;
}

} // namespace

// The index is the position in `states`, the number that `Transition::to` and `entry` hold, so the
// list must keep its order once transitions are read.
int AnimatorController::FindState(std::string_view name) const {
  const auto found = std::ranges::find(states, name, &State::name);
  return found == states.end() ? -1 : static_cast<int>(found - states.begin());
}

// Booleans and triggers share one numbering, booleans first: in the header's example "HUD
// top_shown" is 0 and "ForceHideImmediate" is 1.
int AnimatorController::FindParameter(std::string_view name) const {
  const auto found = std::ranges::find(parameters, name, &Parameter::name);
  return found == parameters.end() ? -1 : static_cast<int>(found - parameters.begin());
}

std::shared_ptr<const AnimatorController> AnimatorController::Read(const Json& content, const std::string& file) {
  LoadContext context(file);
  Detail::CheckMembers(content, {"booleans", "triggers", "entry", "states", "anyState"}, "An animator controller",
                       context);
  auto controller = std::make_shared<AnimatorController>();

  if (content.contains("booleans")) {
    const LoadContext::Step step(context, "booleans");
    if (!content["booleans"].is_object()) context.Fail("Expected an object of names and their first values.");
    for (const auto& [name, initial] : content["booleans"].items()) {
      const LoadContext::Step at(context, name);
      if (!initial.is_boolean()) context.Fail("Expected true or false.");
      controller->parameters.push_back({.name = name, .initial = initial.get<bool>()});
    }
  }
  if (content.contains("triggers")) {
    const LoadContext::Step step(context, "triggers");
    if (!content["triggers"].is_array()) context.Fail("Expected a list of names.");
    for (const Json& name : content["triggers"]) {
      if (!name.is_string()) context.Fail("Expected a list of names.");
      controller->parameters.push_back({.name = name.get<std::string>(), .trigger = true});
    }
  }
  for (size_t index = 0; index < controller->parameters.size(); ++index) {
    // The search returns the first match, so a repeat gives itself away: with one name at 0 and 2,
    // index 2 finds 0. This also catches a name used both as a boolean and as a trigger.
    if (controller->FindParameter(controller->parameters[index].name) != static_cast<int>(index)) {
      context.Fail("The parameter \"" + controller->parameters[index].name + "\" is named twice.");
    }
  }

  const Json& states = content.value("states", Json());
  if (!states.is_object() || states.empty()) context.Fail("A controller has an object of states by name.");
  // All names go in before any transition is read, so that a transition can lead to a state listed
  // later. The list does not grow after this, which keeps the references of the loop below valid.
  for (const auto& [name, state] : states.items())
    controller->states.push_back({.name = name});

  // Serves both the states' own lists and `anyState`. It relies on `Fail` not returning, as a -1
  // from a lookup would otherwise be kept or used as an index.
  const auto readTransitions = [&](const Json& list, std::vector<Transition>& transitions) {
    if (!list.is_array()) context.Fail("Expected a list of transitions.");
    for (size_t index = 0; index < list.size(); ++index) {
      const LoadContext::Step at(context, std::to_string(index));
      const Json& entry = list[index];
      Detail::CheckMembers(entry, {"to", "when", "exitTime"}, "A transition", context);
      Transition& transition = transitions.emplace_back();
      const std::string to = entry.value("to", "");
      transition.to = controller->FindState(to);
      if (transition.to < 0) context.Fail("There is no state \"" + to + "\".");
      for (const Json& condition : entry.value("when", Json::array())) {
        if (!condition.is_string()) context.Fail("A condition is the name of a parameter, or \"!name\".");
        std::string_view text = condition.get<std::string_view>();
        // "!HUD top_shown" becomes parameter 0 with `expected` false; without the mark, `expected`
        // is true.
        const bool negated = text.starts_with('!');
        if (negated) text.remove_prefix(1);
        const int parameter = controller->FindParameter(text);
        if (parameter < 0) context.Fail("There is no parameter \"" + std::string(text) + "\".");
        if (negated && controller->parameters[parameter].trigger) context.Fail("A trigger cannot be negated.");
        transition.conditions.push_back({.parameter = parameter, .expected = !negated});
      }
      if (entry.contains("exitTime")) {
        if (!entry["exitTime"].is_number()) context.Fail("An exit time is a normalized time, such as 1.");
        transition.exitTime = entry["exitTime"].get<float>();
      }
      // This tests whether an exit time is given, not its value, so 0 is enough. With neither,
      // nothing would hold the transition back.
      if (transition.conditions.empty() && !transition.exitTime) {
        context.Fail("A transition needs a condition or an exit time.");
      }
    }
  };

  for (State& state : controller->states) {
    const LoadContext::Step step(context, "states");
    const LoadContext::Step at(context, state.name);
    const Json& entry = states[state.name];
    Detail::CheckMembers(entry, {"clip", "speed", "transitions", "behaviours"}, "A state", context);
    if (entry.contains("clip")) {
      const LoadContext::Step step(context, "clip");
      const std::string key = entry["clip"].is_string() ? entry["clip"].get<std::string>() : "";
      state.clip = AnimationClip::Load(key);
      if (!state.clip) context.Fail("There is no animation clip \"" + key + "\".");
    }
    if (entry.contains("speed")) {
      const LoadContext::Step step(context, "speed");
      Codec<float>::Read(entry["speed"], state.speed, context);
    }
    if (entry.contains("transitions")) {
      const LoadContext::Step step(context, "transitions");
      readTransitions(entry["transitions"], state.transitions);
    }
    if (entry.contains("behaviours")) {
      const LoadContext::Step step(context, "behaviours");
      Codec<std::vector<std::string>>::Read(entry["behaviours"], state.behaviours, context);
      for (const std::string& behaviour : state.behaviours) {
        // Only the name is stored, but it must resolve now, so behaviour types have to be
        // registered before a controller that names them is read.
        if (!StateBehaviours::Find(behaviour)) context.Fail("There is no state behaviour \"" + behaviour + "\".");
      }
    }
  }
  if (content.contains("anyState")) {
    const LoadContext::Step step(context, "anyState");
    readTransitions(content["anyState"], controller->anyState);
  }
  // Without this member `entry` stays 0, which is a valid index because an empty object of states
  // was refused above.
  if (content.contains("entry")) {
    const LoadContext::Step step(context, "entry");
    const std::string name = content["entry"].is_string() ? content["entry"].get<std::string>() : "";
    controller->entry = controller->FindState(name);
    if (controller->entry < 0) context.Fail("There is no state \"" + name + "\".");
  }
  return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view key) {
  // Runs only if no live controller is cached. A null or an exception adds nothing to the cache,
  // so the next call tries again.
  return Controllers().Get(key, [&]() -> std::shared_ptr<const AnimatorController> {
    if (!Resources::Exists(key)) return nullptr;
    const std::string name(key);
    return Read(Loader::ReadFile(name, "animator controller"), name + ".json");
  });
}

} // namespace Engine
