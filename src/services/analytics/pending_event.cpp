/*
 * Turns a pending event into the text of its database row and back, and answers the questions the
 * worker asks of it: how many events it holds, how old it is, and what to call it in a log line.
 * The age and the name come from the first event of the payload alone, so the order of the events
 * in a batch matters.
 */
#include "services/analytics/pending_event.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "sdk/runtime/transform/members.h"

namespace Quillbrook::Reporting::Logging {

namespace {

using Orvel::Logging::Model::Event;

// The first member that is set decides. A custom event adds its own name, as in
// "CustomEvent(win)", and leaves the brackets empty when it has none.
std::string KindOf(const Event& event) {
  if (event.User) return "User";
  if (event.CustomEvent) return "CustomEvent(" + event.CustomEvent->Name.value_or("") + ")";
  if (event.PlayerIdentifier) return "PlayerIdentifier";
  if (event.SessionEnd) return "SessionEnd";
  if (event.SessionStart) return "SessionStart";
  if (event.CrossAppLinkApproval) return "CrossAppLinkApproval";
  if (event.CrossAppLinkRequest) return "CrossAppLinkRequest";
  if (event.SkAdNetwork) return "SkAdNetwork";
  return "<unknown!>";
}

} // namespace

int32_t PendingEvent::NumEvents() const {
  return Payload ? int32_t(Payload->Events.size()) : 0;
}

int32_t PendingEvent::Timestamp() const {
  // A 0 makes the row sort before dated ones and look as old as the Unix epoch to the worker's age
  // test.
  if (NumEvents() == 0 || !Payload->Events.front()) return 0;
  const Event& first = *Payload->Events.front();
  if (first.CustomEvent) return first.CustomEvent->ClientEpoch.value_or(0);
  if (first.SessionStart) return first.SessionStart->ClientEpoch.value_or(0);
  if (first.SessionEnd) return first.SessionEnd->ClientEpoch.value_or(0);
  if (first.User) return first.User->ClientEpoch.value_or(0);
  if (first.PlayerIdentifier) return first.PlayerIdentifier->ClientEpoch.value_or(0);
  Engine::Log::Error("unhandled type of Data Logging Event?");
  return 0;
}

std::string PendingEvent::Serialize() const {
  Engine::Json json{{"EventID", EventID}, {"UserID", UserID}};
  // A missing payload is written as null rather than left out, because `Deserialize` insists on
  // finding all three members.
  json["Payload"] = Payload ? Orvel::Runtime::WriteMembers(*Payload) : Engine::Json();
  return Engine::WriteJson(json);
}

PendingEvent PendingEvent::Deserialize(std::string_view text) {
  const Engine::Json json = Engine::ParseJson(text);
  // Returns a copy of the member, and throws when the text is no object or lacks the name.
  const auto member = [&](const char* name) {
    const auto found = json.is_object() ? json.find(name) : json.end();
    if (found == json.end()) throw Engine::FormatError(Engine::Format("A pending event has no \"{0}\".", name));
    return *found;
  };
  PendingEvent event;
  try {
    event.EventID = member("EventID").get<std::string>();
    event.UserID = member("UserID").get<std::string>();
  } catch (const Engine::Json::exception& error) {
    // A member of the wrong type becomes the same error type as a missing one.
    throw Engine::FormatError(Engine::Format("A pending event cannot be read: {0}", std::string(error.what())));
  }
  if (const Engine::Json payload = member("Payload"); !payload.is_null()) {
    Orvel::Runtime::JsonUnmarshallerContext context(Engine::WriteJson(payload), false, nullptr, false);
    context.Read();
    // The payload is created before it is filled, so an empty one reads back as present, unlike
    // null.
    Orvel::Runtime::ReadMembers(context, event.Payload.emplace());
  }
  return event;
}

std::string PendingEvent::ToString() const {
  std::string kind = "<none>";
  if (NumEvents() > 0) {
    // With three events, the first a session start, and the id "a_7", the result is
    // "SessionStart+2-a_7".
    kind = Payload->Events.front() ? KindOf(*Payload->Events.front()) : "<unknown!>";
    if (NumEvents() > 1) kind += Engine::Format("+{0}", NumEvents() - 1);
  }
  return kind + "-" + EventID;
}

} // namespace Quillbrook::Reporting::Logging
