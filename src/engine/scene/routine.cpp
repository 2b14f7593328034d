/*
 * Runs coroutines for components on a list of shared states. StartRoutine adopts a coroutine into
 * the list and resumes it at once up to its first wait; Run then walks the list each pass and
 * resumes those whose wait is over. A co_await inside a routine records its wait through Suspend,
 * or hands control straight to a nested routine through StartNested, and RoutineEnded hands it
 * back. States leave the list only in Sweep, which does nothing while a resume or a pass is under
 * way, so indices and running frames stay valid.
 */
#include "engine/scene/routine.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/time.h"

#include <vector>

namespace Engine {

namespace Detail {

struct RoutineState : std::enable_shared_from_this<RoutineState> {
  Routine::Frame frame;
  Component* owner = nullptr;
  std::shared_ptr<Lifetime> ownerLifetime;
  RoutineWait wait;
  uint64_t suspendedIn = 0;
  bool executing = false;
  bool ended = false;
  bool stopRequested = false;
  /// The routine that awaits this one as a nested routine, and ends with it.
  std::weak_ptr<RoutineState> parent;
};

} // namespace Detail

namespace {

using Detail::RoutineState;
using Detail::RoutineWait;
using Kind = RoutineWait::Kind;

struct Scheduler {
  std::vector<std::shared_ptr<RoutineState>> all;
  int depth = 0;
  bool anyEnded = false;
};

Scheduler& TheScheduler() {
  static auto& scheduler = *new Scheduler;
  return scheduler;
}

// The coroutine must be suspended. The state is marked as ended first, because destroying the
// frame runs the destructors of its locals, which may ask about it; the emptied handle makes a
// second call harmless.
void DestroyFrame(RoutineState& state) {
  state.ended = true;
  TheScheduler().anyEnded = true;
  if (auto frame = std::exchange(state.frame, {})) frame.destroy();
}

/// Ends a routine, and the nested routine that it waits for. A routine that is running ends at its next wait.
void Kill(RoutineState& state) {
  if (state.ended) return;
  state.stopRequested = true;
  // Only a nested routine has this one as its parent. One that is merely awaited through a handle
  // has another parent or none, and goes on.
  const auto child = state.wait.kind == Kind::Routine && state.wait.routine && !state.wait.routine->parent.expired() &&
                             state.wait.routine->parent.lock().get() == &state
                         ? state.wait.routine
                         : nullptr;
  if (!state.executing) DestroyFrame(state);
  if (child) Kill(*child);
}

void Sweep() {
  Scheduler& scheduler = TheScheduler();
  if (scheduler.depth > 0 || !scheduler.anyEnded) return;
  scheduler.anyEnded = false;
  for (const auto& state : scheduler.all) {
    // Routines that ended by themselves or at a wait still have their frame, since a coroutine
    // cannot be destroyed while it is leaving its own code.
    if (state->ended && !state->executing) DestroyFrame(*state);
  }
  std::erase_if(scheduler.all, [](const auto& state) { return state->ended && !state->frame; });
}

void Resume(RoutineState& state) {
  Scheduler& scheduler = TheScheduler();
  const auto keptAlive = state.shared_from_this();
  // A routine may start another, which comes through here again at depth 2. The inner sweep then
  // does nothing, and the outermost one clears up for both.
  ++scheduler.depth;
  state.executing = true;
  state.frame.resume();
  --scheduler.depth;
  Sweep();
}

bool IsDue(const RoutineState& state, Routines::Pass pass) {
  const RoutineWait& wait = state.wait;
  // A wait begun in frame 10 is not due before frame 11, so even Seconds(0) gives up the rest of
  // the frame.
  const bool laterFrame = Time::FrameCount() > state.suspendedIn;
  if (pass == Routines::Pass::EndOfFrame) return wait.kind == Kind::EndOfFrame;
  switch (wait.kind) {
  case Kind::ScaledTime: return laterFrame && Time::ScaledTime() >= wait.until;
  case Kind::RealTime: return laterFrame && Time::RealTime() >= wait.until;
  case Kind::NextFrame: return laterFrame;
  case Kind::Condition: return wait.condition();
  // A nested routine that finishes resumes its parent directly. This case serves routines awaited
  // through a handle, and a parent whose nested routine was stopped on its own.
  case Kind::Routine: return wait.routine->ended;
  case Kind::None:
  case Kind::EndOfFrame: return false;
  }
  return false;
}

RoutineState& Adopt(Routine::Frame frame, Component* owner) {
  auto state = std::make_shared<RoutineState>();
  state->frame = frame;
  state->owner = owner;
  state->ownerLifetime = owner->GetLifetime();
  // The promise keeps a plain pointer. It stays valid because the list holds the state until the
  // frame is gone.
  frame.promise().state = state.get();
  TheScheduler().all.push_back(state);
  return *state;
}

} // namespace

Routine::~Routine() {
  if (frame) frame.destroy();
}

// The exception goes no further: the coroutine moves on to its final suspend and ends as usual, so
// a routine that awaits it continues.
void Routine::promise_type::unhandled_exception() {
  Log::Exception(std::current_exception());
}

namespace Detail {

RoutineState* StateOf(void* promise) {
  return static_cast<Routine::promise_type*>(promise)->state;
}

bool IsStopping(void* promise) {
  return StateOf(promise)->stopRequested;
}

void Suspend(void* promise, RoutineWait wait) {
  RoutineState& state = *StateOf(promise);
  state.executing = false;
  state.suspendedIn = Time::FrameCount();
  state.wait = std::move(wait);
  // A stop requested while the routine ran takes effect here. The frame is still in the middle of
  // suspending, so it is only marked, and a sweep destroys it.
  if (state.stopRequested) {
    state.ended = true;
    TheScheduler().anyEnded = true;
  }
}

std::coroutine_handle<> RoutineEnded(RoutineState& state) noexcept {
  state.executing = false;
  state.ended = true;
  TheScheduler().anyEnded = true;
  const auto parent = state.parent.lock();
  // The parent goes on only if it still waits for this very routine. Otherwise the no-op handle
  // returns control to whoever called resume.
  if (!parent || parent->ended || parent->stopRequested || parent->wait.routine.get() != &state) {
    return std::noop_coroutine();
  }
  parent->wait = {};
  parent->executing = true;
  return parent->frame;
}

std::coroutine_handle<> StartNested(void* promise, Routine::Frame child) {
  RoutineState& parent = *StateOf(promise);
  RoutineState& nested = Adopt(child, parent.owner);
  nested.parent = parent.shared_from_this();
  parent.executing = false;
  // The wait is recorded before the child runs, because a child that never suspends reaches
  // RoutineEnded at once and must find its parent waiting.
  parent.suspendedIn = Time::FrameCount();
  parent.wait = {.kind = Kind::Routine, .routine = nested.shared_from_this()};
  if (parent.stopRequested) {
    // Stopped while it ran: neither goes on.
    parent.ended = true;
    TheScheduler().anyEnded = true;
    DestroyFrame(nested);
    return std::noop_coroutine();
  }
  nested.executing = true;
  return child;
}

} // namespace Detail

Routine::promise_type::Waiting Routine::promise_type::await_transform(Seconds wait) {
  // The deadline is fixed when the wait begins: Seconds(0.5f) at scaled time 10 is due in the
  // first later frame whose scaled time is 10.5 or more.
  return {this, {.kind = Kind::ScaledTime, .until = Time::ScaledTime() + wait.seconds}};
}

Routine::promise_type::Waiting Routine::promise_type::await_transform(RealSeconds wait) {
  return {this, {.kind = Kind::RealTime, .until = Time::RealTime() + wait.seconds}};
}

Routine::promise_type::Waiting Routine::promise_type::await_transform(NextFrame) {
  return {this, {.kind = Kind::NextFrame}};
}

Routine::promise_type::Waiting Routine::promise_type::await_transform(EndOfFrame) {
  return {this, {.kind = Kind::EndOfFrame}};
}

Routine::promise_type::Waiting Routine::promise_type::await_transform(Until wait) {
  // Checked before the condition is moved away. A throw here surfaces at the co_await inside the
  // routine, which can catch it; a throw in a later check ends the routine from Run.
  const bool ready = wait.condition();
  return {this, {.kind = Kind::Condition, .condition = std::move(wait.condition)}, ready};
}

Routine::promise_type::Waiting Routine::promise_type::await_transform(const RoutineHandle& routine) {
  const bool ready = !routine.IsRunning();
  return {this, {.kind = Kind::Routine, .routine = routine.State()}, ready};
}

bool RoutineHandle::IsRunning() const {
  return state && !state->ended;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  auto frame = routine.Release();
  if (!frame) return {};
  if (!object || object->IsTemplate() || !object->IsActiveInHierarchy() || object->IsDestroyed()) {
    frame.destroy();
    return {};
  }
  RoutineState& state = Adopt(frame, this);
  // The handle takes its share before the first run, since a routine that ends without waiting is
  // swept from the list inside Resume.
  RoutineHandle handle(state.shared_from_this());
  Resume(state);
  return handle;
}

namespace {

Routine Repeating(std::function<void()> action, float delay, float interval) {
  co_await Seconds(delay);
  while (true) {
    // A call that fails is logged, and the next one comes all the same.
    Log::Guarded(action);
    // The interval counts from the end of the call, not from the planned time: with an interval of
    // 0.5, a call made at 1.02 is followed by one at 1.52 or later.
    co_await Seconds(interval);
  }
}

} // namespace

RoutineHandle Component::Repeat(std::function<void()> action, float delay, float interval) {
  return StartRoutine(Repeating(std::move(action), delay, interval));
}

void Component::StopRoutine(const RoutineHandle& routine) {
  // A routine of another component is left alone.
  if (routine && routine.State()->owner == this) Kill(*routine.State());
}

void Component::StopAllRoutines() {
  // Killing may add nothing, but a copy keeps the walk safe from a sweep.
  const auto all = TheScheduler().all;
  for (const auto& state : all) {
    if (state->owner == this) Kill(*state);
  }
  Sweep();
}

namespace Routines {

void Run(Pass pass) {
  Scheduler& scheduler = TheScheduler();
  // Routines started during the pass are added behind this count and get their first check in a
  // later pass.
  const size_t count = scheduler.all.size();
  ++scheduler.depth;
  for (size_t index = 0; index < count && index < scheduler.all.size(); ++index) {
    // Nothing is swept while the pass runs, so the state outlives this turn; a resumed one keeps itself alive.
    RoutineState* const state = scheduler.all[index].get();
    if (state->ended || state->executing) continue;
    if (!state->ownerLifetime->alive) {
      Kill(*state);
      continue;
    }
    bool due = false;
    try {
      due = IsDue(*state, pass);
    } catch (...) {
      // A condition that throws, as one that reads a destroyed object does, ends its routine like a throw inside.
      Log::Exception(std::current_exception());
      Kill(*state);
      continue;
    }
    if (!due) continue;
    // Cleared first, so that a routine stopped while it runs is not taken to be waiting still for
    // a nested one.
    state->wait = {};
    Resume(*state);
  }
  --scheduler.depth;
  scheduler.anyEnded = true;
  Sweep();
}

void StopAll() {
  const auto all = TheScheduler().all;
  for (const auto& state : all)
    Kill(*state);
  TheScheduler().anyEnded = true;
  Sweep();
}

// Includes routines that have ended but have not been swept yet.
size_t Count() {
  return TheScheduler().all.size();
}

} // namespace Routines

} // namespace Engine
