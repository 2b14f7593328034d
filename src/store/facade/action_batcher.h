#pragma once

#include "engine/core/json.h"
#include "store/facade/action_sender.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Core::Quaywright {

/// Gathers the inputs of repeated calls of one action into one action with many inputs, so that a burst of small
/// actions becomes one pending action, one local run and one request. One batch is open at a time; it is sent when
/// it is full, when its interval has passed, when another action comes, or when the store sends a direct action.
class ActionBatcher {
public:
  /// Throws `Engine::InvalidOperation` without a sender.
  ActionBatcher(IBatchedActionSender* actionSender, int32_t batchSize, int32_t batchInterval);
  ActionBatcher(const ActionBatcher&) = delete;
  ~ActionBatcher();

  /// With the batcher's own size and interval. Throws `Engine::InvalidOperation` without an action or an input.
  void DoAction(const std::string& action, std::optional<Engine::Json> input);
  /// Adds one input; the call that opens a batch sets its size and interval (seconds, 0 to send at once). A call
  /// that closes the batch waits while the batch runs, and throws what the run threw.
  void DoAction(const std::string& action, Engine::Json input, int32_t batchSize, int32_t batchInterval);

  /// Sends the open batch now.
  void Flush();

  /// The inputs of the open batch.
  int32_t ActionsCount() const;

private:
  struct Timer;

  void Flush(int32_t index);

  IBatchedActionSender* _actionSender;
  mutable std::mutex mutex;
  std::optional<std::string> _action;
  std::vector<Engine::Json> _inputs;
  int32_t _batchSize;
  int32_t _batchInterval;
  int32_t _batchCount = 0;
  /// Timers hold it weakly, so that one that fires after the batcher has gone does nothing.
  std::shared_ptr<ActionBatcher*> self;
};

} // namespace Quillbrook::Core::Quaywright
