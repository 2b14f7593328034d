/*
 * Checks two ways of handing messages to listeners: a hub that delivers to whoever is subscribed
 * at the moment of a publish, and a queue that keeps its messages so that a listener can work
 * through them from the start. Both know a listener by its Tracked object and stop calling it once
 * that object is destroyed. Handlers run before a publish returns, and before a push returns
 * unless the queue is paused, so the tests look at what was heard right after the call. Helpers
 * for maps of collections are checked in between.
 */
#include "framework/core/dict_extension.h"
#include "framework/core/event_dispatch_queue.h"
#include "framework/core/pub_sub_center.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <thread>

namespace Quillbrook::Core::Chat::Events {

// In a namespace of its own, to show that the topic leaves the namespace out.
struct ChannelEvent : PubSub::FixedTopicMessage<ChannelEvent> {
  using FixedTopicMessage::FixedTopicMessage;
};

} // namespace Quillbrook::Core::Chat::Events

namespace {

using namespace Quillbrook::Core::PubSub;
using Engine::Tracked;
using testing::ElementsAre;
using testing::IsEmpty;

/// Something that subscribes or listens, and notes what it heard.
struct Party : Tracked {
  explicit Party(std::string name = {}) : name(std::move(name)) {}

  std::string name;
};

/// Each test uses topics of its own: the hub is one for the whole process.
std::string Topic() {
  // Gives the bare test name without its suite, so a topic is unique only as long as no two suites
  // share a test name.
  return testing::UnitTest::GetInstance()->current_test_info()->name();
}

TEST(Message, NeedsAPublisherThenATopic) {
  const Party sender;
  // EXPECT_THROW looks only at the exception's type. The inner try checks the text and throws
  // again so that the outer check still sees it.
  EXPECT_THROW(
      {
        try {
          Message(std::nullopt, nullptr);
        } catch (const Engine::InvalidOperation& error) {
          EXPECT_STREQ(error.what(), "Must specify publisher");
          throw;
        }
      },
      Engine::InvalidOperation);
  EXPECT_THROW(
      {
        try {
          Message(std::nullopt, &sender);
        } catch (const Engine::InvalidOperation& error) {
          EXPECT_STREQ(error.what(), "Must specify topic");
          throw;
        }
      },
      Engine::InvalidOperation);

  const Message message("", &sender);
  EXPECT_EQ(message.Topic(), "");
  EXPECT_TRUE(message.Publisher().Is(sender));
  EXPECT_TRUE(message.UserData().is_object() && message.UserData().empty());
  EXPECT_EQ(Message("t", "admin").Publisher().Name(), "admin");
  EXPECT_EQ(Message("t", "admin", {{"message", "hi"}}).UserData()["message"], "hi");
}

TEST(Message, AFixedTopicIsTheShortClassName) {
  const Party channel;
  const Quillbrook::Core::Chat::Events::ChannelEvent event(&channel);
  EXPECT_EQ(event.Topic(), "ChannelEvent");
  EXPECT_EQ(Quillbrook::Core::Chat::Events::ChannelEvent::TopicName(), "ChannelEvent");
}

TEST(PubSubCenter, DeliversByPriorityThenAgeAndHandledStopsLowerPriorities) {
  const Party sender;
  std::vector<std::string> heard;
  std::vector<std::unique_ptr<Party>> parties;
  bool tenHandles = false;
  const auto subscribe = [&](std::string name, int priority) {
    // Held by pointer so that the vector can grow without moving a Party, which would destroy the
    // object that subscribed. The vector also keeps them alive until the test ends.
    parties.push_back(std::make_unique<Party>(name));
    PubSubCenter::Subscribe(
        parties.back().get(), Topic(),
        [&, name](const Message&) {
          heard.push_back(name);
          // True means handled. Delivery then finishes the current priority and goes no lower.
          return tenHandles && name == "ten-a";
        },
        nullptr, priority);
  };
  subscribe("zero", 0);
  subscribe("ten-a", 10);
  subscribe("five", 5);
  subscribe("ten-b", 10);

  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_THAT(heard, ElementsAre("ten-a", "ten-b", "five", "zero"));

  heard.clear();
  tenHandles = true;
  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_THAT(heard, ElementsAre("ten-a", "ten-b")) << "the same priority still hears it";
}

TEST(PubSubCenter, AHandlerWithoutAResultNeverStopsTheDelivery) {
  const Party sender, first, second;
  int calls = 0;
  PubSubCenter::Subscribe(&first, Topic(), [&](const Message&) { ++calls; }, nullptr, 10);
  PubSubCenter::Subscribe(&second, Topic(), [&](const Message&) { ++calls; }, nullptr, 0);
  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_EQ(calls, 2);
}

TEST(PubSubCenter, SubscribingAgainReplacesTheSubscriptionAndRanksItAfterItsPriority) {
  const Party sender, again, other;
  std::vector<std::string> heard;
  PubSubCenter::Subscribe(&again, Topic(), [&](const Message&) { heard.push_back("first"); });
  PubSubCenter::Subscribe(&other, Topic(), [&](const Message&) { heard.push_back("other"); });
  // The hub keeps one subscription for a subscriber and topic. The new handler replaces the first
  // one and does not inherit its age, so it now runs after "other".
  PubSubCenter::Subscribe(&again, Topic(), [&](const Message&) { heard.push_back("second"); });

  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_THAT(heard, ElementsAre("other", "second"));
}

TEST(PubSubCenter, APublisherFilterLetsOnlyThatObjectThroughAndDiesWithIt) {
  const Party subscriber, stranger;
  auto wanted = std::make_unique<Party>();
  int calls = 0;
  PubSubCenter::Subscribe(&subscriber, Topic(), [&](const Message&) { ++calls; }, wanted.get());

  PubSubCenter::Publish(Message(Topic(), &stranger));
  PubSubCenter::Publish(Message(Topic(), "admin"));
  EXPECT_EQ(calls, 0);
  PubSubCenter::Publish(Message(Topic(), wanted.get()));
  EXPECT_EQ(calls, 1);

  // Built while the publisher still exists and published after it is gone, so the filter is tried
  // against a dead object.
  const Message fromTheDead(Topic(), wanted.get());
  wanted.reset();
  PubSubCenter::Publish(fromTheDead);
  EXPECT_EQ(calls, 1);

  // The dropped subscription no longer holds the subscriber's place: subscribing again is a new subscription.
  PubSubCenter::Subscribe(&subscriber, Topic(), [&](const Message&) { calls += 10; });
  // The old handler would have added 1 and the new one adds 10, so a total of 11 shows that only
  // the new one has run since.
  PubSubCenter::Publish(Message(Topic(), &stranger));
  EXPECT_EQ(calls, 11);
}

TEST(PubSubCenter, ADestroyedSubscriberHearsNothingEvenBeforeItIsPurged) {
  const Party sender;
  auto doomed = std::make_unique<Party>();
  const Party killer;
  int doomedCalls = 0;
  // Priority 1 puts the killer ahead of the doomed party, so the destruction happens in the middle
  // of a delivery that was due to reach it. The hub has to notice this before it makes the next
  // call.
  PubSubCenter::Subscribe(&killer, Topic(), [&](const Message&) { doomed.reset(); }, nullptr, 1);
  PubSubCenter::Subscribe(doomed.get(), Topic(), [&](const Message&) { ++doomedCalls; });
  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_EQ(doomedCalls, 0);
}

TEST(PubSubCenter, SubscriptionsMadeDuringADeliveryCountFromTheNextPublish) {
  const Party sender, first;
  std::vector<std::unique_ptr<Party>> late;
  int lateCalls = 0;
  PubSubCenter::Subscribe(&first, Topic(), [&](const Message&) {
    // Each delivery adds one more subscriber. The first publish adds one that is not called; the
    // second calls that one and adds another, so lateCalls ends at 1 and not 2.
    late.push_back(std::make_unique<Party>());
    PubSubCenter::Subscribe(late.back().get(), Topic(), [&](const Message&) { ++lateCalls; });
  });
  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_EQ(lateCalls, 0);
  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_EQ(lateCalls, 1);
}

TEST(PubSubCenter, AThrowingHandlerIsLoggedAndReachesThePublisher) {
  Testing::LogCapture log;
  const Party sender, thrower, after;
  int afterCalls = 0;
  // The explicit bool result is needed because a body that only throws would otherwise be deduced
  // as void and pick the other kind of handler.
  PubSubCenter::Subscribe(
      &thrower, Topic(), [](const Message&) -> bool { throw Engine::FormatError("bad push"); }, nullptr, 1);
  PubSubCenter::Subscribe(&after, Topic(), [&](const Message&) { ++afterCalls; });

  EXPECT_THROW(PubSubCenter::Publish(Message(Topic(), &sender)), Engine::FormatError);
  EXPECT_EQ(afterCalls, 0);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("bad push")));
}

