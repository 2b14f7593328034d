/*
 * Runs the chat connection for one user at a time and keeps that user's channels. Initialize comes
 * first; a successful connection then builds a ChannelManager, which loads the stored channels and
 * merges in the server's list page by page. A connect that arrives during another change waits for
 * it and then starts over from the new state, while a disconnect cancels a connection still being
 * made. Disconnecting leaves the manager in place, so its channels can be listed until the next
 * connection replaces it or the service is destroyed.
 */
#include "services/chat/chat_service.h"

#include "engine/core/log.h"
#include "platform/chat/chat_client.h"

namespace Quillbrook::Core::Chat {

// Stored channels are created first, so they can be listed before the server has answered.
ChannelManager::ChannelManager(const std::string& owner)
    : _persistence(std::make_shared<Internal::PersistenceManager>(owner)),
      self(std::make_shared<ChannelManager*>(this)) {
  for (auto& stored : _persistence->ListChannels()) {
    // A second row with the same URL is skipped, as its Channel would use the same handler name at
    // the client.
    if (_channels.contains(stored.Url)) continue;
    // Copied out first, because the assignment below evaluates its right side, which moves the row
    // away, before the key on the left.
    const auto url = stored.Url;
    _channels[url] = std::make_unique<Channel>(_persistence, std::move(stored), std::nullopt);
  }
  Platform::Chat::Client::AddChannelHandler(
      "ChannelManager",
      {.onMessageReceived = {},
       .onUserLeft = {},
       .onUserJoined = [self = self](const Platform::Chat::GroupChannel& channel, const std::string&) {
         if (*self) (*self)->UpsertChannel(channel);
       }});
  auto query = Platform::Chat::Client::CreateMyGroupChannelListQuery();
  query->includeEmpty = true;
  SyncPage(query);
}

// With the slot cleared first, a list page or channel request still under way finds no manager.
// The channels are destroyed after this body.
ChannelManager::~ChannelManager() {
  *self = nullptr;
  Platform::Chat::Client::RemoveChannelHandler("ChannelManager");
}

// The callback holds the query, which keeps its place between pages, and asks for the next page
// only after handling this one. An error ends the listing but keeps the channels found so far.
void ChannelManager::SyncPage(std::shared_ptr<Platform::Chat::ChannelListQuery> query) {
  query->Next([self = self, query](std::vector<Platform::Chat::GroupChannel> channels,
                                   std::optional<Platform::Chat::ChatError> error) {
    if (!*self) return;
    if (error) {
      Engine::Log::Error("The chat channels could not be listed: {0}", error->message);
      return;
    }
    for (const auto& channel : channels)
      (*self)->UpsertChannel(channel);
    if (query->HasNext()) (*self)->SyncPage(query);
  });
}

// The pointers stay the manager's own and are valid until Clear or its destruction.
std::vector<Channel*> ChannelManager::ListChannels() const {
  std::vector<Channel*> channels;
  channels.reserve(_channels.size());
  for (const auto& [url, channel] : _channels)
    channels.push_back(channel.get());
  return channels;
}

Channel* ChannelManager::GetChannel(const std::string& url) const {
  const auto found = _channels.find(url);
  return found == _channels.end() ? nullptr : found->second.get();
}

// A known channel gives a finished task without a request. Two overlapping calls for an unknown
// URL both ask the server, but UpsertChannel looks the URL up again, so both get the same object.
Engine::Task<Channel*> ChannelManager::GetChannelAsync(std::string url) {
  Engine::TaskSource<Channel*> source;
  if (auto* known = GetChannel(url)) {
    source.SetResult(known);
    return source.GetTask();
  }
  Platform::Chat::Client::GetChannel(url, [self = self, source](std::optional<Platform::Chat::GroupChannel> channel,
                                                                std::optional<Platform::Chat::ChatError> error) {
    // The manager may be gone when the answer comes; the task then fails, so its caller is not
    // left waiting.
    if (error || !*self) {
      source.SetFailure(std::make_exception_ptr(Engine::IoError(error ? error->message : "The chat is gone.")));
      return;
    }
    source.SetResult((*self)->UpsertChannel(*channel));
  });
  return source.GetTask();
}

// List pages, join reports and single fetches end here. A known channel is updated in place, so
// pointers handed out earlier stay valid.
Channel* ChannelManager::UpsertChannel(const Platform::Chat::GroupChannel& updated) {
  if (auto* known = GetChannel(updated.url)) {
    known->Update(Internal::PersistedChannel(updated));
    return known;
  }
  auto channel = std::make_unique<Channel>(_persistence, Internal::PersistedChannel(updated), updated);
  auto* raw = channel.get();
  _channels[updated.url] = std::move(channel);
  return raw;
}

// The channels go first, so their handlers are removed before the store is emptied and no late
// message is written into it.
void ChannelManager::Clear() {
  _channels.clear();
  _persistence->Clear();
}

void ChatService::Initialize(const std::string& appId) {
  _state = ConnectionState::Disconnected;
  // A dispatcher already on the object is used again, so a repeated call does not add a second.
  auto* dispatcher = GetComponent<Platform::Chat::Dispatcher>();
  if (!dispatcher) dispatcher = &GetObject().AddComponent<Platform::Chat::Dispatcher>();
  Platform::Chat::Client::Init(appId, *dispatcher);
}

// The coroutine gets a Ref and not a bare this, so it can tell after a wait whether the component
// still exists.
Engine::Task<> ChatService::ConnectAsync(std::optional<std::string> userId) {
  return Connect(Engine::Ref<ChatService>(this), std::move(userId));
}

Engine::Task<> ChatService::DisconnectAsync() {
  return Disconnect(Engine::Ref<ChatService>(this));
}

// Cases that wait call Connect again, which reads the state afresh. Connected as "a" and asked for
// "b", it disconnects, enters the Disconnected case and logs in as "b"; asked for no user, it
// stops after disconnecting.
Engine::Task<> ChatService::Connect(Engine::Ref<ChatService> self, std::optional<std::string> userId) {
  switch (self->_state) {
  case ConnectionState::Disconnected: {
    self->_userId = userId;
    if (!userId) co_return;
    self->_state = ConnectionState::Connecting;
    // The callback keeps its own copy of this source, because the member may by then be empty or
    // belong to a later attempt.
    Engine::TaskSource<> pending;
    self->_pendingConnectTask = pending;
    Platform::Chat::Client::AddConnectionHandler("default", {.onReconnectFailed = [self] {
                                                   if (!self) return;
                                                   // Reset before connecting again: still Connected
                                                   // with the same user, ConnectAsync would return
                                                   // without doing anything.
                                                   self->_state = ConnectionState::Disconnected;
                                                   self->_pendingConnectTask.reset();
                                                   self->_pendingDisconnectTask.reset();
                                                   Engine::Task<> again = self->ConnectAsync(self->_userId);
                                                   (void)again;
                                                 }});
    Platform::Chat::Client::Connect(*userId, [self, pending](std::optional<Platform::Chat::ChatError> error) {
      // A disconnection that overtook this connection has ended its task already, and the state is no longer its own.
      if (!self || pending.GetTask().IsDone()) return;
      if (!error) {
        // The manager is built before the state becomes Connected, so an exception from its
        // constructor leaves the service Disconnected and reaches the waiting caller.
        try {
          // The handlers are registered with the client by name, so the manager that goes must take its own away
          // before the new one registers under the same names.
          self->_channelManager.reset();
          self->_channelManager = std::make_unique<ChannelManager>(*self->_userId);
          self->_state = ConnectionState::Connected;
          pending.SetResult();
          return;
        } catch (const std::exception&) {
          self->_state = ConnectionState::Disconnected;
          pending.SetFailure(std::current_exception());
          return;
        }
      }
      self->_state = ConnectionState::Disconnected;
      pending.SetFailure(std::make_exception_ptr(Engine::IoError(error->message)));
    });
    try {
      co_await pending.GetTask();
    } catch (...) {
      if (self) self->_pendingConnectTask.reset();
      throw;
    }
    if (self) self->_pendingConnectTask.reset();
    co_return;
  }
  case ConnectionState::Connecting: {
    // If the attempt waited for fails or is cancelled, that error is thrown here and no second
    // attempt follows. If it succeeds for the same user, the call below returns at once.
    co_await self->_pendingConnectTask->GetTask();
    co_await Connect(self, std::move(userId));
    co_return;
  }
  case ConnectionState::Connected:
    if (self->_userId == userId) co_return;
    co_await Disconnect(self);
    co_await Connect(self, std::move(userId));
    co_return;
  case ConnectionState::Disconnecting:
    co_await self->_pendingDisconnectTask->GetTask();
    co_await Connect(self, std::move(userId));
    co_return;
  }
  throw Engine::InvalidOperation("ChatService is in an impossible state");
}

Engine::Task<> ChatService::Disconnect(Engine::Ref<ChatService> self) {
  switch (self->_state) {
  case ConnectionState::Connecting:
  case ConnectionState::Connected: {
    self->_state = ConnectionState::Disconnecting;
    Engine::TaskSource<> pending;
    self->_pendingDisconnectTask = pending;
    // Without this, a failed reconnect could log the user in again during a disconnection that was
    // asked for.
    Platform::Chat::Client::RemoveConnectionHandler("default");
    // Whoever waits for a connection that this disconnection overtakes is told here, at once, that it ended.
    if (auto connecting = std::exchange(self->_pendingConnectTask, std::nullopt)) connecting->SetCancelled();
    Platform::Chat::Client::Disconnect([self, pending] {
      // The state is settled before the task ends, because a Connect waiting on it chooses its
      // case by that state. The task ends even if the service is gone, so no caller is left
      // waiting.
      if (self) {
        self->_state = ConnectionState::Disconnected;
        self->_pendingDisconnectTask.reset();
      }
      pending.SetResult();
    });
    co_await pending.GetTask();
    co_return;
  }
  case ConnectionState::Disconnected: co_return;
  case ConnectionState::Disconnecting: co_await self->_pendingDisconnectTask->GetTask(); co_return;
  }
  throw Engine::InvalidOperation("ChatService is in an impossible state");
}

// Depends on the manager and not on the state, so it also works after a disconnection.
void ChatService::Clear() {
  if (!_channelManager) throw Engine::Error("Must have a connection before clearing");
  _channelManager->Clear();
}

// Before the first successful connection there is no manager, and the list is empty.
std::vector<Channel*> ChatService::ListChannels() const {
  return _channelManager ? _channelManager->ListChannels() : std::vector<Channel*>{};
}

// The manager's destruction removes its handler and those of its channels; the connection handler
// belongs to the service and is removed separately.
void ChatService::OnDestroy() {
  _channelManager.reset();
  Platform::Chat::Client::RemoveConnectionHandler("default");
}

} // namespace Quillbrook::Core::Chat
