#include "sdk/runtime/util/background_invoker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Orvel::Runtime {

/// What the worker shares with the invoker; the worker holds it until it ends.
struct BackgroundInvoker::Shared {
  std::mutex mutex;
  std::condition_variable signal;
  std::deque<std::function<void()>> queue;
  bool shouldStop = false;
  bool signalled = false;
  bool running = false;

  void Run() {
    std::unique_lock lock(mutex);
    running = true;
    for (;;) {
      const bool stopping = shouldStop;
      while (!queue.empty()) {
        auto action = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        try {
          action();
        } catch (...) {
          // A failing action must not end the others.
        }
        lock.lock();
      }
      if (stopping) break;
      signal.wait(lock, [&] { return signalled; });
      signalled = false;
    }
    running = false;
  }
};

BackgroundInvoker::BackgroundInvoker() : shared(std::make_shared<Shared>()) {
  std::thread([worker = shared] { worker->Run(); }).detach();
}

BackgroundInvoker::~BackgroundInvoker() {
  Dispose();
}

void BackgroundInvoker::Dispatch(std::function<void()> action) {
  if (!action) return;
  {
    const std::lock_guard lock(shared->mutex);
    if (shared->queue.size() < MaxQueueSize) shared->queue.push_back(std::move(action));
    shared->signalled = true;
  }
  shared->signal.notify_one();
}

void BackgroundInvoker::Stop() {
  {
    const std::lock_guard lock(shared->mutex);
    shared->shouldStop = true;
    shared->signalled = true;
  }
  shared->signal.notify_one();
}

void BackgroundInvoker::Dispose() {
  Stop();
}

bool BackgroundInvoker::IsRunning() const {
  const std::lock_guard lock(shared->mutex);
  return shared->running;
}

BackgroundInvoker& BackgroundInvoker::Dispatcher() {
  static auto& invoker = *new BackgroundInvoker;
  return invoker;
}

} // namespace Orvel::Runtime
