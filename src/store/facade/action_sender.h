#pragma once

#include "engine/async/task.h"
#include "engine/core/json.h"
#include "store/runtime/json_data.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Core::Quaywright {

class ActionBatcher;

/// The results of an action, one a input; an element is none where the server gave no result.
using ActionResults = std::vector<std::optional<JsonData>>;

/// How long a blocking call waits for an action: after that it throws `Engine::TimeoutError`, and the action, still
/// queued, goes on as if it had been started asynchronously. Tests shorten it.
inline std::atomic<std::chrono::milliseconds> BlockingActionWait{std::chrono::seconds(10)};

/// Runs the store's actions. An input is any JSON; none stands for {}.
class IActionSender {
public:
  virtual ~IActionSender() = default;
  virtual Engine::Task<std::optional<JsonData>> DoActionAsync(const std::string& action,
                                                              std::optional<Engine::Json> input) = 0;
  virtual std::optional<JsonData> DoAction(const std::string& action, std::optional<Engine::Json> input) = 0;
  virtual int32_t BatchedActionsCount() const = 0;
  virtual int32_t QueuedActionsCount() const = 0;
  virtual void DoAction(const std::string& action, std::optional<Engine::Json> input, int32_t batchSize,
                        int32_t batchInterval) = 0;
};

/// Runs a batch of one action's inputs as one action.
class IBatchedActionSender {
public:
  virtual ~IBatchedActionSender() = default;
  /// `batcher` is the batcher that sends, or null for any other caller.
  virtual Engine::Task<std::optional<ActionResults>> SendActionAsync(const ActionBatcher* batcher, std::string action,
                                                                     std::vector<Engine::Json> inputs,
                                                                     std::string source,
                                                                     bool expectSynchronousResult) = 0;
};

} // namespace Quillbrook::Core::Quaywright
