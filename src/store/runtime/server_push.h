#pragma once

#include "services/chat/chat_notification_message.h"
#include "store/runtime/json_data.h"

#include <optional>

namespace Quillbrook::Core::Quaywright {

/// The body of a server push, or nothing, with a warning, when it is not a JSON object. A channel hands a message to
/// its listeners again until they take it, so one malformed push must not stop the pushes behind it.
std::optional<JsonData> ReadServerPush(const Chat::ChatNotificationMessage& push);

} // namespace Quillbrook::Core::Quaywright
