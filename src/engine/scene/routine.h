#pragma once

#include "engine/async/task.h"
#include "engine/core/ref.h"

#include <coroutine>
#include <functional>
#include <memory>

namespace Engine {

class Component;
class Routine;

namespace Detail {

struct RoutineState;

/// What a routine waits for, set by the awaiters below.
struct RoutineWait {
  enum class Kind { None, ScaledTime, RealTime, NextFrame, EndOfFrame, Condition, Routine };
  Kind kind = Kind::None;
  double until = 0;
  uint64_t frame = 0;
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> routine;
};

/// Suspends the routine that `promise` belongs to with this wait.
void Suspend(void* promise, RoutineWait wait);

} // namespace Detail

// The waits of a routine: `co_await Seconds(0.4f)`. Every wait but `EndOfFrame` and a finished routine lasts into a
// later frame at least.

/// Seconds of scaled time.
struct Seconds {
  float seconds;
};

/// Seconds of real time, whatever the time scale.
struct RealSeconds {
  float seconds;
};

/// Until the routines of the next frame run.
struct NextFrame {};

/// Until the current frame has been drawn.
struct EndOfFrame {};

/// Until the condition holds; checked once a frame, after `OnFrame`. It does not wait if the condition holds already.
struct Until {
  std::function<bool()> condition;
};

/// A routine that is running, or was. Awaiting it waits until it has ended, in whatever way.
class RoutineHandle {
public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<Detail::RoutineState> state) : state(std::move(state)) {}

  bool IsRunning() const;
  explicit operator bool() const { return state != nullptr; }
  bool operator==(const RoutineHandle& other) const { return state == other.state; }

  const std::shared_ptr<Detail::RoutineState>& State() const { return state; }

private:
  std::shared_ptr<Detail::RoutineState> state;
};

/// The return type of a coroutine that runs on the main thread, frame by frame, on behalf of a component: start it
/// with `Component::StartRoutine`, or await it in another routine, which then waits for it and ends it if it ends
/// first. A coroutine takes its parameters by value, and is never a capturing lambda.
class [[nodiscard]] Routine {
public:
  struct promise_type;
  using Frame = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : frame(std::exchange(other.frame, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine();

  /// Hands the coroutine over to whoever runs it.
  Frame Release() { return std::exchange(frame, {}); }

private:
  explicit Routine(Frame frame) : frame(frame) {}

  Frame frame;
};

namespace Detail {

/// Resumes whoever awaited a routine that has just ended, if that may go on now.
std::coroutine_handle<> RoutineEnded(RoutineState& state) noexcept;

/// Starts `child` on behalf of the routine of `promise`, which waits for it.
std::coroutine_handle<> StartNested(void* promise, Routine::Frame child);

RoutineState* StateOf(void* promise);

/// Whether the routine of `promise` was stopped while it ran: it must not pass even a wait that is over already.
bool IsStopping(void* promise);

template <class T>
concept Pollable = requires(const T& waitable) {
  { waitable.IsDone() } -> std::convertible_to<bool>;
};

} // namespace Detail

struct Routine::promise_type {
  Detail::RoutineState* state = nullptr;

  Routine get_return_object() { return Routine(Frame::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }

  struct Ending : std::suspend_always {
    std::coroutine_handle<> await_suspend(Frame frame) const noexcept {
      return Detail::RoutineEnded(*frame.promise().state);
    }
  };

  Ending final_suspend() const noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  /// Suspends with a wait, unless `ready`.
  struct Waiting {
    promise_type* promise;
    Detail::RoutineWait wait;
    bool ready = false;

    bool await_ready() const noexcept { return ready && !Detail::IsStopping(promise); }
    void await_suspend(std::coroutine_handle<>) { Detail::Suspend(promise, std::move(wait)); }
    void await_resume() const noexcept {}
  };

  Waiting await_transform(Seconds wait);
  Waiting await_transform(RealSeconds wait);
  Waiting await_transform(NextFrame wait);
  Waiting await_transform(EndOfFrame wait);
  Waiting await_transform(Until wait);
  Waiting await_transform(const RoutineHandle& routine);

  /// A nested routine starts at once, and this one goes on when it ends.
  auto await_transform(Routine child) {
    struct Nested {
      promise_type* promise;
      Frame child;
      bool await_ready() const noexcept { return !child && !Detail::IsStopping(promise); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<>) {
        if (!child) {
          Detail::Suspend(promise, {});
          return std::noop_coroutine();
        }
        return Detail::StartNested(promise, child);
      }
      void await_resume() const noexcept {}
    };
    return Nested{this, child.Release()};
  }

  /// A task is looked at once a frame; its result or failure comes back here. A task that will never finish, because
  /// what was to finish it went without, comes back as `Cancelled`.
  template <class T>
  auto await_transform(Task<T> task) {
    struct Awaiting {
      promise_type* promise;
      Task<T> task;
      bool await_ready() const { return Over(task) && !Detail::IsStopping(promise); }
      void await_suspend(std::coroutine_handle<>) {
        Detail::Suspend(
            promise, {.kind = Detail::RoutineWait::Kind::Condition, .condition = [task = task] { return Over(task); }});
      }
      static bool Over(const Task<T>& task) { return task.IsDone() || task.IsAbandoned(); }
      T await_resume() const { return task.Get(); }
    };
    return Awaiting{this, std::move(task)};
  }

  /// Anything with an `IsDone`, such as a tween, is looked at once a frame.
  template <Detail::Pollable T>
  Waiting await_transform(T waitable) {
    const bool done = waitable.IsDone();
    return {this,
            {.kind = Detail::RoutineWait::Kind::Condition,
             .condition = [waitable = std::move(waitable)] { return waitable.IsDone(); }},
            done};
  }
};

/// Runs the routines whose waits are over. Called by the loop.
namespace Routines {

enum class Pass { AfterFrame, EndOfFrame };

void Run(Pass pass);

/// Ends every routine, as when the loop stops.
void StopAll();

size_t Count();

} // namespace Routines

} // namespace Engine
