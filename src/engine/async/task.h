#pragma once

#include "engine/async/main_thread.h"
#include "engine/async/task_state.h"
#include "engine/core/errors.h"

#include <memory>
#include <stop_token>

namespace Engine {

template <class T = void>
class Task;

/// A task of whatever result.
class AnyTask {
public:
  /// False for a task that was default-constructed, on which nothing else may be called.
  explicit operator bool() const { return state != nullptr; }

  bool IsDone() const { return state->IsDone(); }
  /// True when the outcome will never come, because what was to give it went without.
  bool IsAbandoned() const { return state->IsAbandoned(); }

  /// What the task threw; null while it runs, and if it succeeded. Whoever asks takes over reporting it.
  std::exception_ptr Failure() const { return state->Failure(); }

  /// Blocks for at most this much real time, and says whether the task is done.
  bool WaitFor(std::chrono::nanoseconds limit) const { return state->WaitFor(limit); }

  /// Calls back, on the thread that finishes the task, or here and now if it has finished.
  void WhenDone(std::function<void()> continuation) const { state->WhenDone(std::move(continuation)); }

protected:
  AnyTask() = default;
  explicit AnyTask(std::shared_ptr<Detail::TaskState> state) : state(std::move(state)) {}

  std::shared_ptr<Detail::TaskState> state;
};

/// A result that comes later, and the return type of the coroutine that makes it. The coroutine runs at once, up to
/// its first wait, and belongs to nobody: dropping the `Task` does not stop it, and an error that nobody looks at is
/// logged. Copies share the result. To make one cancellable, give it a `std::stop_token`.
///
/// An await that begins on the main thread resumes there; any other resumes on the pool.
template <class T>
class Task : public AnyTask {
public:
  struct promise_type;

  struct Awaiter {
    Task task;
    bool resumeOnMainThread;

    bool await_ready() const { return false; }
    T await_resume() const { return task.Get(); }

    bool await_suspend(std::coroutine_handle<> waiting) const {
      const auto keptAlive = task.state; // Another thread may resume `waiting`, and end this awaiter, at any moment.
      return keptAlive->Suspend(waiting, resumeOnMainThread);
    }
  };

  Task() = default;
  explicit Task(std::shared_ptr<Detail::TaskResult<T>> result) : AnyTask(std::move(result)) {}

  Awaiter operator co_await() const { return {*this, MainThread::IsCurrent()}; }

  /// An await that does not return to the main thread: for code that the main thread may be blocked on.
  Awaiter Anywhere() const { return {*this, false}; }

  /// Blocks until done, and gives the result or throws the failure. A result that cannot be copied is moved out.
  T Get() const {
    state->Wait();
    if constexpr (!std::is_void_v<T>) {
      T& value = *static_cast<Detail::TaskResult<T>&>(*state).value;
      if constexpr (std::is_copy_constructible_v<T>) {
        return value;
      } else {
        return std::move(value);
      }
    }
  }
};

/// Finishes a task by hand. Copies share the task; only the first outcome counts, and each setter says whether it did.
/// If the last copy goes without one, the tasks that wait for it are freed without being resumed.
template <class T = void>
class TaskSource {
public:
  Task<T> GetTask() const { return Task<T>(owner->result); }

  template <class... Value>
  bool SetResult(Value&&... value) const {
    const auto result = owner->result;
    if (!result->Claim()) return false;
    result->value.emplace(std::forward<Value>(value)...);
    result->Finish(nullptr);
    return true;
  }

  bool SetFailure(std::exception_ptr error) const {
    const auto result = owner->result;
    if (!result->Claim()) return false;
    result->Finish(std::move(error));
    return true;
  }

  bool SetCancelled() const { return SetFailure(std::make_exception_ptr(Cancelled())); }

private:
  struct Owner {
    std::shared_ptr<Detail::TaskResult<T>> result = std::make_shared<Detail::TaskResult<T>>();
    ~Owner() { result->Abandon(); }
  };

  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

namespace Detail {

template <class T>
struct TaskReturn {
  std::shared_ptr<TaskResult<T>> result = std::make_shared<TaskResult<T>>();
  void return_value(T value) { result->value.emplace(std::move(value)); }
};

template <>
struct TaskReturn<void> {
  std::shared_ptr<TaskResult<void>> result = std::make_shared<TaskResult<void>>();
  void return_void() {}
};

} // namespace Detail

template <class T>
struct Task<T>::promise_type : Detail::TaskReturn<T> {
  /// Frees the coroutine before announcing its outcome, so that whoever waits finds its parameters released.
  struct Ending : std::suspend_always {
    void await_suspend(std::coroutine_handle<promise_type> task) const noexcept {
      const auto result = std::move(task.promise().result);
      auto error = std::move(task.promise().error);
      task.destroy();
      result->Finish(std::move(error));
    }
  };

  ~promise_type() {
    if (this->result) this->result->Abandon();
  }

  Task get_return_object() { return Task(this->result); }
  std::suspend_never initial_suspend() const noexcept { return {}; }
  Ending final_suspend() const noexcept { return {}; }
  void unhandled_exception() { error = std::current_exception(); }

  std::exception_ptr error;
};

inline void ThrowIfCancelled(const std::stop_token& stop) {
  if (stop.stop_requested()) throw Cancelled();
}

/// Done when all of the tasks are. Fails with the first failure in the list, if any.
Task<> WhenAll(std::vector<AnyTask> tasks);

/// The position of the first task to be done, in whatever way.
Task<size_t> WhenAny(const std::vector<AnyTask>& tasks);

} // namespace Engine
