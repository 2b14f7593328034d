/*
 * Turns a duration into a task that a timer settles. Waiting delays sit in one map sorted by due
 * time; a background thread, or the advance of a manual clock, takes out those that are due and
 * sets their results. Firing, cancelling and dropping each remove the entry under the mutex first,
 * so just one of them gets to settle a delay.
 */
#include "engine/async/delay.h"

#include <map>
#include <thread>

namespace Engine {

namespace {

/// All waiting delays. One thread watches them on the real clock; on the manual one, whoever advances it does.
class Timers {
public:
  static Timers& Instance() {
    static auto& timers = *new Timers;
    return timers;
  }

  Task<> Start(Clock::Duration duration, const std::stop_token& stop) {
    const auto timer = std::make_shared<Timer>();
    // The entry goes in before the callback is registered: if a stop is already requested, the
    // callback runs inside `emplace`, and `Cancel` looks the timer up by this key.
    const Key key = Insert(Clock::Steady() + duration, timer);
    timer->onStop.emplace(stop, [this, key] { Cancel(key); });
    return timer->source.GetTask();
  }

  void DropAll() {
    std::unique_lock lock(mutex);
    // Destroyed after the unlock. Freeing a timer waits for a stop callback that is running on
    // another thread, and that callback needs the mutex in `Cancel`.
    const auto dropped = std::exchange(waiting, {});
    lock.unlock();
  }

private:
  using Key = std::pair<Clock::SteadyPoint, uint64_t>;

  struct Timer {
    TaskSource<> source;
    std::optional<std::stop_callback<std::function<void()>>> onStop;
  };

  Timers() {
    Clock::Advanced().Add([this] { FireDue(); });
    std::thread([this] { Watch(); }).detach();
  }

  Key Insert(Clock::SteadyPoint due, std::shared_ptr<Timer> timer) {
    const std::lock_guard lock(mutex);
    // The running number keeps delays with the same due time apart, and in the order they were
    // started.
    const Key key{due, ++started};
    waiting.emplace(key, std::move(timer));
    if (!Clock::IsManual()) changed.notify_one();
    return key;
  }

  void Cancel(Key key) {
    std::unique_lock lock(mutex);
    // Empty if the delay has already fired or been dropped; the stop then does nothing.
    const auto entry = waiting.extract(key);
    lock.unlock();
    if (entry) entry.mapped()->source.SetCancelled();
  }

  std::shared_ptr<Timer> TakeDue() {
    const std::lock_guard lock(mutex);
    if (waiting.empty() || waiting.begin()->first.first > Clock::Steady()) return nullptr;
    return std::move(waiting.extract(waiting.begin()).mapped());
  }

  void FireDue() {
    while (const auto timer = TakeDue())
      timer->source.SetResult();
  }

  [[noreturn]] void Watch() {
    NameThread("Timers");
    while (true) {
      if (!Clock::IsManual()) FireDue();

      std::unique_lock lock(mutex);
      if (waiting.empty() || Clock::IsManual()) {
        changed.wait(lock);
      } else {
        // A copy, because the wait releases the mutex and the entry may be gone before it returns.
        const Clock::SteadyPoint next = waiting.begin()->first.first;
        changed.wait_until(lock, next);
      }
    }
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::map<Key, std::shared_ptr<Timer>> waiting;
  uint64_t started = 0;
};

} // namespace

Task<> Delay(Clock::Duration duration, std::stop_token stop) {
  if (duration > Clock::Duration::zero() || stop.stop_requested()) return Timers::Instance().Start(duration, stop);

  const TaskSource<> over;
  over.SetResult();
  return over.GetTask();
}

void DropDelays() {
  Timers::Instance().DropAll();
}

} // namespace Engine
