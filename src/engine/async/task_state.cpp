/*
 * Holds the outcome of a task and the continuations that wait for it. The state leaves `Pending`
 * once, in `Settle`, which hands the continuations back so that they run or are destroyed outside
 * the mutex. A suspended coroutine is owned by its resume job: running the job resumes it, and
 * dropping the last copy frees it.
 */
#include "engine/async/task_state.h"

#include "engine/async/main_thread.h"
#include "engine/async/pool.h"
#include "engine/core/log.h"

#include <memory>

namespace Engine::Detail {

namespace {

/// Owns a task while it is suspended.
class SuspendedTask {
public:
  explicit SuspendedTask(std::coroutine_handle<> task) : task(task) {}
  SuspendedTask(const SuspendedTask&) = delete;

  ~SuspendedTask() {
    if (task) task.destroy();
  }

  // The handle is cleared first, because the coroutine may run to its end and free itself, and the
  // destructor must not destroy it again.
  void Resume() { std::exchange(task, nullptr).resume(); }

private:
  std::coroutine_handle<> task;
};

/// Code that left the main thread runs on the pool only, never on a thread that has other duties.
void ResumeOn(bool mainThread, const std::function<void()>& resume) {
  if (mainThread ? MainThread::IsCurrent() : Pool::IsCurrent()) {
    resume();
  } else if (mainThread) {
    MainThread::Post(resume);
  } else {
    Pool::Post(resume);
  }
}

} // namespace

std::function<void()> ResumeJob(std::coroutine_handle<> task) {
  // Shared because `std::function` must be copyable; the copies own one coroutine between them,
  // and it can be resumed once.
  return [suspended = std::make_shared<SuspendedTask>(task)] { suspended->Resume(); };
}

TaskState::~TaskState() {
  if (error && !errorSeen && !ErrorAs<Cancelled>(error)) Log::Exception(error);
}

std::vector<std::function<void()>> TaskState::Settle(Status outcome, std::exception_ptr failure) {
  const std::lock_guard lock(mutex);
  status = outcome;
  error = std::move(failure);
  settled.notify_all();
  return std::exchange(continuations, {});
}

void TaskState::Finish(std::exception_ptr failure) {
  for (const auto& continuation : Settle(Status::Done, std::move(failure)))
    Log::Guarded(continuation);
}

void TaskState::Abandon() {
  // The last `TaskSource` copy calls this even after a success; the claim then fails and the
  // outcome stands. Otherwise the returned continuations are destroyed here, which frees the
  // waiting coroutines.
  if (Claim()) Settle(Status::Abandoned, nullptr);
}

bool TaskState::IsDone() const {
  const std::lock_guard lock(mutex);
  return status == Status::Done;
}

bool TaskState::IsAbandoned() const {
  const std::lock_guard lock(mutex);
  return status == Status::Abandoned;
}

bool TaskState::WaitFor(std::chrono::nanoseconds limit) const {
  std::unique_lock lock(mutex);
  settled.wait_for(lock, limit, [this] { return status != Status::Pending; });
  return status == Status::Done;
}

void TaskState::Wait() {
  std::unique_lock lock(mutex);
  settled.wait(lock, [this] { return status != Status::Pending; });
  if (status == Status::Abandoned) throw Cancelled("The task was dropped before it finished.");
  // Set before throwing, so the destructor does not log an error that the caller receives.
  errorSeen = true;
  if (error) std::rethrow_exception(error);
}

std::exception_ptr TaskState::Failure() {
  const std::lock_guard lock(mutex);
  // Asking too early does not count as looking: a failure that comes later is still logged.
  errorSeen |= status == Status::Done;
  return error;
}

// On an abandoned task the continuation is discarded without being called.
void TaskState::WhenDone(std::function<void()> continuation) {
  std::unique_lock lock(mutex);
  if (status == Status::Pending) {
    continuations.push_back(std::move(continuation));
  } else if (status == Status::Done) {
    lock.unlock();
    Log::Guarded(continuation);
  }
}

bool TaskState::Suspend(std::coroutine_handle<> task, bool resumeOnMainThread) {
  std::unique_lock lock(mutex);
  if (status == Status::Done) return false;

  if (status == Status::Pending) {
    continuations.push_back([resumeOnMainThread, resume = ResumeJob(task)] { ResumeOn(resumeOnMainThread, resume); });
  } else {
    // Destroying the coroutine runs its destructors, which may use this state, so the mutex is
    // released first. Returning true afterwards keeps the freed coroutine from being continued.
    lock.unlock();
    task.destroy();
  }
  return true;
}

} // namespace Engine::Detail
