/*
 * Combines tasks of any result type through their completion callbacks. `WhenAll` waits through
 * `WhenAny`, which does not throw a task's failure, so every task is done before one is rethrown.
 */
#include "engine/async/task.h"

namespace Engine {

Task<> WhenAll(std::vector<AnyTask> tasks) {
  for (const AnyTask& task : tasks)
    co_await WhenAny({task});
  for (const AnyTask& task : tasks) {
    if (const auto failure = task.Failure()) std::rethrow_exception(failure);
  }
}

// With an empty list, the source goes without a result and the returned task is abandoned.
Task<size_t> WhenAny(const std::vector<AnyTask>& tasks) {
  const TaskSource<size_t> first;
  for (size_t position = 0; position < tasks.size(); ++position) {
    tasks[position].WhenDone([first, position] { first.SetResult(position); });
  }
  return first.GetTask();
}

} // namespace Engine
