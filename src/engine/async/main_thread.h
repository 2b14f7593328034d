#pragma once

#include <coroutine>
#include <functional>

namespace Engine {

/// The thread that the program started on. Objects and components may be touched only there.
namespace MainThread {

bool IsCurrent();

/// Queues a job for the start of the next frame, from any thread. What it throws is logged.
void Post(std::function<void()> job);

/// Runs the jobs that were posted before this call.
void RunPending();

/// Drops the jobs that are waiting.
void DropPending();

} // namespace MainThread

/// A small number that names the calling thread. The main thread's is 1.
int ThreadNumber();

/// Names the calling thread for debuggers, as far as the system's 15 characters go.
void NameThread(const char* name);

/// `co_await ToMainThread()` takes a task to the main thread, unless it is there already.
struct ToMainThread {
  bool await_ready() const { return MainThread::IsCurrent(); }
  void await_suspend(std::coroutine_handle<> task) const;
  void await_resume() const {}
};

} // namespace Engine
