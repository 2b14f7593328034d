/*
 * Merges a channel's stored history and its live messages into one ordered stream of events.
 * Construction registers with the chat client, checks membership where the channel was known
 * before, and pages through the history after the newest stored message. Unknown messages of each
 * page go to the main queue; when the history is exhausted, the dynamic queue is released and its
 * live messages follow. The channel's own listener on the main queue writes each message to the
 * store, which both paths ask to recognise duplicates. Callbacks hold a shared slot with the
 * channel's address, which the destructor sets to null.
 */
#include "services/chat/channel.h"

#include "engine/async/delay.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "framework/core/pub_sub_center.h"

namespace Quillbrook::Core::Chat {

using Events::ChannelEvent;
using Events::MessageEvent;

namespace {

constexpr int pageSize = 50;

// On the same scale as a stored message's CreatedAt, since either can be the point a sync starts
// from.
int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch()).count();
}

} // namespace

// Static, with the slot taken by value, so the coroutine keeps the slot alive across the wait
// without relying on the channel. The slot is read only after the pause; a null there ends the
// retry.
Engine::Task<> Channel::RetryPage(std::shared_ptr<Channel*> self, int64_t time) {
  co_await Engine::Delay(std::chrono::seconds(1));
  if (*self) (*self)->SyncPage(time);
}

ChannelEvent::ChannelEvent(Chat::Channel& channel, EventType type)
    : FixedTopicMessage(&channel), Type(type), Channel(&channel) {}

MessageEvent::MessageEvent(Chat::Channel& channel, EventType type, std::shared_ptr<Chat::Message> message)
    : FixedTopicMessage(&channel), Type(type), Message(std::move(message)) {}

ChatNotificationMessage::ChatNotificationMessage(const std::string& topic, const std::string& sender,
                                                 const std::string& message)
    : PubSub::Message(topic, sender, Engine::Json{{"message", message}}) {}

