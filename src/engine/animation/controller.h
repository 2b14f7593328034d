#pragma once

#include "engine/animation/clip.h"
#include "engine/animation/state_behaviour.h"
#include "engine/core/json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// What an animator's states are, and when it goes from one to another. Content in "<key>.json":
///   {"booleans": {"HUD top_shown": false}, "triggers": ["ForceHideImmediate"], "entry": "Hidden",
///    "states": {
///      "Hidden": {"clip": "Animations/Hud/TopHidden",
///                 "transitions": [{"to": "Showing", "when": ["HUD top_shown"]}]},
///      "Showing": {"clip": "Animations/Hud/TopShow", "speed": 1.5,
///                  "transitions": [{"to": "Hiding", "when": ["!HUD top_shown"]}, {"to": "Shown", "exitTime": 1}]},
///      "Hiding": {"clip": "Animations/Hud/TopHide", "behaviours": ["AfterMenuHide"], ...}},
///    "anyState": [{"to": "Hidden", "when": ["ForceHideImmediate"]}]}
/// The entry state is the first unless named. A condition is a boolean or a trigger by name, or "!name" for a
/// boolean that is false; a transition takes all of its conditions, and, with an exit time, the state's normalized
/// time at least that far. A transition consumes the triggers it names. Transitions from any state are tried first,
/// and never lead to the state the animator is in. A state without a clip lasts one second.
class AnimatorController {
public:
  struct Condition {
    int parameter = 0;
    bool expected = true;
  };

  struct Transition {
    int to = 0;
    std::vector<Condition> conditions;
    std::optional<float> exitTime;
  };

  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
    std::vector<Transition> transitions;
    std::vector<std::string> behaviours;

    float Length() const { return clip ? clip->Length() : 1.0f; }
  };

  struct Parameter {
    std::string name;
    bool trigger = false;
    bool initial = false;
  };

  /// The controller of a content key, or null if there is none. Throws `FormatError`, naming the file and the place,
  /// for a broken one.
  static std::shared_ptr<const AnimatorController> Load(std::string_view key);

  /// Reads a controller from its content; `file` names it in errors.
  static std::shared_ptr<const AnimatorController> Read(const Json& content, const std::string& file);

  const std::vector<State>& States() const { return states; }
  const std::vector<Transition>& AnyState() const { return anyState; }
  const std::vector<Parameter>& Parameters() const { return parameters; }
  int Entry() const { return entry; }

  /// The index of a state or a parameter, or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

private:
  std::vector<State> states;
  std::vector<Transition> anyState;
  std::vector<Parameter> parameters;
  int entry = 0;
};

} // namespace Engine
