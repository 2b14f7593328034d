#pragma once

#include "framework/core/data_base.h"
#include "services/chat/chat_records.h"

#include <memory>
#include <optional>
#include <vector>

namespace Quillbrook::Core::Chat::Internal {

/// The channels and messages of one user in "Chat.db": tables "channels-" and "messages-" followed by the user id.
class PersistenceManager {
public:
  explicit PersistenceManager(const std::string& owner);

  bool HasChannel(const PersistedChannel& channel) const;
  std::optional<PersistedChannel> GetChannel(const std::string& url) const;
  void UpsertChannel(PersistedChannel channel);
  std::vector<PersistedChannel> ListChannels() const;
  /// The channel's row, then every message of it.
  void DeleteChannel(const PersistedChannel& channel);

  /// Oldest first; -1 leaves an end open.
  std::vector<PersistedMessage> ListMessages(const std::string& channelUrl, int64_t start, int64_t end) const;
  /// Newest first.
  std::vector<PersistedMessage> ListRecentMessages(const std::string& channelUrl, int limit) const;
  bool HasMessage(const PersistedMessage& message) const;
  std::optional<PersistedMessage> GetMessage(const std::string& messageId) const;
  void UpsertMessage(PersistedMessage message);

  void Clear();

private:
  std::shared_ptr<DB::DataBase> _db;
  DB::DataTable<PersistedChannel> _channels;
  DB::DataTable<PersistedMessage> _messages;
};

} // namespace Quillbrook::Core::Chat::Internal
