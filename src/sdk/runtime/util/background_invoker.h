#pragma once

#include <functional>
#include <memory>

namespace Orvel::Runtime {

/// One background thread that runs queued actions one at a time, in order. A full queue (100 items) drops new items;
/// an action that throws is passed over. The thread never keeps the process alive: `Dispose` stops it, and its queue
/// and signal live until it has ended, however the invoker goes.
class BackgroundInvoker {
public:
  static constexpr size_t MaxQueueSize = 100;

  BackgroundInvoker();
  BackgroundInvoker(const BackgroundInvoker&) = delete;
  ~BackgroundInvoker();

  void Dispatch(std::function<void()> action);
  /// Lets the worker run what is queued, then end.
  void Stop();
  /// Stops, and releases the invoker's side; the worker finishes on its own.
  void Dispose();
  bool IsRunning() const;

  /// The one shared invoker of the SDK, made on first use.
  static BackgroundInvoker& Dispatcher();

private:
  struct Shared;
  std::shared_ptr<Shared> shared;
};

} // namespace Orvel::Runtime
