/*
 * Collects the inputs of one action at a time and sends them together through the action sender. A
 * batch closes when it is full, when its timer ends, when a different action arrives or on Flush,
 * and all these ways meet in Flush(index). The mutex guards the open batch, and the batch number
 * tells an old request from a current one.
 */
#include "store/facade/action_batcher.h"

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "store/facade/qw_configs.h"

namespace Quillbrook::Core::Quaywright {

namespace {

/// Flushes the batch of that index once the interval has passed, on the thread that opened it; a batch that was sent
/// meanwhile has another index, and the flush does nothing.
Engine::Task<> FlushLater(std::weak_ptr<ActionBatcher*> batcher, int32_t index, int32_t seconds,
                          void (*flush)(ActionBatcher&, int32_t)) {
  co_await Engine::Delay(std::chrono::seconds(seconds));
  // The weak pointer watches the batcher's own `self`, so a timer that outlives the batcher ends
  // here.
  const auto alive = batcher.lock();
  if (!alive) co_return;
  try {
    flush(**alive, index);
  } catch (...) {
    Engine::Log::Error(
        Engine::Format("A batch sent by its timer failed: {0}", Engine::ErrorMessage(std::current_exception())));
  }
}

} // namespace

struct ActionBatcher::Timer {
  static void Flush(ActionBatcher& batcher, int32_t index) { batcher.Flush(index); }
};

ActionBatcher::ActionBatcher(IBatchedActionSender* actionSender, int32_t batchSize, int32_t batchInterval)
    : _actionSender(actionSender), _batchSize(batchSize), _batchInterval(batchInterval),
      self(std::make_shared<ActionBatcher*>(this)) {
  if (!_actionSender) throw Engine::InvalidOperation("dataManager must be supplied");
}

ActionBatcher::~ActionBatcher() = default;

void ActionBatcher::DoAction(const std::string& action, std::optional<Engine::Json> input) {
  if (action.empty() || !input) throw Engine::InvalidOperation("Must specify action");
  int32_t size, interval;
  {
    const std::lock_guard lock(mutex);
    size = _batchSize;
    interval = _batchInterval;
  }
  DoAction(action, std::move(*input), size, interval);
}

void ActionBatcher::DoAction(const std::string& action, Engine::Json input, int32_t batchSize, int32_t batchInterval) {
  std::optional<int32_t> other;
  {
    const std::lock_guard lock(mutex);
    if (_action && *_action != action) other = _batchCount;
  }
  // Flush locks the mutex itself, so it is called after the lock is released.
  if (other) Flush(*other);

  bool opened = false, full = false;
  int32_t index = 0, interval = 0;
  {
    const std::lock_guard lock(mutex);
    if (!_action) {
      opened = true;
      _action = action;
      // The call that opens a batch fixes its size and interval; later inputs do not change them.
      _batchSize = batchSize;
      _batchInterval = batchInterval;
    }
    _inputs.push_back(std::move(input));
    index = _batchCount;
    interval = _batchInterval;
    full = std::ssize(_inputs) >= _batchSize || _batchInterval == 0;
  }
  // A negative interval starts no timer, so such a batch waits for its size, another action or
  // Flush.
  if (opened && interval > 0) FlushLater(self, index, interval, &Timer::Flush);
  if (full) Flush(index);
}

void ActionBatcher::Flush() {
  int32_t index;
  {
    const std::lock_guard lock(mutex);
    index = _batchCount;
  }
  Flush(index);
}

void ActionBatcher::Flush(int32_t index) {
  std::string action;
  std::vector<Engine::Json> inputs;
  {
    const std::lock_guard lock(mutex);
    // With size 3 and interval 10, the third input sends batch 0 and the count becomes 1; the
    // timer then comes with 0, finds 1 and sends nothing.
    if (!_action || index != _batchCount) return;
    action = std::move(*_action);
    _action.reset();
    inputs.swap(_inputs);
    _batchCount = index + 1;
  }
  // The send runs outside the lock: its pipeline may come back here from another thread.
  const auto run = _actionSender->SendActionAsync(this, action, std::move(inputs), QWConfigs::UserId(), true);
  if (!run.WaitFor(BlockingActionWait.load())) {
    // The inputs have already left the batcher and the send is still under way, so repeating the
    // action after this error would queue it again.
    throw Engine::TimeoutError(
        Engine::Format("The batch of {0} is still pending after {1} ms; it will go on by itself.", action,
                       BlockingActionWait.load().count()));
  }
  run.Get();
}

int32_t ActionBatcher::ActionsCount() const {
  const std::lock_guard lock(mutex);
  return static_cast<int32_t>(_inputs.size());
}

} // namespace Quillbrook::Core::Quaywright
