#pragma once

#include "framework/core/message.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace Quillbrook::Core::PubSub {

/// In-process publish/subscribe by topic, for senders that must not know their receivers. Delivery is synchronous,
/// on the publishing thread, higher priority first and, at equal priority, in the order of subscription. A subscriber
/// that reports a message handled keeps it from every lower priority. Subscribers and publisher filters are held
/// weakly: one that has been destroyed hears nothing more. Safe on any thread; handlers run without the hub's lock, so
/// they may subscribe, unsubscribe and publish.
class PubSubCenter {
public:
  /// A handler that returns true has handled the message.
  using Handler = std::function<bool(const Message&)>;

  PubSubCenter() = delete;

  /// One subscription a subscriber and topic: subscribing again replaces the handler, the priority and the filter, and
  /// the new subscription ranks after the older ones of its priority. With a `publisher`, only that object's messages
  /// arrive. A handler without a result never stops the delivery. Throws `InvalidOperation` without a subscriber or a
  /// handler.
  template <class Function>
    requires std::invocable<Function&, const Message&>
  static void Subscribe(const Engine::Tracked* subscriber, const std::string& topic, Function handler,
                        const Engine::Tracked* publisher = nullptr, int32_t priority = 0) {
    if constexpr (std::same_as<std::invoke_result_t<Function&, const Message&>, bool>) {
      SubscribeHandler(subscriber, topic, Handler(std::move(handler)), publisher, priority);
    } else {
      std::function<void(const Message&)> action(std::move(handler));
      Handler wrapped;
      if (action) {
        wrapped = [action = std::move(action)](const Message& message) {
          action(message);
          return false;
        };
      }
      SubscribeHandler(subscriber, topic, std::move(wrapped), publisher, priority);
    }
  }

  /// Removes the subscriber from every topic.
  static void Unsubscribe(const Engine::Tracked& subscriber);
  static void Unsubscribe(const Engine::Tracked& subscriber, const std::string& topic);

  /// Delivers the message to the topic's subscriptions as they were when it began. A handler's exception is logged,
  /// keeps the message from the subscriptions after it and reaches the caller.
  static void Publish(const Message& message);

private:
  static void SubscribeHandler(const Engine::Tracked* subscriber, const std::string& topic, Handler handler,
                               const Engine::Tracked* publisher, int32_t priority);
};

} // namespace Quillbrook::Core::PubSub
