/*
 * Models a chat channel, its messages and the events that report changes to them. Listeners
 * register with a Channel and receive both kinds of event from its main queue. Messages and
 * channel events point back to the channel without owning it, so those pointers hold only while
 * the channel lives. What the getters return comes from the stored records and not from the SDK
 * objects kept beside them.
 */
#pragma once

#include "engine/async/task.h"
#include "framework/core/event_dispatch_queue.h"
#include "framework/core/message.h"
#include "platform/chat/chat_client.h"
#include "services/chat/chat_notification_message.h"
#include "services/chat/persistence_manager.h"

#include <memory>
#include <optional>

namespace Quillbrook::Core::Chat {

class Channel;

// The strings come back by reference and last only as long as the message; a caller that keeps one
// longer must copy it.
class IMessage {
public:
  virtual ~IMessage() = default;
  virtual const std::string& MessageId() const = 0;
  virtual bool IsAdmin() const = 0;
  virtual const std::string& CustomType() const = 0;
  virtual const std::string& ChannelUrl() const = 0;
  virtual const std::string& SenderId() const = 0;
  virtual const std::string& Text() const = 0;
  // In milliseconds since the epoch; the history sync continues from this value.
  virtual int64_t CreatedAt() const = 0;
};

// The strings refer to the channel's record, which Channel::Update can change, so a caller that
// needs the earlier value must copy it.
class IChannel {
public:
  virtual ~IChannel() = default;
  virtual const std::string& Url() const = 0;
  virtual const std::string& Name() const = 0;
  virtual const std::string& CustomType() const = 0;
  virtual bool IsEphemeral() const = 0;
  virtual int64_t LastMessageTimestamp() const = 0;
};

/// A message of a channel, read from its stored form.
class Message : public IMessage {
public:
  // The SDK message is optional, and none of the getters depends on it.
  Message(Chat::Channel* channel, Internal::PersistedMessage persistedMessage,
          std::optional<Platform::Chat::BaseMessage> sdkMessage)
      : _channel(channel), _persistedMessage(std::move(persistedMessage)), _sdkMessage(std::move(sdkMessage)) {}

  // Inside this class the method's name hides the class Channel, so the type is written as
  // Chat::Channel.
  Chat::Channel* Channel() const { return _channel; }
  const Internal::PersistedMessage& PersistedMessage() const { return _persistedMessage; }
  const std::string& MessageId() const override { return _persistedMessage.MessageId; }
  bool IsAdmin() const override { return _persistedMessage.IsAdmin; }
  const std::string& CustomType() const override { return _persistedMessage.CustomType; }
  const std::string& ChannelUrl() const override { return _persistedMessage.ChannelUrl; }
  const std::string& SenderId() const override { return _persistedMessage.SenderId; }
  const std::string& Text() const override { return _persistedMessage.Text; }
  int64_t CreatedAt() const override { return _persistedMessage.CreatedAt; }

private:
  Chat::Channel* _channel;
  Internal::PersistedMessage _persistedMessage;
  std::optional<Platform::Chat::BaseMessage> _sdkMessage;
};

namespace Events {

// Created announces a channel that was not yet in the store, Deleted one whose stored copy was
// removed because the user is not a member.
class ChannelEvent : public PubSub::FixedTopicMessage<ChannelEvent> {
public:
  enum class EventType { Created = 0, Updated = 1, Deleted = 2 };
  ChannelEvent(Chat::Channel& channel, EventType type);
  EventType Type;
  Chat::Channel* Channel;
};

// Has no channel field; the channel is reached through the message. A copy of the event, as made
// between the two queues, shares the same message object.
class MessageEvent : public PubSub::FixedTopicMessage<MessageEvent> {
public:
  enum class EventType { Created = 0, Updated = 1, Deleted = 2 };
  MessageEvent(Chat::Channel& channel, EventType type, std::shared_ptr<Chat::Message> message);
  EventType Type;
  std::shared_ptr<Chat::Message> Message;
};

} // namespace Events

/// One group channel: its stored row and messages, and two event queues. The main queue holds every event of the
/// channel in order, for listeners that join late too; the dynamic queue holds live messages until the stored
/// history has caught up.
class Channel : public Engine::Tracked, public IChannel {
public:
  // The URL also names the handler at the chat client, so the owner must keep just one live
  // channel per URL.
  Channel(std::shared_ptr<Internal::PersistenceManager> persistence, Internal::PersistedChannel persistedChannel,
          std::optional<Platform::Chat::GroupChannel> sdkChannel);
  ~Channel() override;

  const std::string& Url() const override { return _persistedChannel.Url; }
  const std::string& Name() const override { return _persistedChannel.Name; }
  const std::string& CustomType() const override { return _persistedChannel.CustomType; }
  bool IsEphemeral() const override { return _persistedChannel.IsEphemeral; }
  int64_t LastMessageTimestamp() const override { return _persistedChannel.LastMessageTimestamp; }

  // The listener's address is the key, so a second handler of the same kind replaces the first.
  void AddMessageEventListener(const Engine::Tracked& listener,
                               std::function<void(const Events::MessageEvent&)> handler);
  // One listener can have both kinds of handler, added in either order.
  void AddChannelEventListener(const Engine::Tracked& listener,
                               std::function<void(const Events::ChannelEvent&)> handler);
  // Drops the listener's message handler and channel handler together.
  void RemoveListener(const Engine::Tracked& listener);

  /// Takes the other's values; when any changed, stores them.
  bool Update(const Internal::PersistedChannel& other);

private:
  void OnMainEvent(const PubSub::Message& event);
  void ConfirmActive();
  void DeleteLocal();
  void SyncMessages();
  void SyncPage(int64_t time);
  static Engine::Task<> RetryPage(std::shared_ptr<Channel*> self, int64_t time);
  void OnMessageReceived(const Platform::Chat::GroupChannel& channel, const Platform::Chat::BaseMessage& message);
  void OnUserLeft(const Platform::Chat::GroupChannel& channel);

  std::shared_ptr<Internal::PersistenceManager> _persistence;
  // Its URL must stay the same for the channel's life, because the destructor removes the client
  // handler by that name.
  Internal::PersistedChannel _persistedChannel;
  // Empty for a channel restored from the store until the fetch succeeds.
  std::optional<Platform::Chat::GroupChannel> _sdkChannel;
  PubSub::EventDispatchQueue _mainEventDispatchQueue;
  PubSub::EventDispatchQueue _dynamicEventDispatchQueue;
  /// Listens to the dynamic queue for the main one.
  Engine::Tracked _mainQueueListener;
  // Message handler first, channel handler second; either may be empty, and an event without a
  // matching handler is passed over.
  std::map<const Engine::Tracked*, std::pair<std::function<void(const Events::MessageEvent&)>,
                                             std::function<void(const Events::ChannelEvent&)>>>
      _handlers;
  // Callbacks copy this pointer and test what it points to, which tells them whether the channel
  // still exists.
  std::shared_ptr<Channel*> self;
};

} // namespace Quillbrook::Core::Chat
