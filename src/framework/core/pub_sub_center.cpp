#include "framework/core/pub_sub_center.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "framework/core/dict_extension.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace Quillbrook::Core::PubSub {

namespace {

/// One subscriber on one topic.
class Subscription {
public:
  Subscription(const Engine::Tracked* subscriber, PubSubCenter::Handler handler, std::string topic,
               const Engine::Tracked* publisher, int32_t priority, int32_t subscriptionId)
      : Handler(std::move(handler)), Priority(priority), _topic(std::move(topic)), _subscriptionId(subscriptionId) {
    if (!subscriber) throw Engine::InvalidOperation("Subscriber must exist.");
    if (!Handler) throw Engine::InvalidOperation("Handler must exist.");
    Subscriber = subscriber->GetLifetime();
    if (publisher) Publisher = publisher->GetLifetime();
    // A serial is never given twice, so unlike an address it cannot pass to a later subscriber.
    _hashCode = Subscriber->serial;
  }

  std::string Key() const { return Engine::Format("{0}:{1}", _hashCode, _topic); }

  bool IsValid() const { return (!Publisher || Publisher->alive) && Subscriber->alive && Handler; }

  /// The order of a topic's set: higher priority first, then the older subscription.
  bool operator<(const Subscription& other) const {
    if (Priority != other.Priority) return Priority > other.Priority;
    return _subscriptionId < other._subscriptionId;
  }

  std::shared_ptr<Engine::Lifetime> Publisher;
  std::shared_ptr<Engine::Lifetime> Subscriber;
  PubSubCenter::Handler Handler;
  int32_t Priority;
  uint64_t _hashCode = 0;
  std::string _topic;
  int32_t _subscriptionId;
};

using SubscriptionPointer = std::shared_ptr<const Subscription>;

struct ByOrder {
  bool operator()(const SubscriptionPointer& a, const SubscriptionPointer& b) const { return *a < *b; }
};

using SubscriptionSet = std::set<SubscriptionPointer, ByOrder>;

struct Hub {
  std::mutex mutex;
  std::map<std::string, SubscriptionSet, std::less<>> _subscriptionsByTopic;
  std::map<std::string, SubscriptionPointer, std::less<>> _subscriptions;
  int32_t _subscriptionCounter = 0;

  /// The topic's set, purged of subscriptions that are no longer valid; null for a topic that nobody subscribed to,
  /// which a look-up leaves so. Call with the lock held.
  SubscriptionSet* GetRecords(const std::string& topic) {
    const auto found = _subscriptionsByTopic.find(topic);
    if (found == _subscriptionsByTopic.end()) return nullptr;
    SubscriptionSet& records = found->second;
    for (auto record = records.begin(); record != records.end();) {
      if ((*record)->IsValid()) {
        ++record;
      } else {
        _subscriptions.erase((*record)->Key());
        record = records.erase(record);
      }
    }
    return &records;
  }

  void RemoveSubscriber(const std::string& topic, const Engine::Lifetime& subscriber) {
    SubscriptionSet* found = GetRecords(topic);
    if (!found) return;
    SubscriptionSet& records = *found;
    for (auto record = records.begin(); record != records.end();) {
      if ((*record)->Subscriber.get() == &subscriber) {
        _subscriptions.erase((*record)->Key());
        record = records.erase(record);
      } else {
        ++record;
      }
    }
  }
};

Hub& Shared() {
  // Never destroyed: pool threads may still publish while the process exits.
  static auto& hub = *new Hub;
  return hub;
}

} // namespace

void PubSubCenter::SubscribeHandler(const Engine::Tracked* subscriber, const std::string& topic, Handler handler,
                                    const Engine::Tracked* publisher, int32_t priority) {
  Hub& hub = Shared();
  const std::lock_guard lock(hub.mutex);
  auto subscription = std::make_shared<const Subscription>(subscriber, std::move(handler), topic, publisher, priority,
                                                           hub._subscriptionCounter);
  ++hub._subscriptionCounter;
  const std::string key = subscription->Key();
  if (const auto old = hub._subscriptions.find(key); old != hub._subscriptions.end()) {
    DictExtension::RemoveFromSet(hub._subscriptionsByTopic, topic, old->second);
  }
  hub._subscriptions.insert_or_assign(key, subscription);
  DictExtension::AddToCollection(hub._subscriptionsByTopic, topic, std::move(subscription));
}

void PubSubCenter::Unsubscribe(const Engine::Tracked& subscriber) {
  Hub& hub = Shared();
  const std::lock_guard lock(hub.mutex);
  std::vector<std::string> topics;
  topics.reserve(hub._subscriptionsByTopic.size());
  for (const auto& [topic, records] : hub._subscriptionsByTopic)
    topics.push_back(topic);
  for (const std::string& topic : topics)
    hub.RemoveSubscriber(topic, *subscriber.GetLifetime());
}

void PubSubCenter::Unsubscribe(const Engine::Tracked& subscriber, const std::string& topic) {
  Hub& hub = Shared();
  const std::lock_guard lock(hub.mutex);
  hub.RemoveSubscriber(topic, *subscriber.GetLifetime());
}

void PubSubCenter::Publish(const Message& message) {
  std::vector<SubscriptionPointer> records;
  {
    Hub& hub = Shared();
    const std::lock_guard lock(hub.mutex);
    if (const SubscriptionSet* set = hub.GetRecords(message.Topic())) records.assign(set->begin(), set->end());
  }

  bool handled = false;
  int32_t lastPriority = 0;
  for (const SubscriptionPointer& subscription : records) {
    if (handled && subscription->Priority < lastPriority) return;
    if (subscription->Publisher && !message.Publisher().Is(subscription->Publisher)) continue;
    if (!subscription->Subscriber->alive) continue;
    lastPriority = subscription->Priority;
    try {
      handled = subscription->Handler(message) || handled;
    } catch (...) {
      Engine::Log::Exception(std::current_exception());
      throw;
    }
  }
}

} // namespace Quillbrook::Core::PubSub