TEST(PubSubCenter, UnsubscribeRemovesFromEveryTopicOrFromOne) {
  const Party sender, leaving, staying;
  std::vector<std::string> heard;
  const std::string one = Topic() + "1", two = Topic() + "2";
  for (const std::string& topic : {one, two}) {
    // The topic is captured by value, as the list it refers to is gone after the loop while the
    // handlers are called later.
    PubSubCenter::Subscribe(&leaving, topic, [&, topic](const Message&) { heard.push_back("leaving " + topic); });
    PubSubCenter::Subscribe(&staying, topic, [&, topic](const Message&) { heard.push_back("staying " + topic); });
  }

  PubSubCenter::Unsubscribe(leaving, one);
  PubSubCenter::Publish(Message(one, &sender));
  PubSubCenter::Publish(Message(two, &sender));
  EXPECT_THAT(heard, ElementsAre("staying " + one, "leaving " + two, "staying " + two));

  heard.clear();
  PubSubCenter::Unsubscribe(leaving);
  PubSubCenter::Publish(Message(one, &sender));
  PubSubCenter::Publish(Message(two, &sender));
  EXPECT_THAT(heard, ElementsAre("staying " + one, "staying " + two));
}

TEST(PubSubCenter, RefusesAMissingSubscriberOrHandler) {
  const Party subscriber;
  EXPECT_THROW(PubSubCenter::Subscribe(nullptr, Topic(), [](const Message&) { return true; }),
               Engine::InvalidOperation);
  // Both kinds of handler are tried empty, the hub's own type and the one without a result. The
  // refusal comes at the subscription and not at a later delivery.
  EXPECT_THROW(PubSubCenter::Subscribe(&subscriber, Topic(), PubSubCenter::Handler()), Engine::InvalidOperation);
  EXPECT_THROW(PubSubCenter::Subscribe(&subscriber, Topic(), std::function<void(const Message&)>()),
               Engine::InvalidOperation);
}

