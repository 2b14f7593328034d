#pragma once

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "engine/scene/type.h"
#include "services/chat/channel.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Quillbrook::Core::Chat {

enum class ConnectionState { Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };

/// The user's group channels: the stored ones at once, then those the service knows.
class ChannelManager {
public:
  explicit ChannelManager(const std::string& owner);
  ~ChannelManager();

  std::vector<Channel*> ListChannels() const;
  Channel* GetChannel(const std::string& url) const;
  Engine::Task<Channel*> GetChannelAsync(std::string url);
  Channel* UpsertChannel(const Platform::Chat::GroupChannel& updated);
  /// Forgets every channel and empties both tables.
  void Clear();

private:
  void SyncPage(std::shared_ptr<Platform::Chat::ChannelListQuery> query);

  std::shared_ptr<Internal::PersistenceManager> _persistence;
  std::map<std::string, std::unique_ptr<Channel>> _channels;
  std::shared_ptr<ChannelManager*> self;
};

class IChatService {
public:
  virtual ~IChatService() = default;
  virtual const std::optional<std::string>& UserId() const = 0;
  virtual ConnectionState State() const = 0;
  virtual bool IsConnected() const = 0;
  virtual void Initialize(const std::string& appId) = 0;
  virtual Engine::Task<> ConnectAsync(std::optional<std::string> userId) = 0;
  virtual Engine::Task<> DisconnectAsync() = 0;
};

/// The player's connection to the chat service, whose admin messages in "notifications" channels carry the
/// backend's pushes to the store. Its owner initialises and connects it; the game's start-up does not.
class ChatService : public Engine::Component, public IChatService {
public:
  static void Describe(Engine::Type<ChatService>&) {}

  const std::optional<std::string>& UserId() const override { return _userId; }
  ConnectionState State() const override { return _state; }
  bool IsConnected() const override { return _state == ConnectionState::Connected; }

  void Initialize(const std::string& appId) override;
  Engine::Task<> ConnectAsync(std::optional<std::string> userId) override;
  Engine::Task<> DisconnectAsync() override;

  /// Throws `Engine::Error` before any connection.
  void Clear();
  std::vector<Channel*> ListChannels() const;

  void OnDestroy() override;

private:
  static Engine::Task<> Connect(Engine::Ref<ChatService> self, std::optional<std::string> userId);
  static Engine::Task<> Disconnect(Engine::Ref<ChatService> self);

  std::optional<std::string> _userId;
  std::optional<Engine::TaskSource<>> _pendingConnectTask;
  std::optional<Engine::TaskSource<>> _pendingDisconnectTask;
  std::unique_ptr<ChannelManager> _channelManager;
  ConnectionState _state = ConnectionState::Disconnected;
};

} // namespace Quillbrook::Core::Chat
