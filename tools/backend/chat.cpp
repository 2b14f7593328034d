/*
 * Keeps chat channels, their members and their messages in three SQLite tables and answers the
 * chat routes from them. Clients fetch news by asking for messages later than a time they already
 * hold, so the rule that creation times rise within a channel carries both `ListMessages` and
 * `Poll`. `PushAdminMessage` is the one writer of messages here and upholds that rule. Each entry
 * point creates the tables before it touches them.
 */
#include "chat.h"

#include "engine/core/files.h"
#include "routes.h"

#include <chrono>
#include <mutex>

namespace Backend {

namespace {

void CreateChatTables(Database& database) {
  database.Execute("CREATE TABLE IF NOT EXISTS chat_channels (url TEXT PRIMARY KEY, name TEXT, custom_type TEXT, "
                   "ephemeral INTEGER)");
  database.Execute("CREATE TABLE IF NOT EXISTS chat_members (url TEXT, uid TEXT, PRIMARY KEY (url, uid))");
  database.Execute("CREATE TABLE IF NOT EXISTS chat_messages (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT, "
                   "kind TEXT, custom_type TEXT, sender TEXT, text TEXT, created_at INTEGER)");
}

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Reads an optional whole number from the body. A missing member and an explicit null both give
// `fallback`, while 5.0 or "5" is rejected with a 400.
int64_t Number(const Call& call, const char* member, int64_t fallback) {
  const auto found = call.body.find(member);
  if (found == call.body.end() || found->is_null()) return fallback;
  if (!found->is_number_integer()) {
    throw ServiceError(400, "InvalidInputException", std::string("\"") + member + "\" is to be a whole number.");
  }
  return found->get<int64_t>();
}

// Makes sure the user's own channel and membership exist and returns its URL, such as
// "notifications-42" for uid "42". Both inserts skip rows whose primary key is already there, so
// repeated calls change nothing.
std::string NotificationsChannel(Database& database, const std::string& uid) {
  const auto url = "notifications-" + uid;
  database.Execute("INSERT OR IGNORE INTO chat_channels (url, name, custom_type, ephemeral) VALUES (?, ?, ?, 0)",
                   {url, "Notifications", "notifications"});
  database.Execute("INSERT OR IGNORE INTO chat_members (url, uid) VALUES (?, ?)", {url, uid});
  return url;
}

// Reads the columns by position, so `row` must come from a query that selects `messageColumns` in
// exactly that order. NULL columns turn into "" or 0.
Engine::Json MessageJson(const Database::Row& row) {
  return {{"messageId", std::stoll(row[0].value_or("0"))},
          {"channelUrl", row[1].value_or("")},
          {"kind", row[2].value_or("")},
          {"customType", row[3].value_or("")},
          {"senderId", row[4].value_or("")},
          {"text", row[5].value_or("")},
          {"createdAt", std::stoll(row[6].value_or("0"))}};
}

constexpr const char* messageColumns = "id, url, kind, custom_type, sender, text, created_at";

// Runs three queries per channel: the channel itself, its members and its newest message. An
// unknown URL gives a 404, and a channel without messages has no "lastMessage" member at all. The
// result holds members' private data, so a caller that answers non-members has to strip it, as
// `GetChannel` does.
Engine::Json ChannelJson(Database& database, const std::string& url) {
  const auto rows = database.Query("SELECT name, custom_type, ephemeral FROM chat_channels WHERE url = ?", {url});
  if (rows.empty()) throw ServiceError(404, "NotFoundException", "There is no such channel.");
  Engine::Json members = Engine::Json::array();
  for (const auto& member : database.Query("SELECT uid FROM chat_members WHERE url = ? ORDER BY uid", {url}))
    members.push_back(member[0].value_or(""));
  Engine::Json channel = {{"url", url},
                          {"name", rows[0][0].value_or("")},
                          {"customType", rows[0][1].value_or("")},
                          {"isEphemeral", rows[0][2].value_or("0") == "1"},
                          {"members", members}};
  const auto last = database.Query(std::string("SELECT ") + messageColumns +
                                       " FROM chat_messages WHERE url = ? ORDER BY created_at DESC, id DESC LIMIT 1",
                                   {url});
  if (!last.empty()) channel["lastMessage"] = MessageJson(last[0]);
  return channel;
}

// The fixed order by URL matters to `ListChannels`, which pages by position in this list.
std::vector<std::string> MemberChannels(Database& database, const std::string& uid) {
  std::vector<std::string> urls;
  for (const auto& row : database.Query("SELECT url FROM chat_members WHERE uid = ? ORDER BY url", {uid}))
    urls.push_back(row[0].value_or(""));
  return urls;
}

bool IsMember(Database& database, const std::string& url, const std::string& uid) {
  return database.Single("SELECT uid FROM chat_members WHERE url = ? AND uid = ?", {url, uid}).has_value();
}

// Looks only at the membership table, so an unknown channel is refused with the same 403 as a
// foreign one.
void RequireMember(Database& database, const std::string& url, const std::string& uid) {
  if (!IsMember(database, url, uid)) {
    throw ServiceError(403, "ForbiddenException", "Only a member reads a channel's messages.");
  }
}

/// A connection as the session's own user: no one speaks for another.
Engine::Json Connect(Context& context, Call& call) {
  CreateChatTables(context.database);
  if (Text(call, "userId", true) != call.uid) {
    throw ServiceError(403, "ForbiddenException", "A session connects as its own user only.");
  }
  // Has to run before the channels are listed, so that a user's very first connection already
  // shows the notifications channel.
  NotificationsChannel(context.database, *call.uid);
  Engine::Json channels = Engine::Json::array();
  for (const auto& url : MemberChannels(context.database, *call.uid))
    channels.push_back(ChannelJson(context.database, url));
  return {{"userId", *call.uid}, {"now", NowMillis()}, {"channels", channels}};
}

Engine::Json ListChannels(Context& context, Call& call) {
  CreateChatTables(context.database);
  constexpr size_t page = 20;
  const auto urls = MemberChannels(context.database, *call.uid);
  // "next" is a position in the list, and negative values count as 0. With 45 channels the calls
  // return 0-19, 20-39 and 40-44, with "next" as 20, 40 and then 0, which marks the end. A
  // position past the end gives an empty page and 0.
  const auto from = static_cast<size_t>(std::max<int64_t>(0, Number(call, "next", 0)));
  Engine::Json channels = Engine::Json::array();
  for (size_t i = from; i < urls.size() && i < from + page; ++i)
    channels.push_back(ChannelJson(context.database, urls[i]));
  return {{"channels", channels}, {"next", from + page < urls.size() ? int64_t(from + page) : 0}};
}

/// Anyone may learn that a channel exists and that they are not in it; its members and messages are its members' own.
Engine::Json GetChannel(Context& context, Call& call) {
  CreateChatTables(context.database);
  const auto url = *Text(call, "url", true);
  auto channel = ChannelJson(context.database, url);
  if (!IsMember(context.database, url, *call.uid)) {
    channel["members"] = Engine::Json::array();
    channel.erase("lastMessage");
  }
  return channel;
}

Engine::Json ListMessages(Context& context, Call& call) {
  CreateChatTables(context.database);
  const auto url = *Text(call, "url", true);
  RequireMember(context.database, url, *call.uid);
  // A missing limit means 50; 0 becomes 1 and 500 becomes 100.
  const auto limit = std::clamp<int64_t>(Number(call, "limit", 50), 1, 100);
  Engine::Json messages = Engine::Json::array();
  for (const auto& row : context.database.Query(std::string("SELECT ") + messageColumns +
                                                    " FROM chat_messages WHERE url = ? AND created_at > ? ORDER BY "
                                                    "created_at, id LIMIT ?",
                                                {url, Number(call, "after", 0), limit})) {
    messages.push_back(MessageJson(row));
  }
  return {{"messages", messages}};
}

/// What is new for the session's user: its channels, and of each the first hundred messages after the channel's
/// cursor ("cursors", by URL), or after "after" for a channel without one.
Engine::Json Poll(Context& context, Call& call) {
  CreateChatTables(context.database);
  Engine::Json channels = Engine::Json::array();
  Engine::Json messages = Engine::Json::array();
  const auto after = Number(call, "after", 0);
  // Only a missing member gives the empty object; an explicit null is not an object and is
  // rejected below.
  const auto cursors = call.body.value("cursors", Engine::Json::object());
  // Checking every value up front lets the loop below convert cursors without meeting a wrong type
  // halfway through.
  if (!cursors.is_object() ||
      !std::ranges::all_of(cursors, [](const Engine::Json& time) { return time.is_number_integer(); })) {
    throw ServiceError(400, "InvalidInputException", "\"cursors\" is to map channels to whole numbers.");
  }
  for (const auto& url : MemberChannels(context.database, *call.uid)) {
    channels.push_back(ChannelJson(context.database, url));
    // Each channel needs its own cursor because each is cut at 100 messages. Say one channel holds
    // times 1 to 150 and another a message at 500: a shared "after" of 500 would lose 101 to 150,
    // while cursors of 100 and 500 fetch them on the next poll. Cursors for channels the user is
    // not in are ignored.
    const auto cursor = cursors.find(url);
    for (const auto& row : context.database.Query(std::string("SELECT ") + messageColumns +
                                                      " FROM chat_messages WHERE url = ? AND created_at > ? ORDER BY "
                                                      "created_at, id LIMIT 100",
                                                  {url, cursor == cursors.end() ? after : cursor->get<int64_t>()})) {
      messages.push_back(MessageJson(row));
    }
  }
  return {{"channels", channels}, {"messages", messages}};
}

/// For the backend's operators: a push to one user, under the admin key of the data folder.
Engine::Json AdminPush(Context& context, Call& call) {
  CreateChatTables(context.database);
  const auto key = Text(call, "adminKey", true);
  // The key is compared before the push's own fields are read, so a caller with a wrong key learns
  // nothing about them.
  if (*key != AdminKey(context.events.parent_path())) throw ServiceError(401, "UnauthorizedException", "Wrong key.");
  PushAdminMessage(context.database, *Text(call, "uid", true), *Text(call, "customType", true),
                   *Text(call, "message", true));
  return Engine::Json::object();
}

} // namespace

void PushAdminMessage(Database& database, const std::string& uid, const std::string& customType,
                      const std::string& text) {
  // Callers outside the chat routes may push before any chat route has run, so the tables are
  // ensured here too. The user need not have connected either, since the channel is created along
  // with the message.
  CreateChatTables(database);
  database.Transaction([&] {
    const auto url = NotificationsChannel(database, uid);
    // Creation times rise strictly within a channel, so that paging by time neither skips nor repeats a message.
    const auto last = database.Single("SELECT MAX(created_at) FROM chat_messages WHERE url = ?", {url});
    // The system clock can stand still between two pushes or be set back, so the last time plus
    // one is the floor. With the last message at 1000, a clock at 1000 or 990 gives 1001, and a
    // clock at 2000 gives 2000.
    const int64_t created = std::max<int64_t>(NowMillis(), last ? std::stoll(*last) + 1 : 0);
    database.Execute("INSERT INTO chat_messages (url, kind, custom_type, sender, text, created_at) VALUES (?, 'admin', "
                     "?, '', ?, ?)",
                     {url, customType, text, created});
  });
}

// Without the lock, two threads on first use could each write a key, and one would return a key
// that the file no longer holds. The file is read on every call, so a replaced key takes effect
// without a restart.
std::string AdminKey(const std::filesystem::path& dataDir) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const auto file = dataDir / "admin.key";
  if (const auto key = Engine::Files::Read(file)) return *key;
  const auto key = RandomHex(16);
  Engine::Files::Replace(file, key, Engine::Files::Access::OwnerOnly);
  return key;
}

// The flag is true for the handlers that dereference `call.uid`; `AdminPush` does not use it and
// relies on the admin key instead. A new handler that reads `call.uid` needs true as well.
std::vector<Route> ChatRoutes() {
  return {
      {"POST", "/chat/connect", true, Connect},    {"POST", "/chat/channels", true, ListChannels},
      {"POST", "/chat/channel", true, GetChannel}, {"POST", "/chat/messages", true, ListMessages},
      {"POST", "/chat/poll", true, Poll},          {"POST", "/chat/admin/push", false, AdminPush},
  };
}

} // namespace Backend
