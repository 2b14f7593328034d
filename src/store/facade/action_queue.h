#pragma once

#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "framework/core/message.h"
#include "store/facade/pending_action.h"
#include "store/facade/pending_effects.h"
#include "store/runtime/json_data.h"

#include <memory>
#include <optional>
#include <utility>

namespace Orvel::Quaywright {
class IOrvelQuaywright;
} // namespace Orvel::Quaywright

namespace Quillbrook::Core::Quaywright {

/// Published by the action queue when the server pushes that it rejected an action.
class ActionRejectedEvent : public PubSub::FixedTopicMessage<ActionRejectedEvent> {
public:
  using FixedTopicMessage::FixedTopicMessage;
};

/// What the server said of an action: whether it was accepted, and its results (none for none).
using ServerAnswer = std::pair<bool, std::optional<JsonData>>;

class IActionQueue {
public:
  virtual ~IActionQueue() = default;
  /// Records and sends the action without waiting. A rejection is logged; a cancellation is not.
  virtual void QueueActionForLater(PendingAction action, bool ordered, bool hasAsyncResponse) = 0;
  /// Records and sends the action, and ends with the server's answer or, with an asynchronous response, with the
  /// push that completes it.
  virtual Engine::Task<ServerAnswer> QueueActionAsync(PendingAction action, bool ordered, bool hasAsyncResponse) = 0;
  virtual int32_t QueuedActionsCount() const = 0;
  virtual void Clear() = 0;
  virtual void Dispose() = 0;
};

/// Sends every action of the store to the backend's doActions exactly once, in the order the player caused it, across
/// restarts and dead networks. Each action is written to the table "PendingAction" before it is sent and deleted once
/// the server has it; ordered actions go one after another on a chain, the others at once. A send is retried every
/// second until the server takes it or rejects it with a client error; the row of a rejected one stays, and what is
/// left is sent again at the next start while it is younger than seven days. Results that the server sends later come
/// as pushes on "quaywright-update" and "quaywright-failure".
class ActionQueue : public IActionQueue, public Engine::Tracked {
public:
  /// Opens the table of `QWConfigs::DBFilePath`, empties it if asked, listens for pushes and sends again what the
  /// table holds for this player. Each ordered send is held in `effects`, when given, until it has ended.
  explicit ActionQueue(bool clearPendingActions, std::shared_ptr<PendingEffects> effects = nullptr);
  ActionQueue(const ActionQueue&) = delete;
  ~ActionQueue() override;

  void QueueActionForLater(PendingAction action, bool ordered, bool hasAsyncResponse) override;
  Engine::Task<ServerAnswer> QueueActionAsync(PendingAction action, bool ordered, bool hasAsyncResponse) override;
  int32_t QueuedActionsCount() const override;

  /// Cancels the actions that wait on the chain and deletes every row; sends in flight go on.
  void Clear() override;
  /// Ends every send at its next round, and every call that waits for a push, with `Engine::Cancelled`; closes the
  /// table and drops the shared client.
  void Dispose() override;

  /// Makes a new shared client when the actual user id is known and differs from the one the client was made for.
  static void UpdateQWClient(const std::optional<std::string>& newId = std::nullopt);
  /// The client that every queue sends through; none before the actual user id is known.
  static std::shared_ptr<Orvel::Quaywright::IOrvelQuaywright> SharedClient();

  struct State;

private:
  std::shared_ptr<State> state;
};

} // namespace Quillbrook::Core::Quaywright
