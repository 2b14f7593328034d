#pragma once

#include "framework/core/message.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Quillbrook::Core::PubSub {

/// An append-only history of messages whose listeners each receive every message, in the order pushed, also those
/// pushed before they joined. Listeners are held weakly. A queue is used by one thread at a time.
class EventDispatchQueue {
public:
  using Handler = std::function<void(const Message&)>;

  /// While paused nothing is delivered; resuming delivers what is pending.
  bool Paused() const { return _paused; }
  void Paused(bool paused);

  /// Appends the message and delivers it. Throws `ArgumentError` for a null message.
  void Push(std::shared_ptr<const Message> message);

  /// Sets the listener's handler, replacing an earlier one. A new listener first receives the whole history; one that
  /// was removed and comes back goes on after the last message it received.
  void AddListener(const Engine::Tracked& listener, Handler handler);

  /// The listener's position is kept.
  void RemoveListener(const Engine::Tracked& listener);

private:
  struct DeliveryPointer {
    std::weak_ptr<Engine::Lifetime> listener;
    uint64_t serial;
    /// The index of the last message delivered; -1 for none.
    long long position = -1;
  };

  /// Delivers until every listener is current. A call made while a pass runs (from a handler) leaves the new work to
  /// that pass, so that no handler hears a message again before it has returned from it.
  void TryDispatchEvents();

  /// One walk over the listeners; whether it delivered anything.
  bool DispatchPass();

  bool _paused = false;
  bool _dispatching = false;
  std::vector<std::shared_ptr<const Message>> _messages;
  /// In the order in which the listeners were first added.
  std::vector<DeliveryPointer> _deliveryPointers;
  /// By the listener's serial.
  std::map<uint64_t, Handler> _listeners;
};

} // namespace Quillbrook::Core::PubSub
