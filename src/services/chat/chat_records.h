#pragma once

#include "framework/core/model.h"
#include "platform/chat/chat_client.h"

#include <cstdint>
#include <string>

namespace Quillbrook::Core::Chat::Internal {

/// A channel as it is kept between runs.
struct PersistedChannel : DB::Model {
  static void Describe(DB::Fields<PersistedChannel>& fields) {
    fields.Field("Url", &PersistedChannel::Url)
        .Field("Name", &PersistedChannel::Name)
        .Field("CustomType", &PersistedChannel::CustomType)
        .Field("IsEphemeral", &PersistedChannel::IsEphemeral)
        .Field("LastMessageTimestamp", &PersistedChannel::LastMessageTimestamp);
  }

  PersistedChannel() = default;
  explicit PersistedChannel(const Platform::Chat::GroupChannel& channel);

  /// Takes the other's values where they differ; whether any did.
  bool Update(const PersistedChannel& other);

  std::string Url;
  std::string Name;
  std::string CustomType;
  bool IsEphemeral = false;
  int64_t LastMessageTimestamp = 0;
};

/// A message as it is kept between runs. Throws `Engine::Error` "Impossible message type" for a kind of message
/// that is neither a user's, an admin's nor a file.
struct PersistedMessage : DB::Model {
  static void Describe(DB::Fields<PersistedMessage>& fields) {
    fields.Field("MessageId", &PersistedMessage::MessageId)
        .Field("IsAdmin", &PersistedMessage::IsAdmin)
        .Field("CustomType", &PersistedMessage::CustomType)
        .Field("ChannelUrl", &PersistedMessage::ChannelUrl)
        .Field("SenderId", &PersistedMessage::SenderId)
        .Field("Text", &PersistedMessage::Text)
        .Field("CreatedAt", &PersistedMessage::CreatedAt);
  }

  PersistedMessage() = default;
  explicit PersistedMessage(const Platform::Chat::BaseMessage& message);

  std::string MessageId;
  bool IsAdmin = false;
  std::string CustomType;
  std::string ChannelUrl;
  std::string SenderId;
  std::string Text;
  int64_t CreatedAt = 0;
};

} // namespace Quillbrook::Core::Chat::Internal
