/*
 * Runs tweens from one shared list, advanced by a system that the first tween adds to the loop's
 * Update stage. The factories in `Tween` create a state through `Start` and return a handle that
 * shares it, so settings can still be changed afterwards. In a frame, `Advance` spends the elapsed
 * seconds on the delay, then on the motion or on a sequence's steps, and `Finish` reports
 * completion. Cancelling marks a state as done without calling its completion callback.
 */
#include "engine/motion/tween.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"

#include <cmath>
#include <vector>

namespace Engine {

namespace Detail {

struct TweenState {
  enum class Kind { Move, Scale, Value, Sequence };

  Kind kind = Kind::Value;
  int id = 0;
  Ref<Object> target;
  // Tells a tween that never had a target, which runs on, from one whose target is gone, which
  // ends.
  bool hasTarget = false;

  Vec3 from{0}, to{0};
  float valueFrom = 0, valueTo = 0;
  std::function<void(float)> setter;
  std::vector<std::shared_ptr<TweenState>> steps;
  size_t step = 0;

  float seconds = 0;
  float delay = 0;
  Ease ease = Ease::Linear;
  std::function<void()> onComplete;

  // Counts motion only; time spent in the delay goes to `waited`.
  float elapsed = 0;
  float waited = 0;
  bool started = false;
  bool done = false;
  /// A step of a sequence, which the sequence runs.
  bool owned = false;
  uint64_t startFrame = 0;
};

} // namespace Detail

namespace {

using Detail::TweenState;

struct Tweens {
  std::vector<std::shared_ptr<TweenState>> running;
  int lastId = 0;
  bool systemAdded = false;
};

Tweens& TheTweens() {
  static auto& tweens = *new Tweens;
  return tweens;
}

void RunTweens();

std::shared_ptr<TweenState> Start(TweenState::Kind kind, Object* target, float seconds) {
  Tweens& tweens = TheTweens();
  // The system is added once and stays; a loop reset cancels the tweens but leaves this flag set.
  if (!tweens.systemAdded) {
    tweens.systemAdded = true;
    Loop::AddSystem(Loop::Stage::Update, RunTweens);
    Loop::Resetting.Add([] { Tween::CancelEverything(); });
  }
  auto state = std::make_shared<TweenState>();
  state->kind = kind;
  state->id = ++tweens.lastId;
  state->target = target;
  state->hasTarget = target != nullptr;
  // A negative length becomes 0, and such a tween jumps to its end the first time it runs.
  state->seconds = std::max(seconds, 0.0f);
  // `RunTweens` skips a tween in the frame of its creation, which leaves the caller time to set
  // its delay or append it to a sequence.
  state->startFrame = Time::FrameCount();
  tweens.running.push_back(state);
  return state;
}

void Finish(TweenState& state) {
  state.done = true;
  // `done` is already set, so the callback sees a finished tween. Moving the function out first
  // lets it set a new callback on its own handle without destroying itself while it runs.
  if (state.onComplete) Log::Guarded([&] { std::exchange(state.onComplete, nullptr)(); });
}

/// Sets the value at `t`, from 0 to 1 before easing. False if the tween cannot go on.
bool Apply(TweenState& state, float t) {
  // From 1 on the end value is used as it is, so neither rounding nor the curve can leave the
  // target slightly off.
  const float eased = t >= 1 ? 1.0f : Easing::Evaluate(state.ease, t);
  try {
    switch (state.kind) {
    case TweenState::Kind::Move:
      state.target->SetPosition(t >= 1 ? state.to : state.from + (state.to - state.from) * eased);
      break;
    case TweenState::Kind::Scale:
      state.target->SetLocalScale(t >= 1 ? state.to : state.from + (state.to - state.from) * eased);
      break;
    case TweenState::Kind::Value:
      state.setter(t >= 1 ? state.valueTo : std::lerp(state.valueFrom, state.valueTo, eased));
      break;
    case TweenState::Kind::Sequence: break;
    }
  } catch (...) {
    // A throwing setter ends its tween without the completion callback; inside a sequence, the
    // next step then takes over.
    Log::Exception(std::current_exception());
    state.done = true;
    return false;
  }
  return true;
}

/// Runs the tween for `seconds`, and leaves in it what the tween did not use. True once the tween has ended.
bool Advance(TweenState& state, float& seconds) {
  // Lets a sequence pass over a cancelled step without spending time on it.
  if (state.done) return true;
  if (state.hasTarget && !state.target) {
    state.done = true;
    return true;
  }
  if (state.waited < state.delay) {
    // Only the missing part of the delay is taken: with 0.01 s left to wait, a frame of 0.016 s
    // leaves 0.006 s for the motion.
    const float wait = std::min(seconds, state.delay - state.waited);
    state.waited += wait;
    seconds -= wait;
    if (state.waited < state.delay) return false;
  }
  if (state.kind == TweenState::Kind::Sequence) {
    // Several steps can run in one frame, each taking up the seconds that the one before left
    // over, so a sequence does not lose time at its joints.
    while (state.step < state.steps.size()) {
      if (!Advance(*state.steps[state.step], seconds)) return false;
      ++state.step;
    }
  } else {
    if (!state.started) {
      state.started = true;
      // Read when the motion starts, not when the tween is made, so a step of a sequence sets out
      // from where earlier steps left the target.
      if (state.kind == TweenState::Kind::Move) state.from = state.target->Position();
      if (state.kind == TweenState::Kind::Scale) state.from = state.target->LocalScale();
    }
    const float used = std::min(seconds, state.seconds - state.elapsed);
    state.elapsed += used;
    seconds -= used;
    // A length of 0 counts as finished, which also avoids dividing by zero.
    if (!Apply(state, state.seconds > 0 ? state.elapsed / state.seconds : 1.0f)) return true;
    if (state.elapsed < state.seconds) return false;
  }
  Finish(state);
  return true;
}

void RunTweens() {
  Tweens& tweens = TheTweens();
  // Completions may start and cancel tweens; those started in this frame wait for the next.
  const auto snapshot = tweens.running;
  for (const auto& state : snapshot) {
    // `done` is tested here as well, since a callback earlier in this loop may have cancelled a
    // tween that the snapshot still holds.
    if (state->owned || state->done || state->startFrame == Time::FrameCount()) continue;
    // A fresh copy for each tween, because `Advance` uses it up.
    float seconds = Time::DeltaTime();
    Advance(*state, seconds);
  }
  // Steps leave the list too: their sequence holds them from now on.
  std::erase_if(tweens.running, [](const auto& state) { return state->done || state->owned; });
}

void CancelWhere(const std::vector<std::shared_ptr<TweenState>>& states,
                 const std::function<bool(const TweenState&)>& matches) {
  for (const auto& state : states) {
    // Only marks, and erases nothing, so callbacks may cancel while tweens run. Steps are searched
    // even if their sequence does not match, as they may no longer be in the running list.
    if (matches(*state)) state->done = true;
    CancelWhere(state->steps, matches);
  }
}

} // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (state) state->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (state) state->delay = std::max(seconds, 0.0f);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  // Replaces any earlier callback. One set after the tween has ended is not called.
  if (state) state->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::Append(const TweenHandle& step) {
  if (!state || !step.state) return *this;
  if (state->kind != TweenState::Kind::Sequence) throw InvalidOperation("Only a sequence takes steps.");
  // A tween in two places would be advanced twice, and a sequence holding itself would recurse
  // without end. Time already waited counts as having run.
  if (step.state == state || step.state->owned || step.state->started || step.state->done || step.state->waited > 0) {
    throw InvalidOperation("A step of a sequence must be a tween that has not run yet.");
  }
  step.state->owned = true;
  state->steps.push_back(step.state);
  return *this;
}

int TweenHandle::Id() const {
  // Ids count up from 1, so 0 stands for an empty handle.
  return state ? state->id : 0;
}

bool TweenHandle::IsDone() const {
  return !state || state->done;
}

void TweenHandle::Cancel() const {
  if (state) CancelWhere({state}, [](const TweenState&) { return true; });
}

TweenHandle Tween::Move(Object& target, Vec3 to, float seconds) {
  auto state = Start(TweenState::Kind::Move, &target, seconds);
  state->to = to;
  return TweenHandle(std::move(state));
}

TweenHandle Tween::Scale(Object& target, Vec3 to, float seconds) {
  auto state = Start(TweenState::Kind::Scale, &target, seconds);
  state->to = to;
  return TweenHandle(std::move(state));
}

TweenHandle Tween::Value(Object* target, float from, float to, float seconds, std::function<void(float)> setter) {
  // Checked before `Start`, so a refused call leaves nothing in the running list.
  if (!setter) throw ArgumentError("A value tween needs a setter.");
  auto state = Start(TweenState::Kind::Value, target, seconds);
  state->valueFrom = from;
  state->valueTo = to;
  state->setter = std::move(setter);
  return TweenHandle(std::move(state));
}

TweenHandle Tween::Sequence(Object* target) {
  // The length of 0 is not used: a sequence lasts as long as its steps, and an empty one finishes
  // on its first run after any delay.
  return TweenHandle(Start(TweenState::Kind::Sequence, target, 0));
}

void Tween::Cancel(int id) {
  CancelWhere(TheTweens().running, [id](const TweenState& state) { return state.id == id; });
}

void Tween::CancelAll(const Object& target) {
  CancelWhere(TheTweens().running,
              [&](const TweenState& state) { return state.hasTarget && state.target.Get() == &target; });
}

void Tween::CancelEverything() {
  Tweens& tweens = TheTweens();
  // Marked before the list is emptied, because handles and a running snapshot still share these
  // states and must see them as done.
  CancelWhere(tweens.running, [](const TweenState&) { return true; });
  tweens.running.clear();
}

size_t Tween::Count() {
  // Appended steps and ended tweens stay in the list until the next run, so they are filtered out;
  // a sequence counts as one.
  return std::ranges::count_if(TheTweens().running, [](const auto& state) { return !state->done && !state->owned; });
}

} // namespace Engine