TEST(PubSubCenter, PublishesFromManyThreadsWhileOthersSubscribe) {
  const Party sender;
  std::atomic<int> calls = 0;
  std::vector<std::unique_ptr<Party>> subscribers;
  for (int index = 0; index < 8; ++index)
    subscribers.push_back(std::make_unique<Party>());
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
      threads.emplace_back([&] {
        for (int round = 0; round < 500; ++round)
          PubSubCenter::Publish(Message(Topic(), &sender));
      });
    }
    threads.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        // Rounds 192 to 199 are the last to touch the eight subscribers, one each. Of these, 192,
        // 195 and 198 are multiples of 3 and unsubscribe again, so subscribers 1, 2, 4, 5 and 7
        // remain and the final publish is heard.
        Party& subscriber = *subscribers[round % subscribers.size()];
        PubSubCenter::Subscribe(&subscriber, Topic(), [&](const Message&) { ++calls; });
        if (round % 3 == 0) PubSubCenter::Unsubscribe(subscriber);
      }
    });
  }
  const int before = calls;
  PubSubCenter::Publish(Message(Topic(), &sender));
  EXPECT_GT(calls - before, 0);
}

TEST(DictExtension, AddsToGetsAndRemovesFromCollectionsUnderKeys) {
  std::map<std::string, std::set<int>> sets;
  DictExtension::AddToCollection(sets, "a", 1);
  DictExtension::AddToCollection(sets, "a", 2);
  EXPECT_THAT(sets.at("a"), ElementsAre(1, 2));
  DictExtension::RemoveFromSet(sets, "a", 1);
  DictExtension::RemoveFromSet(sets, "a", 2);
  DictExtension::RemoveFromSet(sets, "missing", 2);
  EXPECT_TRUE(sets.contains("a") && sets.at("a").empty()) << "an emptied collection stays";
  EXPECT_FALSE(sets.contains("missing"));

  std::map<std::string, std::vector<std::string>> lists;
  DictExtension::AddToCollection(lists, "k", std::string("v"));
  // GetOrNew returns a reference into the map, so the push changes the stored list. For a missing
  // key it creates an empty one.
  DictExtension::GetOrNew(lists, "k").push_back("w");
  EXPECT_THAT(DictExtension::GetOrNew(lists, "new"), IsEmpty());
  EXPECT_THAT(lists.at("k"), ElementsAre("v", "w"));
}

// The event dispatch queue.

struct Listener : Party {
  using Party::Party;

  EventDispatchQueue::Handler Handler() {
    // Captures this, so the handler must not be called after the Listener is gone, and the
    // Listener must stay at the same address.
    return [this](const Message& message) { heard.push_back(message.Topic()); };
  }

  std::vector<std::string> heard;
};

