#pragma once

#include "platform/notifications/notification.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// "notifications.bin": the pending notifications, kept while the system holds them. Little-endian: a version byte (0),
/// an int32 count, then per notification an optional int32 id, title, body, subtitle and group as texts of a
/// variable-length byte count and UTF-8, an optional int32 badge number, and the delivery time as an int64 count of
/// 100-nanosecond intervals of local time since 0001-01-01 (0 for none). An optional value is a byte 0 or 1 and the
/// value when it is 1.
namespace Platform::Notifications::NotificationsFile {

std::string Encode(const std::vector<PendingNotification>& notifications);

/// The notifications, or nothing when the bytes are cut short, run on, or hold impossible values.
std::optional<std::vector<PendingNotification>> Decode(std::string_view bytes);

/// Replaces the file.
void Write(const std::filesystem::path& path, const std::vector<PendingNotification>& notifications);

/// Nothing when the file is missing or unreadable.
std::optional<std::vector<PendingNotification>> Read(const std::filesystem::path& path);

/// The local wall time of an instant as stored, and back.
int64_t ToLocalTicks(Engine::Clock::TimePoint time);
Engine::Clock::TimePoint FromLocalTicks(int64_t ticks);

} // namespace Platform::Notifications::NotificationsFile
