#pragma once

#include "engine/core/errors.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>

namespace Quillbrook::Core::Quaywright::Internal {

/// One thread of its own that runs work one item at a time, in the order it was queued. While nothing is queued
/// the thread sleeps; it never polls.
class FIFOTaskScheduler {
public:
  explicit FIFOTaskScheduler(std::string threadName);
  FIFOTaskScheduler(const FIFOTaskScheduler&) = delete;
  ~FIFOTaskScheduler();

  /// Runs the work on the thread while the caller waits, and gives its result or throws its error. Throws
  /// `Engine::Cancelled` if the scheduler is disposed before the work ends, `Engine::Disposed` if it already was,
  /// and `Engine::InvalidOperation` on the scheduler's own thread, which would wait for itself.
  template <class Work>
  auto Dispatch(Work work) -> std::invoke_result_t<Work&>;

  /// Queues work without waiting for it. What it throws is logged. After disposal, work is dropped.
  void Post(std::function<void()> job);

  /// Queues work once the delay has passed, behind whatever was queued by then.
  void PostAfter(std::chrono::milliseconds delay, std::function<void()> job);

  bool IsCurrent() const { return std::this_thread::get_id() == _threadId; }

  /// For work in progress: waits this long, and says false if disposal began meanwhile.
  bool Pause(std::chrono::milliseconds duration);

  /// Drops the queued work, whose callers fail with `Engine::Cancelled`, lets the work in progress end, runs `last`
  /// on the thread and ends it. Returns when the thread has ended. Later calls do nothing.
  void Dispose(std::function<void()> last = {});

  bool IsDisposed() const;

  /// How many jobs wait to run, those that wait for their time included.
  size_t ScheduledTaskCount() const;

private:
  bool Queue(std::function<void()> job);
  void Run(const std::string& name);

  mutable std::mutex _mutex;
  std::condition_variable _workArrived;
  std::deque<std::function<void()>> _tasks;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> _later;
  bool _disposed = false;
  std::stop_source _cancellationTokenSource;
  std::mutex _pauseMutex;
  std::condition_variable_any _paused;
  std::thread _thread;
  std::thread::id _threadId; ///< Kept apart, since joining the thread clears its id.
};

template <class Work>
auto FIFOTaskScheduler::Dispatch(Work work) -> std::invoke_result_t<Work&> {
  using Result = std::invoke_result_t<Work&>;
  if (IsCurrent()) throw Engine::InvalidOperation("The scheduler's own thread cannot wait for its own work.");

  // The outcome waits on the caller's stack, and the caller goes on only once the job is gone from this thread:
  // so the caller is the last to hold a result or an error, and frees it, wherever it was made.
  struct Outcome {
    std::mutex mutex;
    std::condition_variable settled;
    bool finished = false;
    std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> value;
    std::exception_ptr error;
  } outcome;

  struct Job {
    Outcome* outcome;
    Work work;

    void Run() {
      try {
        if constexpr (std::is_void_v<Result>) {
          work();
          outcome->value.emplace();
        } else {
          outcome->value.emplace(work());
        }
      } catch (...) {
        outcome->error = std::current_exception();
      }
    }

    /// Run or dropped, the job is done with.
    ~Job() {
      const std::lock_guard lock(outcome->mutex);
      outcome->finished = true;
      outcome->settled.notify_all();
    }
  };

  auto job = std::make_shared<Job>(&outcome, std::move(work));
  if (!Queue([job]() { job->Run(); })) {
    job.reset();
    throw Engine::Disposed("The scheduler has been disposed.");
  }
  job.reset();

  std::unique_lock lock(outcome.mutex);
  outcome.settled.wait(lock, [&] { return outcome.finished; });
  if (outcome.error) std::rethrow_exception(outcome.error);
  if (!outcome.value) throw Engine::Cancelled("The scheduler was disposed before the work ran.");
  if constexpr (!std::is_void_v<Result>) return std::move(*outcome.value);
}

} // namespace Quillbrook::Core::Quaywright::Internal
