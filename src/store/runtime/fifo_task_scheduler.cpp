#include "store/runtime/fifo_task_scheduler.h"

#include "engine/async/main_thread.h"
#include "engine/core/log.h"

namespace Quillbrook::Core::Quaywright::Internal {

FIFOTaskScheduler::FIFOTaskScheduler(std::string threadName)
    : thread([this, name = std::move(threadName)] { Run(name); }) {}

FIFOTaskScheduler::~FIFOTaskScheduler() {
  Dispose();
}

void FIFOTaskScheduler::Post(std::function<void()> job) {
  Queue(std::move(job));
}

void FIFOTaskScheduler::PostAfter(std::chrono::milliseconds delay, std::function<void()> job) {
  const std::lock_guard lock(mutex);
  if (disposed) return;
  later.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
  workArrived.notify_one();
}

bool FIFOTaskScheduler::Pause(std::chrono::milliseconds duration) {
  const std::stop_token stop = stopping.get_token();
  std::unique_lock lock(pauseMutex);
  paused.wait_for(lock, stop, duration, [] { return false; });
  return !stop.stop_requested();
}

void FIFOTaskScheduler::Dispose(std::function<void()> last) {
  if (IsCurrent()) throw Engine::InvalidOperation("The scheduler cannot be disposed from its own thread.");
  std::deque<std::function<void()>> dropped;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> droppedLater;
  {
    const std::lock_guard lock(mutex);
    if (disposed) return;
    disposed = true;
    dropped = std::exchange(tasks, {});
    droppedLater = std::exchange(later, {});
    if (last) tasks.push_back(std::move(last));
    workArrived.notify_one();
  }
  stopping.request_stop();
  // Outside the lock: a dropped job's waiter wakes as the job goes.
  dropped.clear();
  droppedLater.clear();
  if (thread.joinable()) thread.join();
}

bool FIFOTaskScheduler::IsDisposed() const {
  const std::lock_guard lock(mutex);
  return disposed;
}

size_t FIFOTaskScheduler::ScheduledTaskCount() const {
  const std::lock_guard lock(mutex);
  return tasks.size() + later.size();
}

bool FIFOTaskScheduler::Queue(std::function<void()> job) {
  const std::lock_guard lock(mutex);
  if (disposed) return false;
  tasks.push_back(std::move(job));
  workArrived.notify_one();
  return true;
}

void FIFOTaskScheduler::Run(const std::string& name) {
  Engine::NameThread(name.c_str());
  std::unique_lock lock(mutex);
  while (true) {
    for (auto due = later.begin(); due != later.end() && due->first <= std::chrono::steady_clock::now();
         due = later.erase(due)) {
      tasks.push_back(std::move(due->second));
    }
    if (!tasks.empty()) {
      auto job = std::move(tasks.front());
      tasks.pop_front();
      lock.unlock();
      Engine::Log::Guarded(job);
      job = nullptr;
      lock.lock();
    } else if (disposed) {
      return;
    } else if (later.empty()) {
      workArrived.wait(lock);
    } else {
      workArrived.wait_until(lock, later.begin()->first);
    }
  }
}

} // namespace Quillbrook::Core::Quaywright::Internal
