#pragma once

#include "engine/animation/controller.h"
#include "engine/scene/component.h"
#include "engine/scene/type.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Plays the states of a controller on its object and the object's descendants. Code sets booleans and triggers;
/// the animator moves between states, writes what the current state's clip animates, and fires the clip's events
/// and the states' exit behaviours, all in its own pass of each frame (after the routines), never inside a call that
/// instantiates, sets a parameter or plays a state. A state's normalized time is its time over its clip's length, and
/// grows past 1; a clip that does not loop holds its last values. The state and the parameters stay as they are while
/// the animator is disabled.
class Animator : public Component {
public:
  static void Describe(Type<Animator>& type) { type.Field("controller", &Animator::controller); }

  /// A name that the controller lacks is reported as a warning, and nothing changes.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  /// Goes to the state, from its start, in the animator's next pass.
  void Play(std::string_view state);

  /// Back to the controller's first values and its entry state, from its start.
  void ResetToDefaults();

  /// The state the animator is in; empty without a controller.
  const std::string& StateName() const;
  bool IsInState(std::string_view name) const { return StateName() == name; }
  float NormalizedTime() const;

  /// Runs every live animator for the frame. Called by the loop.
  static void RunAll();

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  struct Binding {
    Ref<Object> object;
    Ref<Component> component;
  };

  bool Prepare();
  void Restart();
  int Parameter(std::string_view name, bool trigger) const;
  void Enter(int state);
  /// The frame's work: a transition, the clip's values and its events. False if the animator ended meanwhile.
  bool Run(float seconds);
  bool LeaveState(int next);
  void Bind();
  void Sample(float time);
  bool FireEvents(float from, float to);

  std::shared_ptr<const AnimatorController> controller;
  const AnimatorController* prepared = nullptr;
  std::vector<bool> values;
  std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;
  int state = -1;
  float time = 0;
  int pending = -1;
  /// Counts the restarts, so that a pass notices one made by the calls it makes.
  uint64_t restarts = 0;
  std::vector<Binding> bindings;
};

} // namespace Engine
