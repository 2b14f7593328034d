#include "store/runtime/fifo_task_scheduler.h"

#include "engine/async/main_thread.h"
#include "engine/core/log.h"

namespace Quillbrook::Core::Quaywright::Internal {

FIFOTaskScheduler::FIFOTaskScheduler(std::string threadName)
    : _thread([this, name = std::move(threadName)] { Run(name); }), _threadId(_thread.get_id()) {}

FIFOTaskScheduler::~FIFOTaskScheduler() {
  Dispose();
}

void FIFOTaskScheduler::Post(std::function<void()> job) {
  Queue(std::move(job));
}

void FIFOTaskScheduler::PostAfter(std::chrono::milliseconds delay, std::function<void()> job) {
  const std::lock_guard lock(_mutex);
  if (_disposed) return;
  _later.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
  _workArrived.notify_one();
}

bool FIFOTaskScheduler::Pause(std::chrono::milliseconds duration) {
  const std::stop_token stop = _cancellationTokenSource.get_token();
  std::unique_lock lock(_pauseMutex);
  _paused.wait_for(lock, stop, duration, [] { return false; });
  return !stop.stop_requested();
}

void FIFOTaskScheduler::Dispose(std::function<void()> last) {
  if (IsCurrent()) throw Engine::InvalidOperation("The scheduler cannot be disposed from its own thread.");
  std::deque<std::function<void()>> dropped;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> droppedLater;
  {
    const std::lock_guard lock(_mutex);
    if (_disposed) return;
    _disposed = true;
    dropped = std::exchange(_tasks, {});
    droppedLater = std::exchange(_later, {});
    if (last) _tasks.push_back(std::move(last));
    _workArrived.notify_one();
  }
  _cancellationTokenSource.request_stop();
  // Outside the lock: a dropped job's waiter wakes as the job goes.
  dropped.clear();
  droppedLater.clear();
  if (_thread.joinable()) _thread.join();
}

bool FIFOTaskScheduler::IsDisposed() const {
  const std::lock_guard lock(_mutex);
  return _disposed;
}

size_t FIFOTaskScheduler::ScheduledTaskCount() const {
  const std::lock_guard lock(_mutex);
  return _tasks.size() + _later.size();
}

bool FIFOTaskScheduler::Queue(std::function<void()> job) {
  const std::lock_guard lock(_mutex);
  if (_disposed) return false;
  _tasks.push_back(std::move(job));
  _workArrived.notify_one();
  return true;
}

void FIFOTaskScheduler::Run(const std::string& name) {
  Engine::NameThread(name.c_str());
  std::unique_lock lock(_mutex);
  while (true) {
    for (auto due = _later.begin(); due != _later.end() && due->first <= std::chrono::steady_clock::now();
         due = _later.erase(due)) {
      _tasks.push_back(std::move(due->second));
    }
    if (!_tasks.empty()) {
      auto job = std::move(_tasks.front());
      _tasks.pop_front();
      lock.unlock();
      Engine::Log::Guarded(job);
      job = nullptr;
      lock.lock();
    } else if (_disposed) {
      return;
    } else if (_later.empty()) {
      _workArrived.wait(lock);
    } else {
      _workArrived.wait_until(lock, _later.begin()->first);
    }
  }
}

} // namespace Quillbrook::Core::Quaywright::Internal
