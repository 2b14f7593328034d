#pragma once

#include "framework/core/message.h"

#include <optional>
#include <string>

namespace Quillbrook::Core::Chat {

/// A push of the server, as the rest of the game hears it: an admin message of the chat's notification channel,
/// published on the topic that its custom type names, with its text, mostly JSON.
class ChatNotificationMessage : public PubSub::Message {
public:
  ChatNotificationMessage(std::string topic, std::string sender, std::string message)
      : PubSub::Message(std::move(topic), PubSub::Publisher(std::move(sender)), {{"message", std::move(message)}}) {}

  /// The text; none when it is absent or not text.
  std::optional<std::string> Message() const {
    const auto found = UserData().find("message");
    if (found == UserData().end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  }
};

} // namespace Quillbrook::Core::Chat
