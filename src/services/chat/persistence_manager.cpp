/*
 * Turns chat channels and messages into flat records and keeps them in two database tables per
 * owner. Records are built from the service's objects, keyed by channel URL or message id, and
 * written by upsert, so storing the same one again replaces its row. Messages refer to their
 * channel by URL alone, which is how listing and deletion find them.
 */
#include "services/chat/persistence_manager.h"

#include "engine/core/errors.h"

namespace Quillbrook::Core::Chat::Internal {

// A channel without a last message gets timestamp 0.
PersistedChannel::PersistedChannel(const Platform::Chat::GroupChannel& channel)
    : Url(channel.url), Name(channel.name), CustomType(channel.customType), IsEphemeral(channel.isEphemeral),
      LastMessageTimestamp(channel.lastMessage ? channel.lastMessage->createdAt : 0) {
  Key = Url;
}

// Copies only the fields that differ and returns whether there were any, so a caller can skip a
// needless write. Key is not touched; UpsertChannel sets it again from Url.
bool PersistedChannel::Update(const PersistedChannel& other) {
  bool changed = false;
  const auto take = [&changed](auto& mine, const auto& theirs) {
    if (mine != theirs) {
      mine = theirs;
      changed = true;
    }
  };
  take(Url, other.Url);
  take(Name, other.Name);
  take(CustomType, other.CustomType);
  take(IsEphemeral, other.IsEphemeral);
  take(LastMessageTimestamp, other.LastMessageTimestamp);
  return changed;
}

PersistedMessage::PersistedMessage(const Platform::Chat::BaseMessage& message)
    : MessageId(std::to_string(message.messageId)), CustomType(message.customType), ChannelUrl(message.channelUrl),
      SenderId(message.senderId), CreatedAt(message.createdAt) {
  // A file message leaves Text as it was by default; an unknown kind throws, so no half-filled
  // record gets out.
  switch (message.kind) {
  case Platform::Chat::MessageKind::User: Text = message.text; break;
  case Platform::Chat::MessageKind::Admin:
    Text = message.text;
    IsAdmin = true;
    break;
  case Platform::Chat::MessageKind::File: break;
  default: throw Engine::Error("Impossible message type");
  }
  Key = MessageId;
}

PersistenceManager::PersistenceManager(const std::string& owner)
    : _db(std::make_shared<DB::DataBase>("Chat.db")), _channels(_db->OpenTable<PersistedChannel>("channels-" + owner)),
      _messages(_db->OpenTable<PersistedMessage>("messages-" + owner)) {
  // Both message listings sort by CreatedAt.
  _messages.EnsureIndex("CreatedAt");
}

bool PersistenceManager::HasChannel(const PersistedChannel& channel) const {
  return _channels.Exists(channel.Url);
}

std::optional<PersistedChannel> PersistenceManager::GetChannel(const std::string& url) const {
  return _channels.Get(url);
}

// Takes a copy so that the key can be set from Url, the value that lookups and deletion use.
void PersistenceManager::UpsertChannel(PersistedChannel channel) {
  channel.Key = channel.Url;
  _channels.Upsert(channel);
}

std::vector<PersistedChannel> PersistenceManager::ListChannels() const {
  std::vector<PersistedChannel> channels;
  for (const auto& channel : _channels.List())
    channels.push_back(channel);
  return channels;
}

// ListMessages returns a finished vector, so deleting rows inside the loop does not disturb the
// iteration.
void PersistenceManager::DeleteChannel(const PersistedChannel& channel) {
  _channels.Delete(channel.Url);
  for (const auto& message : ListMessages(channel.Url, -1, -1))
    _messages.Delete(message.MessageId);
}

// Both bounds are inclusive: 100 to 200 returns messages created at 100 and at 200. Only -1 drops
// a bound, so 0 is a real one.
std::vector<PersistedMessage> PersistenceManager::ListMessages(const std::string& channelUrl, int64_t start,
                                                               int64_t end) const {
  std::vector<DB::Query> conditions = {DB::Query::EQ("ChannelUrl", channelUrl)};
  if (start != -1) conditions.push_back(DB::Query::GTE("CreatedAt", start));
  if (end != -1) conditions.push_back(DB::Query::LTE("CreatedAt", end));
  return _messages.RunQuery(DB::Query::And(std::move(conditions)).OrderBy("CreatedAt"), 999999999);
}

// Sorting comes before the limit: with five messages and a limit of 2, the two latest come back.
std::vector<PersistedMessage> PersistenceManager::ListRecentMessages(const std::string& channelUrl, int limit) const {
  return _messages.RunQuery(DB::Query::EQ("ChannelUrl", channelUrl).OrderBy("CreatedAt", true), limit);
}

bool PersistenceManager::HasMessage(const PersistedMessage& message) const {
  return _messages.Exists(message.MessageId);
}

std::optional<PersistedMessage> PersistenceManager::GetMessage(const std::string& messageId) const {
  return _messages.Get(messageId);
}

void PersistenceManager::UpsertMessage(PersistedMessage message) {
  message.Key = message.MessageId;
  _messages.Upsert(message);
}

// Empties the tables of this owner only.
void PersistenceManager::Clear() {
  _channels.DeleteAll();
  _messages.DeleteAll();
}

} // namespace Quillbrook::Core::Chat::Internal
