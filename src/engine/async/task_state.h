#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace Engine::Detail {

/// A job that resumes a suspended task. Dropped without having run, it frees the task instead.
std::function<void()> ResumeJob(std::coroutine_handle<> task);

/// What the maker of a result shares with those who wait for it.
class TaskState {
public:
  TaskState() = default;
  TaskState(const TaskState&) = delete;

  /// Logs an error that nobody looked at.
  ~TaskState();

  /// True for the one caller who may store the outcome and then call `Finish`.
  bool Claim() { return !claimed.exchange(true); }
  void Finish(std::exception_ptr failure);

  /// The outcome will never come. Tasks that wait for it are freed without being resumed.
  void Abandon();

  bool IsDone() const;
  bool IsAbandoned() const;
  bool WaitFor(std::chrono::nanoseconds limit) const;

  /// Blocks until done, and throws the failure, if any.
  void Wait();
  std::exception_ptr Failure();

  void WhenDone(std::function<void()> continuation);

  /// Arranges for `task` to be resumed when done. False if that is so already, and the task should just go on.
  bool Suspend(std::coroutine_handle<> task, bool resumeOnMainThread);

private:
  enum class Status { Pending, Done, Abandoned };

  std::vector<std::function<void()>> Settle(Status outcome, std::exception_ptr failure);

  mutable std::mutex mutex;
  mutable std::condition_variable settled;
  std::atomic<bool> claimed = false;
  Status status = Status::Pending;
  std::exception_ptr error;
  bool errorSeen = false;
  std::vector<std::function<void()>> continuations;
};

template <class T>
struct TaskResult : TaskState {
  std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
};

} // namespace Engine::Detail