// If a handler throws out of a push, the exception ends the loop and the later topics are not
// pushed.
void PushAll(EventDispatchQueue& queue, const Party& sender, std::initializer_list<const char*> topics) {
  for (const char* topic : topics)
    queue.Push(std::make_shared<Message>(topic, &sender));
}

TEST(EventDispatchQueue, ALateListenerHearsTheWholeHistoryAtOnceAndPausingHolds) {
  const Party sender;
  EventDispatchQueue queue;
  Listener early, late, paused;
  queue.AddListener(early, early.Handler());
  PushAll(queue, sender, {"1", "2", "3"});
  // Messages stay in the queue after delivery, and each listener has its own position. A new one
  // starts at the beginning and is caught up within AddListener.
  queue.AddListener(late, late.Handler());
  EXPECT_THAT(late.heard, ElementsAre("1", "2", "3"));

  queue.Paused(true);
  queue.AddListener(paused, paused.Handler());
  PushAll(queue, sender, {"4"});
  EXPECT_THAT(paused.heard, IsEmpty());
  queue.Paused(false);
  EXPECT_THAT(paused.heard, ElementsAre("1", "2", "3", "4"));
  EXPECT_THAT(early.heard, ElementsAre("1", "2", "3", "4"));
}

TEST(EventDispatchQueue, AListenerThatComesBackGoesOnWhereItLeft) {
  const Party sender;
  EventDispatchQueue queue;
  Listener listener;
  queue.AddListener(listener, listener.Handler());
  PushAll(queue, sender, {"1", "2", "3"});
  // The position outlives the removal, so "4" to "6" wait for the listener and "1" to "3" are not
  // heard twice.
  queue.RemoveListener(listener);
  PushAll(queue, sender, {"4", "5", "6"});
  EXPECT_THAT(listener.heard, ElementsAre("1", "2", "3"));
  queue.AddListener(listener, listener.Handler());
  EXPECT_THAT(listener.heard, ElementsAre("1", "2", "3", "4", "5", "6"));
}

TEST(EventDispatchQueue, AHandlerThatPushesLetsEveryListenerHearEachMessageOnceInOrder) {
  const Party sender;
  EventDispatchQueue queue;
  Listener echo, other;
  queue.AddListener(echo, [&](const Message& message) {
    echo.heard.push_back(message.Topic());
    // Pushes from inside a delivery. The length check ends the chain: "a" gives "a'", that gives
    // "a''", and its three characters stop it. All of these are delivered before PushAll goes on
    // to "b".
    if (message.Topic().size() < 3) queue.Push(std::make_shared<Message>(message.Topic() + "'", &sender));
  });
  queue.AddListener(other, other.Handler());
  PushAll(queue, sender, {"a", "b"});
  EXPECT_THAT(echo.heard, ElementsAre("a", "a'", "a''", "b", "b'", "b''"));
  EXPECT_THAT(other.heard, echo.heard);
}

TEST(EventDispatchQueue, AFailedMessageIsHandedAgainAtTheNextPass) {
  Testing::LogCapture log;
  const Party sender;
  EventDispatchQueue queue;
  Listener flaky, other;
  bool fail = true;
  queue.AddListener(flaky, [&](const Message& message) {
    if (fail && message.Topic() == "2") throw Engine::FormatError("not now");
    flaky.heard.push_back(message.Topic());
  });
  queue.AddListener(other, other.Handler());
  PushAll(queue, sender, {"1"});
  // The push throws, yet the message stays in the queue and neither listener's position moves past
  // it.
  EXPECT_THROW(PushAll(queue, sender, {"2"}), Engine::FormatError);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("not now")));
  EXPECT_THAT(other.heard, ElementsAre("1")) << "the pass ended at the failure";

  fail = false;
  // This push starts a new pass that first hands out "2" and then "3". For flaky it is the second
  // try at "2", for the other listener the first.
  PushAll(queue, sender, {"3"});
  EXPECT_THAT(flaky.heard, ElementsAre("1", "2", "3"));
  EXPECT_THAT(other.heard, ElementsAre("1", "2", "3"));
}

TEST(EventDispatchQueue, ADestroyedListenerIsForgotten) {
  const Party sender;
  EventDispatchQueue queue;
  auto listener = std::make_unique<Listener>();
  int calls = 0;
  queue.AddListener(*listener, [&](const Message&) { ++calls; });
  PushAll(queue, sender, {"1"});
  listener.reset();
  PushAll(queue, sender, {"2"});
  EXPECT_EQ(calls, 1);
}

} // namespace
