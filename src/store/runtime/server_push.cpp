/*
 * Turns the text of a chat notification into a JSON object, reading a missing text as an empty one
 * and logging at most 200 characters of what it refuses.
 */
#include "store/runtime/server_push.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"

namespace Quillbrook::Core::Quaywright {

std::optional<JsonData> ReadServerPush(const Chat::ChatNotificationMessage& push) {
  const std::string text = push.MessageText().value_or("");
  try {
    JsonData body(text);
    if (body.IsObject()) return body;
  } catch (const Engine::FormatError&) {
  }
  Engine::Log::Warning("A server push that is not a JSON object was ignored: {0}", text.substr(0, 200));
  return std::nullopt;
}

} // namespace Quillbrook::Core::Quaywright
