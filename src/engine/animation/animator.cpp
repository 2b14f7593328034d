/*
 * Steps the enabled animators once a frame from a shared list, which OnEnable and OnDisable
 * maintain. Each pass picks a transition, advances the time, writes the clip's values and then
 * fires its events. Calls such as SetBool and Play only store a value or a pending state for the
 * next pass to read, whereas ResetToDefaults restarts at once. Behaviours, operations and activity
 * changes may call back into the animator, so the pass compares a restart counter and checks for
 * activity after such calls, and stops when its work is out of date. Values and behaviours are
 * indexed like the controller's parameters and states, so Prepare must have run before they are
 * used.
 */
#include "engine/animation/animator.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/loop.h"
#include "engine/scene/time.h"

#include <cmath>

namespace Engine {

namespace {

struct LiveAnimators {
  std::vector<Ref<Animator>> animators;
  bool systemAdded = false;
};

// Allocated once and never deleted, so the list remains usable while other statics are destroyed
// at exit.
LiveAnimators& Live() {
  static auto& live = *new LiveAnimators;
  return live;
}

// StateName returns a reference, so the answer without a controller must outlive the call.
const std::string noState;

/// Whole loops of a looping clip that one frame may go through, events and all.
constexpr double mostLoopsAFrame = 100;

} // namespace

// The first animator enabled adds the one system that serves them all. Enabling again with the
// same controller keeps the state and time, because Prepare then returns early.
void Animator::OnEnable() {
  LiveAnimators& live = Live();
  if (!live.systemAdded) {
    live.systemAdded = true;
    Loop::AddSystem(Loop::Stage::Update, &Animator::RunAll);
  }
  live.animators.emplace_back(this);
  Prepare();
}

void Animator::OnDisable() {
  // Entries whose component is already gone are dropped along with this one.
  std::erase_if(Live().animators, [this](const Ref<Animator>& each) { return !each || each.Get() == this; });
}

void Animator::RunAll() {
  const float seconds = Time::DeltaTime();
  // Running an animator can enable or disable others and so change the live list, hence the copy.
  // One enabled during the pass starts next frame; one disabled during it is skipped by the check
  // below.
  const auto snapshot = Live().animators;
  for (const Ref<Animator>& each : snapshot) {
    Animator* animator = each.Get();
    if (!animator || !animator->IsActiveAndEnabled()) continue;
    Log::Guarded([&] { animator->Run(seconds); });
  }
}

// Builds what depends on the controller, once for each controller assigned. False means there is
// none, and callers must then leave the values and behaviours alone.
bool Animator::Prepare() {
  if (!controller) return false;
  if (prepared == controller.get()) return true;
  prepared = controller.get();
  behaviours.clear();
  for (const AnimatorController::State& each : controller->States()) {
    // A state without behaviours still gets an empty list, so that a state's index fits both
    // lists.
    auto& list = behaviours.emplace_back();
    for (const std::string& name : each.behaviours)
      list.push_back((*StateBehaviours::Find(name))());
  }
  Restart();
  return true;
}

// Goes to the entry state directly, so no exit behaviours run. Raising the counter tells a pass in
// progress that its state and time are no longer the ones it started with.
void Animator::Restart() {
  values.clear();
  for (const AnimatorController::Parameter& parameter : controller->Parameters())
    values.push_back(parameter.initial);
  pending = -1;
  ++restarts;
  Enter(controller->Entry());
}

// Finds a parameter of the wanted kind. A boolean asked for as a trigger, or the reverse, counts
// as missing and gives -1.
int Animator::Parameter(std::string_view name, bool trigger) const {
  const int index = controller ? controller->FindParameter(name) : -1;
  if (index < 0 || controller->Parameters()[index].trigger != trigger) {
    Log::Warning(Format("{0}: the animator has no {1} \"{2}\".", ToString(), trigger ? "trigger" : "boolean",
                        std::string(name)));
    return -1;
  }
  return index;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int index = Parameter(name, false);
  // The index comes from the current controller, so Prepare must bring the values in line with it
  // before the write.
  if (index >= 0 && Prepare()) values[index] = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int index = Parameter(name, false);
  if (index < 0) return false;
  // A const call cannot prepare, so until the values belong to this controller the parameter's
  // initial value is the answer.
  return prepared == controller.get() ? values[index] : controller->Parameters()[index].initial;
}

void Animator::SetTrigger(std::string_view name) {
  const int index = Parameter(name, true);
  // The trigger stays set until a transition that names it is taken, ResetTrigger clears it or the
  // animator restarts.
  if (index >= 0 && Prepare()) values[index] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  const int index = Parameter(name, true);
  if (index >= 0 && Prepare()) values[index] = false;
}

void Animator::Play(std::string_view name) {
  const int index = controller ? controller->FindState(name) : -1;
  if (index < 0) {
    Log::Warning(Format("{0}: the animator has no state \"{1}\".", ToString(), std::string(name)));
    return;
  }
  // Prepare comes first because a restart clears the pending state. A second Play before the next
  // pass replaces the first, and playing the current state starts it again.
  if (Prepare()) pending = index;
}

void Animator::ResetToDefaults() {
  if (Prepare()) Restart();
}

const std::string& Animator::StateName() const {
  if (!controller) return noState;
  const int current = prepared == controller.get() ? state : controller->Entry();
  return controller->States()[current].name;
}

float Animator::NormalizedTime() const {
  if (!controller || prepared != controller.get()) return 0;
  // With a length of 2 seconds, a time of 3 gives 1.5.
  return time / controller->States()[state].Length();
}

void Animator::Enter(int next) {
  state = next;
  time = 0;
  // The bindings belong to the old state's clip; empty ones make Sample bind again.
  bindings.clear();
}

// Exit behaviours run while the old state is still current. If one disables the animator, the new
// state is entered all the same, but false ends the pass before any sampling.
bool Animator::LeaveState(int next) {
  const uint64_t before = restarts;
  for (const auto& behaviour : behaviours[state]) {
    Log::Guarded([&] { behaviour->OnStateExit(*this); });
    if (restarts != before) return false; // The behaviour reset the animator.
  }
  Enter(next);
  return IsActiveAndEnabled();
}

bool Animator::Run(float seconds) {
  if (!Prepare()) return true;
  // Cleared before the exit behaviours run, so a Play made by one of them is kept for the next
  // pass.
  int next = std::exchange(pending, -1);
  if (next < 0) {
    const auto ready = [&](const AnimatorController::Transition& transition) {
      // An exit time of 0.9 on a length of 2 seconds holds the transition back until 1.8 seconds.
      // With neither exit time nor conditions, a transition is ready at once.
      if (transition.exitTime && NormalizedTime() < *transition.exitTime) return false;
      return std::ranges::all_of(transition.conditions, [&](const AnimatorController::Condition& condition) {
        return values[condition.parameter] == condition.expected;
      });
    };
    const AnimatorController::Transition* chosen = nullptr;
    for (const auto& transition : controller->AnyState()) {
      // Any-state transitions come before the state's own. Those leading to the current state are
      // skipped, or a boolean that stays true would restart it every frame.
      if (transition.to != state && ready(transition)) {
        chosen = &transition;
        break;
      }
    }
    for (const auto& transition : controller->States()[state].transitions) {
      if (chosen) break;
      if (ready(transition)) chosen = &transition;
    }
    if (chosen) {
      // Only the chosen transition uses up its triggers; others stay set for later passes.
      for (const AnimatorController::Condition& condition : chosen->conditions) {
        if (controller->Parameters()[condition.parameter].trigger) values[condition.parameter] = false;
      }
      next = chosen->to;
    }
  }
  if (next >= 0 && !LeaveState(next)) return false;

  // Read after the transition, so a new state starts from 0 and its events at time 0 fire in this
  // same pass.
  const float from = time;
  time += seconds * controller->States()[state].speed;
  // Values are written before events fire, so the operations called see the object as the clip has
  // just set it.
  Sample(time);
  return FireEvents(from, time);
}

// Makes one binding for each curve, even when its target is missing, so that indexes match and the
// warning comes once per binding rather than every frame. Sample has checked that there is a clip.
void Animator::Bind() {
  const AnimationClip& clip = *controller->States()[state].clip;
  bindings.clear();
  for (const AnimationCurve& curve : clip.Curves()) {
    Binding& binding = bindings.emplace_back();
    Object* object = curve.path.empty() ? &GetObject() : GetObject().Find(curve.path);
    binding.object = object;
    if (object && curve.property == AnimatedProperty::Field) {
      for (const auto& component : object->Components()) {
        if (curve.type->self(*component)) {
          binding.component = component.get();
          break;
        }
      }
    }
    if (!object || (curve.property == AnimatedProperty::Field && !binding.component)) {
      Log::Warning(Format("{0}: the clip {1} animates \"{2}\"{3}, which is not there.", ToString(), clip.Name(),
                          curve.path, curve.type ? " " + curve.type->shortName : std::string()));
    }
  }
}

void Animator::Sample(float at) {
  const auto clip = controller->States()[state].clip;
  if (!clip || clip->Curves().empty()) return;
  const float length = clip->Length();
  // At 5 seconds, a looping clip of 2 seconds is read at 1, and one that does not loop at 2.
  const float local = clip->Loops() ? std::fmod(at, length) : std::min(at, length);
  if (bindings.size() != clip->Curves().size()) Bind();
  for (size_t index = 0; index < bindings.size(); ++index) {
    const AnimationCurve& curve = clip->Curves()[index];
    Object* object = bindings[index].object.Get();
    if (!object) continue;
    // Starts from the object's present value and replaces only the curve's channels: channel 1
    // with one number changes y and leaves x and z.
    const auto place = [&](Vec3 value) {
      const auto numbers = curve.NumbersAt(local);
      for (int channel = 0; channel < curve.channels; ++channel)
        value[curve.channel + channel] = numbers[channel];
      return value;
    };
    switch (curve.property) {
    case AnimatedProperty::Position: object->SetLocalPosition(place(object->LocalPosition())); break;
    case AnimatedProperty::Rotation: object->SetLocalEulerAngles(place(object->LocalEulerAngles())); break;
    case AnimatedProperty::Scale: object->SetLocalScale(place(object->LocalScale())); break;
    case AnimatedProperty::Active:
      if (object->IsActiveSelf() != curve.KeyAt(local).flag) {
        object->SetActive(curve.KeyAt(local).flag);
        // Switching off this object or an ancestor disables the animator itself, and the remaining
        // curves must then not be written.
        if (!IsActiveAndEnabled()) return;
      }
      break;
    case AnimatedProperty::Field: {
      Component* component = bindings[index].component.Get();
      if (!component) break;
      void* self = curve.type->self(*component);
      if (curve.kind == AnimationCurve::Kind::Asset) {
        const AnimationKey& key = curve.KeyAt(local);
        curve.field->copy(curve.type->self(*key.holder), self, CloneMap());
      } else {
        const auto numbers = curve.NumbersAt(local);
        for (int channel = 0; channel < curve.channels; ++channel)
          curve.field->animate(self, curve.channel + channel, numbers[channel]);
      }
      break;
    }
    }
  }
}

// Fires the events with from <= time < to. An event exactly at `to` waits for the next pass, so
// none fires twice across two passes. Time runs on past the end of a clip that does not loop, so
// an event at its very end still fires.
bool Animator::FireEvents(float from, float to) {
  const auto clip = controller->States()[state].clip;
  if (!clip || clip->Events().empty() || to <= from) return IsActiveAndEnabled();
  const double length = clip->Length();
  // With a length of 1, going from 0.9 to 2.2 visits loops 0 to 2, and an event at 0.1 fires for
  // 1.1 and 2.1.
  const double firstLoop = clip->Loops() ? std::floor(from / length) : 0;
  const double lastLoop = clip->Loops() ? std::min(std::floor(to / length), firstLoop + mostLoopsAFrame) : 0;
  const int playing = state;
  const uint64_t before = restarts;
  for (double loop = firstLoop; loop <= lastLoop; ++loop) {
    for (const AnimationEvent& event : clip->Events()) {
      const double at = loop * length + event.time;
      if (at < from || at >= to) continue;
      // Gathered anew for each event, since an earlier operation may have added or removed
      // components.
      std::vector<Component*> components;
      for (const auto& component : GetObject().Components())
        components.push_back(component.get());
      bool fired = false;
      for (Component* component : components) {
        const TypeInfo* type = Types::Of(typeid(*component));
        if (!type || (event.type && !event.type->self(*component))) continue;
        if (const OperationInfo* operation = type->FindOperation(event.operation)) {
          Log::Guarded([&] { operation->invoke(type->self(*component), event.argument); });
          fired = true;
          // One event calls one component: the first in the object's order that fits.
          break;
        }
      }
      if (!fired) {
        Log::Error(Format("{0}: no component here has the operation {1} that the clip {2} calls.", ToString(),
                          event.operation, clip->Name()));
      }
      // The operation may have restarted or disabled the animator; the remaining events belong to
      // a play that is over.
      if (state != playing || restarts != before || !IsActiveAndEnabled()) return false;
    }
  }
  return true;
}

} // namespace Engine
