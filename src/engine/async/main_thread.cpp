/*
 * Carries work from any thread to the main one through a locked queue. `Post` adds to it, and
 * `RunPending` takes the whole batch and runs it outside the lock, so a job may post again; what
 * it posts waits for the next call.
 */
#include "engine/async/main_thread.h"

#include "engine/async/task_state.h"
#include "engine/core/log.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace Engine {

namespace {

/// The jobs that wait for the main thread.
class Inbox {
public:
  static Inbox& Instance() {
    static auto& inbox = *new Inbox;
    return inbox;
  }

  void Add(std::function<void()> job) {
    const std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
  }

  std::vector<std::function<void()>> TakeAll() {
    const std::lock_guard lock(mutex);
    return std::exchange(jobs, {});
  }

private:
  std::mutex mutex;
  std::vector<std::function<void()>> jobs;
};

} // namespace

bool MainThread::IsCurrent() {
  return ThreadNumber() == 1;
}

void MainThread::Post(std::function<void()> job) {
  Inbox::Instance().Add(std::move(job));
}

void MainThread::RunPending() {
  for (const auto& job : Inbox::Instance().TakeAll())
    Log::Guarded(job);
}

void MainThread::DropPending() {
  // Destroying a job can free a suspended task, whose destructors may post more, so this repeats
  // until a batch comes back empty.
  while (!Inbox::Instance().TakeAll().empty()) {
  }
}

int ThreadNumber() {
  static constinit std::atomic<int> lastNumber = 1;
  // Worked out once per thread. The counter starts at the main thread's 1, so the first other
  // thread to ask gets 2.
  thread_local const int number = gettid() == getpid() ? 1 : ++lastNumber;
  return number;
}

void NameThread(const char* name) {
  pthread_setname_np(pthread_self(), std::string(name).substr(0, 15).c_str());
}

void ToMainThread::await_suspend(std::coroutine_handle<> task) const {
  MainThread::Post(Detail::ResumeJob(task));
}

} // namespace Engine