std::optional<std::string> ChatNotificationMessage::MessageText() const {
  const auto found = UserData().find("message");
  if (found == UserData().end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// A channel restored from the store comes without an SDK channel, and its membership can be
// checked only once the client has fetched one. A channel reported by the server brings its own
// and is stored at once.
Channel::Channel(std::shared_ptr<Internal::PersistenceManager> persistence, Internal::PersistedChannel persistedChannel,
                 std::optional<Platform::Chat::GroupChannel> sdkChannel)
    : _persistence(std::move(persistence)), _persistedChannel(std::move(persistedChannel)),
      self(std::make_shared<Channel*>(this)) {
  // Registered before anything is pushed, so messages of both paths pass OnMainEvent and reach the
  // store.
  _mainEventDispatchQueue.AddListener(*this, [this](const PubSub::Message& event) { OnMainEvent(event); });
  // Paused before the client handler below is added, so a live message that arrives during the
  // history sync waits instead of overtaking older ones.
  _dynamicEventDispatchQueue.Paused(true);
  _dynamicEventDispatchQueue.AddListener(_mainQueueListener, [this](const PubSub::Message& event) {
    const auto* message = dynamic_cast<const MessageEvent*>(&event);
    // The history may have brought the same message while this one waited, so the store is asked
    // at delivery and not on arrival.
    if (message && !_persistence->HasMessage(message->Message->PersistedMessage())) {
      _mainEventDispatchQueue.Push(std::make_shared<MessageEvent>(*message));
    }
  });
  Platform::Chat::Client::AddChannelHandler(
      Url(),
      {.onMessageReceived =
           [self = self](const Platform::Chat::GroupChannel& channel, const Platform::Chat::BaseMessage& message) {
             if (*self) (*self)->OnMessageReceived(channel, message);
           },
       .onUserLeft =
           [self = self](const Platform::Chat::GroupChannel& channel, const std::string&) {
             if (*self) (*self)->OnUserLeft(channel);
           },
       .onUserJoined = {}});
  if (!sdkChannel) {
    Platform::Chat::Client::GetChannel(Url(), [self = self](std::optional<Platform::Chat::GroupChannel> channel,
                                                            std::optional<Platform::Chat::ChatError> error) {
      if (!*self) return;
      if (error) {
        Engine::Log::Error("The chat channel {0} could not be fetched: {1}", (*self)->Url(), error->message);
        return;
      }
      (*self)->_sdkChannel = std::move(channel);
      (*self)->ConfirmActive();
    });
    return;
  }
  _sdkChannel = std::move(sdkChannel);
  // Asked before the upsert, which would make the answer true each time. The answer decides
  // between checking membership and announcing a new channel.
  const bool stored = _persistence->HasChannel(_persistedChannel);
  _persistence->UpsertChannel(_persistedChannel);
  if (stored) {
    ConfirmActive();
  } else {
    // Pushed ahead of the sync, so listeners hear of the channel before its messages.
    _mainEventDispatchQueue.Push(std::make_shared<ChannelEvent>(*this, ChannelEvent::EventType::Created));
    SyncMessages();
  }
}

// The slot is cleared first, so a page request or a retry still under way finds null and stops.
Channel::~Channel() {
  *self = nullptr;
  Platform::Chat::Client::RemoveChannelHandler(Url());
}

void Channel::AddMessageEventListener(const Engine::Tracked& listener,
                                      std::function<void(const MessageEvent&)> handler) {
  // The main queue keeps past events for late listeners, so the handler has to be in place before
  // AddListener, which may deliver them.
  _handlers[&listener].first = std::move(handler);
  const auto* key = &listener;
  _mainEventDispatchQueue.AddListener(listener, [this, key](const PubSub::Message& event) {
    const auto found = _handlers.find(key);
    if (found == _handlers.end()) return;
    if (const auto* message = dynamic_cast<const MessageEvent*>(&event); message && found->second.first) {
      found->second.first(*message);
    } else if (const auto* channel = dynamic_cast<const ChannelEvent*>(&event); channel && found->second.second) {
      found->second.second(*channel);
    }
  });
}

// Leaves the subscription to the message version and hands it the message handler already held, or
// an empty one for a new listener. Without this, the assignment there would wipe a message handler
// registered earlier.
void Channel::AddChannelEventListener(const Engine::Tracked& listener,
                                      std::function<void(const ChannelEvent&)> handler) {
  auto message = _handlers[&listener].first;
  _handlers[&listener].second = std::move(handler);
  AddMessageEventListener(listener, std::move(message));
}

void Channel::RemoveListener(const Engine::Tracked& listener) {
  _mainEventDispatchQueue.RemoveListener(listener);
  _handlers.erase(&listener);
}

// The record reports whether a value differed, so an unchanged channel costs no write.
bool Channel::Update(const Internal::PersistedChannel& other) {
  if (!_persistedChannel.Update(other)) return false;
  _persistence->UpsertChannel(other);
  return true;
}

void Channel::OnMainEvent(const PubSub::Message& event) {
  const auto* message = dynamic_cast<const MessageEvent*>(&event);
  if (!message) return;
  // Both message paths leave the writing to this listener; without it the HasMessage checks would
  // let duplicates through.
  _persistence->UpsertMessage(message->Message->PersistedMessage());
  // Both conditions must hold: a player's message in a notifications channel, or an admin's
  // message elsewhere, is stored but not published.
  if (message->Message->IsAdmin() && CustomType() == "notifications") {
    // The hub has logged a subscriber's error. Thrown on, it would leave this message undelivered in the channel's
    // queue, to be handed to the channel again before each later one: no later push would get through.
    try {
      PubSub::PubSubCenter::Publish(
          ChatNotificationMessage(message->Message->CustomType(), "admin", message->Message->Text()));
    } catch (const std::exception&) {
    }
  }
}

// Reads the member list without checking that there is one, so _sdkChannel must be set first. With
// no current user, the channel is treated like one the user has left.
void Channel::ConfirmActive() {
  const auto me = Platform::Chat::Client::CurrentUserId();
  const auto& members = _sdkChannel->memberIds;
  if (me && std::ranges::find(members, *me) != members.end()) {
    SyncMessages();
  } else {
    DeleteLocal();
  }
}

// The Channel object stays with its owner, so listeners to the Deleted event can still read it.
void Channel::DeleteLocal() {
  _persistence->DeleteChannel(_persistedChannel);
  _mainEventDispatchQueue.Push(std::make_shared<ChannelEvent>(*this, ChannelEvent::EventType::Deleted));
}

void Channel::OnUserLeft(const Platform::Chat::GroupChannel& channel) {
  if (channel.url == Url()) DeleteLocal();
}

void Channel::OnMessageReceived(const Platform::Chat::GroupChannel& channel,
                                const Platform::Chat::BaseMessage& message) {
  if (channel.url != Url()) return;
  // Building the record throws for an unsupported kind of message, and a subscriber may throw too.
  // Either is logged here and does not pass up into the chat client.
  try {
    _dynamicEventDispatchQueue.Push(std::make_shared<MessageEvent>(
        *this, MessageEvent::EventType::Created,
        std::make_shared<Chat::Message>(this, Internal::PersistedMessage(message), message)));
  } catch (const std::exception&) {
    Engine::Log::Exception(std::current_exception());
  }
}

// With nothing stored the sync starts from now, so older history is not fetched for such a
// channel.
void Channel::SyncMessages() {
  const auto newest = _persistence->ListRecentMessages(Url(), 1);
  SyncPage(newest.empty() ? NowMillis() : newest.front().CreatedAt);
}

// Each answer starts the next request from the time of its last message. The end is an empty page,
// or one whose last message has the very time asked for: after 1000, a page ending at 1400 leads
// to a request after 1400, and if that brings only the message of 1400 again, the sync is over.
void Channel::SyncPage(int64_t time) {
  auto query = std::make_shared<Platform::Chat::MessageListQuery>(Url());
  query->LoadNextMessagesAfter(time, pageSize,
                               [self = self, query, time](std::vector<Platform::Chat::BaseMessage> page,
                                                          std::optional<Platform::Chat::ChatError> error) {
                                 Channel* channel = *self;
                                 if (!channel) return;
                                 if (error) {
                                   // A failed page is asked for again after a short pause.
                                   Engine::Log::Exception(std::make_exception_ptr(Engine::IoError(error->message)));
                                   // The same time is asked for again, so the failed page is not
                                   // skipped, and the live messages go on waiting.
                                   Engine::Task<> retry = RetryPage(self, time);
                                   (void)retry;
                                   return;
                                 }
                                 if (!page.empty() && page.back().createdAt != time) {
                                   try {
                                     for (const auto& message : page) {
                                       Internal::PersistedMessage stored(message);
                                       // A page can repeat what is stored, such as the message
                                       // whose time it starts from.
                                       if (channel->_persistence->HasMessage(stored)) continue;
                                       channel->_mainEventDispatchQueue.Push(std::make_shared<MessageEvent>(
                                           *channel, MessageEvent::EventType::Created,
                                           std::make_shared<Chat::Message>(channel, std::move(stored), message)));
                                     }
                                   } catch (const std::exception&) {
                                     // The message is stored already; the history goes on after an error of a
                                     // subscriber.
                                     Engine::Log::Exception(std::current_exception());
                                   }
                                   channel->SyncPage(page.back().createdAt);
                                   return;
                                 }
                                 // The history has caught up, so the waiting live messages are let
                                 // through.
                                 channel->_dynamicEventDispatchQueue.Paused(false);
                               });
}

} // namespace Quillbrook::Core::Chat
