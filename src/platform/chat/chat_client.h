#pragma once

#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/scene/type.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The chat service's client: a connection as one user, the user's group channels and their messages, and handlers
/// of what arrives. It speaks to the chat routes of the service over HTTPS, asking for new messages while connected.
/// Every callback comes later, on the main thread, through the dispatcher; never inside the call that asked.
namespace Platform::Chat {

enum class MessageKind { User, Admin, File, Other };

struct BaseMessage {
  int64_t messageId = 0;
  std::string channelUrl;
  int64_t createdAt = 0; ///< milliseconds since 1970 UTC
  MessageKind kind = MessageKind::User;
  std::string text;
  std::string customType;
  std::string senderId;
};

struct GroupChannel {
  std::string url;
  std::string name;
  std::string customType;
  bool isEphemeral = false;
  std::optional<BaseMessage> lastMessage;
  std::vector<std::string> memberIds;
};

struct ChatError {
  int code = 0;
  std::string message;
};

using Completion = std::function<void(std::optional<ChatError>)>;

struct ConnectionHandler {
  std::function<void()> onReconnectFailed;
};

struct ChannelHandler {
  std::function<void(const GroupChannel&, const BaseMessage&)> onMessageReceived;
  std::function<void(const GroupChannel&, const std::string& userId)> onUserLeft;
  std::function<void(const GroupChannel&, const std::string& userId)> onUserJoined;
};

/// Delivers the client's callbacks and asks for new messages, once a second, from the object it is on.
class Dispatcher : public Engine::Component {
public:
  static void Describe(Engine::Type<Dispatcher>&) {}
  Engine::Routine Run();
};

/// The user's group channels, page by page.
class ChannelListQuery {
public:
  bool includeEmpty = true;
  bool HasNext() const { return hasNext; }
  void Next(std::function<void(std::vector<GroupChannel>, std::optional<ChatError>)> callback);

private:
  bool hasNext = true;
  int next = 0;
};

/// The messages of one channel after a time, page by page.
class MessageListQuery {
public:
  explicit MessageListQuery(std::string channelUrl) : channelUrl(std::move(channelUrl)) {}
  /// At most `limit` messages created after `timestamp`, oldest first.
  void LoadNextMessagesAfter(int64_t timestamp, int limit,
                             std::function<void(std::vector<BaseMessage>, std::optional<ChatError>)> callback);

private:
  std::string channelUrl;
};

struct Client {
  /// Where the service is, and the caller's session: its user id and token, read at each call.
  static void SetService(std::string url, std::function<std::pair<std::string, std::string>()> session);

  /// Starts the client with the chat application's id; callbacks go through `dispatcher`.
  static void Init(const std::string& appId, Dispatcher& dispatcher);

  static void AddConnectionHandler(const std::string& id, ConnectionHandler handler);
  static void RemoveConnectionHandler(const std::string& id);
  static void AddChannelHandler(const std::string& id, ChannelHandler handler);
  static void RemoveChannelHandler(const std::string& id);

  static void Connect(const std::string& userId, Completion completion);
  static void Disconnect(std::function<void()> completion);
  static std::optional<std::string> CurrentUserId();

  static std::shared_ptr<ChannelListQuery> CreateMyGroupChannelListQuery();
  static void GetChannel(const std::string& url,
                         std::function<void(std::optional<GroupChannel>, std::optional<ChatError>)> callback);

  /// Forgets the connection and every handler, for a new run.
  static void Reset();

  /// Asks for what is new since the last time: messages of the user's channels, channels joined and left.
  static void Poll();
};

} // namespace Platform::Chat
