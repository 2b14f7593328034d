/*
 * Runs posted jobs on worker threads that are started on demand and share one queue. `Post` queues
 * a job and adds a thread if the present ones cannot cover the load; each worker loops in `Work`
 * until a stop is signalled. One mutex guards the queue, the thread list and the count of running
 * jobs, and it is released while a job runs or is destroyed.
 */
#include "engine/async/pool.h"

#include "engine/core/log.h"

#include <deque>
#include <thread>

namespace Engine {

namespace {

constexpr size_t mostWorkers = 64;

thread_local bool isWorker = false;

class Workers {
public:
  /// Never destroyed: a program that does not shut the pool down still has threads in it as it exits.
  static Workers& Instance() {
    static auto& workers = *new Workers;
    return workers;
  }

  void Post(std::function<void()> job) {
    const std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
    // The new job is already counted. With 2 threads, 1 running and 1 queued, 2 > 2 is false and
    // the idle thread takes it; with 2 running, 3 > 2 starts a third.
    const bool allBusy = running + jobs.size() > threads.size();
    if (allBusy && threads.size() < mostWorkers && !stop.stop_requested()) threads.emplace_back([this] { Work(); });
    workArrived.notify_one();
  }

  bool WaitUntilIdle(std::chrono::nanoseconds limit) {
    std::unique_lock lock(mutex);
    return becameIdle.wait_for(lock, limit, [this] { return IsIdle(); });
  }

  std::stop_token Stopping() {
    const std::lock_guard lock(mutex);
    return stop.get_token();
  }

  void Shutdown() {
    // Only this function replaces `stop`, and its callbacks may post, so it is signalled outside the lock.
    stop.request_stop();

    std::unique_lock lock(mutex);
    // Joined outside the lock, since workers need it to leave. Having held it also ensures that no
    // worker is between checking for the stop and falling asleep, where it would miss the
    // notification.
    auto leaving = std::exchange(threads, {});
    workArrived.notify_all();
    lock.unlock();
    for (std::thread& thread : leaving)
      thread.join();

    lock.lock();
    while (!jobs.empty()) {
      // Destroyed outside the lock, because freeing a job may post another; hence the loop.
      auto dropped = std::exchange(jobs, {});
      lock.unlock();
      dropped.clear();
      lock.lock();
    }
    stop = {};
  }

private:
  bool IsIdle() const { return running == 0 && jobs.empty(); }

  void Work() {
    isWorker = true;
    NameThread("Pool");

    std::unique_lock lock(mutex);
    while (true) {
      workArrived.wait(lock, [this] { return !jobs.empty() || stop.stop_requested(); });
      // Checked before the queue, so jobs still waiting are left for `Shutdown` to drop.
      if (stop.stop_requested()) return;

      auto job = std::move(jobs.front());
      jobs.pop_front();
      ++running;
      lock.unlock();
      Log::Guarded(job);
      // Releases what the job captured while it still counts as running, so `WaitUntilIdle` does
      // not return before that.
      job = nullptr;
      lock.lock();
      --running;
      if (IsIdle()) becameIdle.notify_all();
    }
  }

  std::mutex mutex;
  std::condition_variable workArrived;
  std::condition_variable becameIdle;
  std::deque<std::function<void()>> jobs;
  std::vector<std::thread> threads;
  size_t running = 0;
  std::stop_source stop;
};

} // namespace

bool Pool::IsCurrent() {
  return isWorker;
}

void Pool::Post(std::function<void()> job) {
  Workers::Instance().Post(std::move(job));
}

bool Pool::WaitUntilIdle(std::chrono::nanoseconds limit) {
  return Workers::Instance().WaitUntilIdle(limit);
}

std::stop_token Pool::Stopping() {
  return Workers::Instance().Stopping();
}

void Pool::Shutdown() {
  Workers::Instance().Shutdown();
}

void ToPool::await_suspend(std::coroutine_handle<> task) const {
  Pool::Post(Detail::ResumeJob(task));
}

} // namespace Engine
