#pragma once

#include "framework/core/message.h"

#include <optional>
#include <string>

namespace Quillbrook::Core::Chat {

/// A server push as the rest of the game sees it: the topic is the admin message's custom type, the publisher
/// "admin", and the user data's "message" its text, mostly JSON.
class ChatNotificationMessage : public PubSub::Message {
public:
  ChatNotificationMessage(const std::string& topic, const std::string& sender, const std::string& message);
  /// The text, or none when absent or not a text.
  std::optional<std::string> MessageText() const;
};

} // namespace Quillbrook::Core::Chat
