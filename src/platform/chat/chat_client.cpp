/*
 * Holds one process-wide chat connection and drives it with web requests whose answers change it
 * on the main thread. Connect stores a starting point, the service's time and the user's channels;
 * the dispatcher's routine then calls Poll once a second, which compares the answer with what is
 * known and tells the channel handlers. Requests go through Call, which adds the session and the
 * application id, so SetService and Init have to come before Connect. The shared Registry has no
 * lock, so the client's functions belong on the main thread. Two counters, generation and
 * connection, decide whether a late answer still counts.
 */
#include "platform/chat/chat_client.h"

#include "engine/async/main_thread.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/web/web.h"

#include <map>
#include <variant>

namespace Platform::Chat {

namespace {

struct Registry {
  std::string url = "https://chat.orvel.test";
  // May be empty, and requests then carry no user headers. It is called again for each request, so
  // a renewed token takes effect with the next one.
  std::function<std::pair<std::string, std::string>()> session;
  std::string appId;
  std::map<std::string, ConnectionHandler> connectionHandlers;
  std::map<std::string, ChannelHandler> channelHandlers;
  // A value here is what counts as being connected: Poll does nothing without it.
  std::optional<std::string> user;
  // The channels of the last answer by URL, against which the next poll finds who joined and left.
  std::map<std::string, GroupChannel> known;
  /// The time of the connection, and for each channel the creation time of its newest message received since. The
  /// service gives a page of each channel's messages at a time, so each channel goes on from its own newest.
  int64_t connectedAt = 0;
  std::map<std::string, int64_t> lastSeen;
  // Keeps one poll under way at a time. Two at once would send the same cursors and report the
  // same messages twice.
  bool polling = false;
  int failedPolls = 0;
  /// Raised by every reset: the callers of an older run are gone, so its answers are dropped.
  uint64_t generation = 0;
  /// Raised by every disconnection. An answer that a disconnection overtook still reaches its caller, but it cannot
  /// make the connection that was asked for, nor tell the next connection what is new.
  uint64_t connection = 0;
};

// The object is never deleted, so a job that runs while the program's statics are being destroyed
// still finds it.
Registry& The() {
  static auto& registry = *new Registry;
  return registry;
}

using Answer = std::variant<Engine::Json, ChatError>;

// Absent fields take the defaults given here. A kind that is absent or unknown becomes Other, not
// the User that a new BaseMessage starts with.
BaseMessage ReadMessage(const Engine::Json& json) {
  BaseMessage message;
  message.messageId = json.value("messageId", int64_t(0));
  message.channelUrl = json.value("channelUrl", std::string());
  message.createdAt = json.value("createdAt", int64_t(0));
  const auto kind = json.value("kind", std::string());
  message.kind = kind == "user"    ? MessageKind::User
                 : kind == "admin" ? MessageKind::Admin
                 : kind == "file"  ? MessageKind::File
                                   : MessageKind::Other;
  message.text = json.value("text", std::string());
  message.customType = json.value("customType", std::string());
  message.senderId = json.value("senderId", std::string());
  return message;
}

GroupChannel ReadChannel(const Engine::Json& json) {
  GroupChannel channel;
  channel.url = json.value("url", std::string());
  channel.name = json.value("name", std::string());
  channel.customType = json.value("customType", std::string());
  channel.isEphemeral = json.value("isEphemeral", false);
  // A channel without messages may lack this member or hold null; lastMessage then stays empty.
  if (const auto last = json.find("lastMessage"); last != json.end() && last->is_object()) {
    channel.lastMessage = ReadMessage(*last);
  }
  for (const auto& member : json.value("members", Engine::Json::array())) {
    if (member.is_string()) channel.memberIds.push_back(member.get<std::string>());
  }
  return channel;
}

/// One call of the service; the answer comes on the main thread, in a later job, unless the client was reset.
void Call(const std::string& path, Engine::Json body, std::function<void(Answer)> done) {
  Registry& registry = The();
  std::map<std::string, std::string> headers = {{"Content-Type", "application/json"}};
  if (registry.session) {
    const auto [uid, token] = registry.session();
    headers["X-Uid"] = uid;
    headers["X-Token"] = token;
  }
  body["appId"] = registry.appId;
  // Taken now and compared when the answer is delivered, so that a Reset in between is noticed.
  const auto generation = registry.generation;
  auto request = Engine::Web::Post(registry.url + path, Engine::WriteJson(body), std::move(headers));
  request.WhenDone([request, generation, done = std::move(done)] {
    // Starts as an error and is replaced below. Anything that throws, such as a successful answer
    // whose body is not JSON, ends as a ChatError with code 0.
    Answer answer = ChatError{0, "The chat service did not answer."};
    try {
      const Engine::Web::Response response = request.Get();
      if (response.Succeeded()) {
        answer = Engine::ParseJson(response.body);
      } else {
        // The service's own words win when the body has them: status 403 with {"message":
        // "banned"} gives code 403 and "banned". A body that is not JSON leaves the text of the
        // web layer.
        std::string message = response.error;
        try {
          message = Engine::ParseJson(response.body).value("message", message);
        } catch (const Engine::FormatError&) {
        }
        answer = ChatError{static_cast<int>(response.status), message};
      }
    } catch (const std::exception& error) {
      answer = ChatError{0, error.what()};
    }
    Engine::MainThread::Post([generation, done, answer = std::move(answer)] {
      // Checked inside the posted job rather than before posting, because a Reset may run while
      // the job waits in the queue.
      if (generation == The().generation) done(answer);
    });
  });
}

// Null means that the answer holds JSON, so callers test this before their std::get, which would
// throw on an error.
const ChatError* ErrorOf(const Answer& answer) {
  return std::get_if<ChatError>(&answer);
}

} // namespace

// Has no end of its own. It may start before anyone is connected, since Poll returns at once
// without a user.
Engine::Routine Dispatcher::Run() {
  while (true) {
    co_await Engine::RealSeconds(1.0f);
    Client::Poll();
  }
}

// The answer writes to this query, so the caller must keep it alive until the callback. After an
// error the cursor is unchanged, and calling again asks for the same page.
void ChannelListQuery::Next(std::function<void(std::vector<GroupChannel>, std::optional<ChatError>)> callback) {
  Call("/chat/channels", {{"includeEmpty", includeEmpty}, {"next", next}}, [this, callback](const Answer& answer) {
    if (const auto* error = ErrorOf(answer)) {
      callback({}, *error);
      return;
    }
    const auto& json = std::get<Engine::Json>(answer);
    std::vector<GroupChannel> channels;
    for (const auto& item : json.value("channels", Engine::Json::array()))
      channels.push_back(ReadChannel(item));
    // A cursor of 20 means another page, asked for with 20; 0 or no cursor ends the list, and a
    // further call would begin again at the first page.
    next = json.value("next", 0);
    hasNext = next > 0;
    callback(std::move(channels), std::nullopt);
  });
}

// Keeps no position between calls: the caller moves on by passing a later timestamp.
void MessageListQuery::LoadNextMessagesAfter(
    int64_t timestamp, int limit, std::function<void(std::vector<BaseMessage>, std::optional<ChatError>)> callback) {
  Call("/chat/messages", {{"url", channelUrl}, {"after", timestamp}, {"limit", limit}},
       [callback](const Answer& answer) {
         if (const auto* error = ErrorOf(answer)) {
           callback({}, *error);
           return;
         }
         std::vector<BaseMessage> messages;
         for (const auto& item : std::get<Engine::Json>(answer).value("messages", Engine::Json::array()))
           messages.push_back(ReadMessage(item));
         callback(std::move(messages), std::nullopt);
       });
}

void Client::SetService(std::string url, std::function<std::pair<std::string, std::string>()> session) {
  The().url = std::move(url);
  The().session = std::move(session);
}

void Client::Init(const std::string& appId, Dispatcher& dispatcher) {
  The().appId = appId;
  dispatcher.StartRoutine(dispatcher.Run());
}

// An id that is already registered has its handler replaced, so adding twice does not call it
// twice.
void Client::AddConnectionHandler(const std::string& id, ConnectionHandler handler) {
  The().connectionHandlers[id] = std::move(handler);
}

void Client::RemoveConnectionHandler(const std::string& id) {
  The().connectionHandlers.erase(id);
}

void Client::AddChannelHandler(const std::string& id, ChannelHandler handler) {
  The().channelHandlers[id] = std::move(handler);
}

void Client::RemoveChannelHandler(const std::string& id) {
  The().channelHandlers.erase(id);
}

// Nothing in the registry changes until a good answer arrives, so a failed attempt leaves an
// existing connection as it was.
void Client::Connect(const std::string& userId, Completion completion) {
  const auto connection = The().connection;
  Call("/chat/connect", {{"userId", userId}}, [userId, completion, connection](const Answer& answer) {
    if (const auto* error = ErrorOf(answer)) {
      completion(*error);
      return;
    }
    Registry& registry = The();
    if (registry.connection != connection) {
      completion(ChatError{0, "The connection was closed before it was made."});
      return;
    }
    registry.user = userId;
    // The service's clock, not the device's, so that it can be compared with the creation times of
    // messages.
    registry.connectedAt = std::get<Engine::Json>(answer).value("now", int64_t(0));
    registry.lastSeen.clear();
    registry.known.clear();
    // Channels listed here count as known, so the first poll does not announce them as newly
    // joined.
    for (const auto& item : std::get<Engine::Json>(answer).value("channels", Engine::Json::array())) {
      const auto channel = ReadChannel(item);
      registry.known[channel.url] = channel;
    }
    registry.failedPolls = 0;
    completion(std::nullopt);
  });
}

// The handlers stay registered; only the connection's own data goes.
void Client::Disconnect(std::function<void()> completion) {
  Registry& registry = The();
  ++registry.connection;
  registry.user.reset();
  registry.known.clear();
  registry.lastSeen.clear();
  // Must be cleared here: the answer of an overtaken poll returns before it would do so, and the
  // next connection could not poll.
  registry.polling = false;
  registry.failedPolls = 0;
  Engine::MainThread::Post(std::move(completion));
}

std::optional<std::string> Client::CurrentUserId() {
  return The().user;
}

std::shared_ptr<ChannelListQuery> Client::CreateMyGroupChannelListQuery() {
  return std::make_shared<ChannelListQuery>();
}

void Client::GetChannel(const std::string& url,
                        std::function<void(std::optional<GroupChannel>, std::optional<ChatError>)> callback) {
  Call("/chat/channel", {{"url", url}}, [callback](const Answer& answer) {
    if (const auto* error = ErrorOf(answer)) {
      callback(std::nullopt, *error);
      return;
    }
    callback(ReadChannel(std::get<Engine::Json>(answer)), std::nullopt);
  });
}

void Client::Reset() {
  Registry& registry = The();
  // Carried over and raised, because a new Registry starts at 0 and an old answer asked for under
  // 0 would pass as current.
  const auto generation = registry.generation + 1;
  registry = Registry{};
  registry.generation = generation;
}

void Client::Poll() {
  Registry& registry = The();
  if (!registry.user || registry.polling) return;
  registry.polling = true;
  // Channels without a message since the connection have no cursor; for them the request gives the
  // time of the connection.
  Engine::Json cursors = Engine::Json::object();
  for (const auto& [url, time] : registry.lastSeen)
    cursors[url] = time;
  const auto connection = registry.connection;
  Call("/chat/poll", {{"after", registry.connectedAt}, {"cursors", cursors}}, [connection](const Answer& answer) {
    Registry& registry = The();
    // Comes before polling is cleared, since the flag may by now belong to a poll of the next
    // connection.
    if (registry.connection != connection) return;
    registry.polling = false;
    if (ErrorOf(answer)) {
      // The connection is given up after a few failures in a row; its owner may connect again.
      if (++registry.failedPolls < 3) return;
      registry.user.reset();
      // A copy, so that a handler may add or remove handlers while the loop runs.
      const auto handlers = registry.connectionHandlers;
      for (const auto& [id, handler] : handlers) {
        if (handler.onReconnectFailed) handler.onReconnectFailed();
      }
      return;
    }
    registry.failedPolls = 0;
    const auto& json = std::get<Engine::Json>(answer);
    // Copied before any handler runs, because a handler may disconnect and so clear the user.
    const std::string me = registry.user.value_or("");
    std::map<std::string, GroupChannel> now;
    for (const auto& item : json.value("channels", Engine::Json::array())) {
      const auto channel = ReadChannel(item);
      now[channel.url] = channel;
    }
    const auto handlers = registry.channelHandlers;
    const auto tell = [&](auto member, const GroupChannel& channel, const auto&... rest) {
      for (const auto& [id, handler] : handlers) {
        if (handler.*member) (handler.*member)(channel, rest...);
      }
    };
    for (const auto& [url, channel] : now) {
      if (!registry.known.contains(url)) tell(&ChannelHandler::onUserJoined, channel, me);
    }
    for (const auto& [url, channel] : registry.known) {
      if (!now.contains(url)) tell(&ChannelHandler::onUserLeft, channel, me);
    }
    // Replaced after both comparisons, which need the old list.
    registry.known = now;
    for (const auto& item : json.value("messages", Engine::Json::array())) {
      const auto message = ReadMessage(item);
      auto& seen = registry.lastSeen.try_emplace(message.channelUrl, registry.connectedAt).first->second;
      // The cursor only moves forward: connected at 1000, messages of 1500 and then 1200 leave it
      // at 1500. It moves also for a channel missing from this answer, whose message is not told
      // to anyone.
      seen = std::max(seen, message.createdAt);
      const auto channel = now.find(message.channelUrl);
      if (channel != now.end()) tell(&ChannelHandler::onMessageReceived, channel->second, message);
    }
  });
}

} // namespace Platform::Chat
