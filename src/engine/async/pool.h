#pragma once

#include "engine/async/task.h"

#include <chrono>
#include <functional>
#include <stop_token>

namespace Engine {

/// The worker threads. The pool grows when all of them are busy, so a job may block.
namespace Pool {

bool IsCurrent();

/// Queues a job. What it throws is logged.
void Post(std::function<void()> job);

/// Runs `work` on the pool. If a stop is requested before it begins, the task is cancelled instead.
template <class Work>
auto Run(Work work, std::stop_token stop = {}) -> Task<std::invoke_result_t<Work&>>;

/// Blocks until no job runs or waits, for at most this much real time, and says whether that is so.
bool WaitUntilIdle(std::chrono::nanoseconds limit);

/// Signalled when the pool shuts down. A job that may block for long watches it.
std::stop_token Stopping();

/// Drops the waiting jobs and waits for the running ones. The pool can be used again afterwards.
void Shutdown();

} // namespace Pool

/// `co_await ToPool()` takes a task to the pool.
struct ToPool : std::suspend_always {
  void await_suspend(std::coroutine_handle<> task) const;
};

template <class Work>
auto Pool::Run(Work work, std::stop_token stop) -> Task<std::invoke_result_t<Work&>> {
  co_await ToPool();
  ThrowIfCancelled(stop);
  co_return work();
}

} // namespace Engine
