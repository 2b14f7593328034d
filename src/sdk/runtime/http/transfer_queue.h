#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvel::Runtime {

/// What callers hand to the transport thread: transfers to start and transfers to cancel. The thread takes both once
/// a turn; a transfer cancelled before the thread took it to start is taken out of the queue, so it is never sent.
template <class Transfer>
class TransferQueue {
public:
  void Start(std::shared_ptr<Transfer> transfer) {
    const std::lock_guard lock(mutex);
    starting.push_back(std::move(transfer));
  }

  void Cancel(std::shared_ptr<Transfer> transfer) {
    const std::lock_guard lock(mutex);
    cancelling.push_back(std::move(transfer));
  }

  std::deque<std::shared_ptr<Transfer>> TakeStarting() {
    std::deque<std::shared_ptr<Transfer>> batch;
    const std::lock_guard lock(mutex);
    batch.swap(starting);
    return batch;
  }

  /// The transfers to cancel; those still waiting to start leave the queue with them.
  std::vector<std::shared_ptr<Transfer>> TakeCancelled() {
    std::vector<std::shared_ptr<Transfer>> batch;
    const std::lock_guard lock(mutex);
    batch.swap(cancelling);
    for (const auto& transfer : batch)
      std::erase(starting, transfer);
    return batch;
  }

private:
  std::mutex mutex;
  std::deque<std::shared_ptr<Transfer>> starting;
  std::vector<std::shared_ptr<Transfer>> cancelling;
};

} // namespace Orvel::Runtime
