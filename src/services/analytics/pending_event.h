#pragma once

#include "sdk/clients/logging/logging_model.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Quillbrook::Reporting::Logging {

/// One analytics event, or a batch of them, waiting on the device: itself the request that sends it.
class PendingEvent : public Orvel::Logging::Model::LogEventsRequest {
public:
  PendingEvent() = default;
  PendingEvent(const PendingEvent&) = default;
  /// A request's events and state are its own, so only the record's fields are assigned.
  PendingEvent& operator=(const PendingEvent& other) {
    Payload = other.Payload;
    EventID = other.EventID;
    UserID = other.UserID;
    return *this;
  }
  PendingEvent& operator=(PendingEvent&& other) noexcept {
    Payload = std::move(other.Payload);
    EventID = std::move(other.EventID);
    UserID = std::move(other.UserID);
    return *this;
  }

  /// The key of its row; a batch keeps that of its oldest event.
  std::string EventID;
  /// The account the events belong to, permanent or temporary. It stays on the device.
  std::string UserID;

  int32_t NumEvents() const;

  /// The time of the first event, in Unix seconds; 0 when there is none, or when it is of a kind without one
  /// (logged as an error).
  int32_t Timestamp() const;

  /// The row's text: the id, the account and the payload in the backend's own form, so that a row written by one
  /// build reads in the next.
  std::string Serialize() const;
  /// Throws `Engine::FormatError` for text that is no pending event.
  static PendingEvent Deserialize(std::string_view text);

  /// The kind of the first event, "+N" for N more, "-" and the id, for log lines.
  std::string ToString() const;
};

} // namespace Quillbrook::Reporting::Logging
