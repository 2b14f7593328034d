/*
 * Stores the pending notifications in a compact binary file and reads them back. `Encode` writes a
 * version byte, a count and then the records through `Writer`; `Decode` takes them apart in the
 * same order through `Reader`. The two must change together, since nothing in the file marks where
 * a field begins. Reading is all or nothing: one impossible value discards the whole list.
 * Delivery times are kept as local wall-clock time in ticks of 100 nanoseconds.
 */
#include "platform/notifications/notifications_file.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

#include <bit>
#include <cstring>

namespace Platform::Notifications::NotificationsFile {

namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

/// From 0001-01-01 to 1970-01-01.
constexpr Ticks unixEpoch{621'355'968'000'000'000};

/// The farthest a stored delivery time may lie from 1970 and still be held by the clock, a day short of its range so
/// that adding the local offset cannot overflow either.
constexpr Ticks farthestTime = std::chrono::duration_cast<Ticks>(Engine::Clock::Duration::max()) - std::chrono::days(1);

/// No text of a notification is longer; a larger length is damage.
constexpr uint64_t longestText = 1 << 20;

static_assert(std::endian::native == std::endian::little, "the file is written as the machine holds its numbers");

class Writer {
public:
  // The type decides how many bytes are written, so callers name it: a bare `Put(0)` would write
  // an int's width instead of one byte.
  template <class Number>
  void Put(Number value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
  }

  void Flag(bool value) { Put<uint8_t>(value ? 1 : 0); }

  void Text(std::string_view text) {
    uint64_t length = text.size();
    // The length goes first, seven bits a byte with the lowest first, and the high bit says that
    // more follow: 300 becomes 0xAC 0x02. The loop runs at least once, so an empty text still
    // writes its one zero byte.
    do {
      const auto low = static_cast<uint8_t>(length & 0x7f);
      length >>= 7;
      Put<uint8_t>(length ? low | 0x80 : low);
    } while (length);
    bytes.append(text);
  }

  std::string bytes;
};

/// Every read is bounded; the first one that would pass the end, or meet an impossible value, fails the reader.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes(bytes) {}

  template <class Number>
  std::optional<Number> Get() {
    Number value{};
    if (bytes.size() < sizeof value) return std::nullopt;
    // Copied rather than cast, because a number can start at any offset, whatever alignment its
    // type wants.
    std::memcpy(&value, bytes.data(), sizeof value);
    bytes.remove_prefix(sizeof value);
    return value;
  }

  std::optional<bool> Flag() {
    const auto value = Get<uint8_t>();
    // `Writer` puts only 0 or 1, so another value means the reader is out of step or the file is
    // damaged.
    if (!value || *value > 1) return std::nullopt;
    return *value == 1;
  }

  std::optional<std::string> Text() {
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
      const auto part = Get<uint8_t>();
      // A length may take five bytes, at shifts 0 to 28. A sixth is refused, which also keeps the
      // shift well within 64 bits.
      if (!part || shift > 28) return std::nullopt;
      length |= static_cast<uint64_t>(*part & 0x7f) << shift;
      if (!(*part & 0x80)) break;
    }
    // Checked before the cut, since `substr` would quietly return less and `remove_prefix` past
    // the end is undefined.
    if (length > longestText || length > bytes.size()) return std::nullopt;
    std::string text(bytes.substr(0, length));
    bytes.remove_prefix(length);
    return text;
  }

  bool AtEnd() const { return bytes.empty(); }
  size_t Left() const { return bytes.size(); }

private:
  std::string_view bytes;
};

// Reads the fields in the order in which `Encode` writes them. An optional number is there only
// when its flag is 1.
std::optional<Notification> ReadNotification(Reader& reader) {
  Notification notification;
  const auto hasId = reader.Flag();
  if (!hasId) return std::nullopt;
  if (*hasId) {
    notification.Id = reader.Get<int32_t>();
    if (!notification.Id) return std::nullopt;
  }
  for (std::string* text : {&notification.Title, &notification.Body, &notification.Subtitle, &notification.Group}) {
    auto read = reader.Text();
    if (!read) return std::nullopt;
    *text = std::move(*read);
  }
  const auto hasBadge = reader.Flag();
  if (!hasBadge) return std::nullopt;
  if (*hasBadge) {
    notification.BadgeNumber = reader.Get<int32_t>();
    if (!notification.BadgeNumber) return std::nullopt;
  }
  const auto ticks = reader.Get<int64_t>();
  // Negative values go first, as taking the epoch from a very low one in the next check would
  // overflow. Zero stands for no delivery time and skips the range check.
  if (!ticks || *ticks < 0) return std::nullopt;
  if (*ticks != 0 && std::chrono::abs(Ticks(*ticks) - unixEpoch) > farthestTime) return std::nullopt;
  if (*ticks != 0) notification.DeliveryTime = FromLocalTicks(*ticks);
  return notification;
}

} // namespace

// With an offset of one hour, 1970-01-01 00:00 UTC is 01:00 local time, and the result is the
// epoch plus 36,000,000,000 ticks. Anything finer than a tick is cut off.
int64_t ToLocalTicks(Engine::Clock::TimePoint time) {
  const auto local = time + Engine::Clock::LocalOffset(time);
  return (std::chrono::duration_cast<Ticks>(local.time_since_epoch()) + unixEpoch).count();
}

Engine::Clock::TimePoint FromLocalTicks(int64_t ticks) {
  // The epoch is taken off while the value is still in ticks, so only the distance from 1970 has
  // to fit the clock's duration.
  const Engine::Clock::TimePoint local(std::chrono::duration_cast<Engine::Clock::Duration>(Ticks(ticks) - unixEpoch));
  // The offset of the moment meant, found from a first guess at it.
  const auto guess = local - Engine::Clock::LocalOffset(local);
  // The second lookup matters near a change of offset. If it goes from +1 to +2 hours at 01:00
  // UTC, local 01:30 first gets +2 and the guess 23:30 the day before; there the offset is +1,
  // which gives the right 00:30 UTC.
  return local - Engine::Clock::LocalOffset(guess);
}

std::string Encode(const std::vector<PendingNotification>& notifications) {
  Writer writer;
  writer.Put<uint8_t>(0);
  writer.Put<int32_t>(static_cast<int32_t>(notifications.size()));
  for (const PendingNotification& pending : notifications) {
    const Notification& notification = pending.Notification;
    writer.Flag(notification.Id.has_value());
    if (notification.Id) writer.Put<int32_t>(*notification.Id);
    for (const std::string* text :
         {&notification.Title, &notification.Body, &notification.Subtitle, &notification.Group})
      writer.Text(*text);
    writer.Flag(notification.BadgeNumber.has_value());
    if (notification.BadgeNumber) writer.Put<int32_t>(*notification.BadgeNumber);
    // Zero means no delivery time, as `ReadNotification` expects.
    writer.Put<int64_t>(notification.DeliveryTime ? ToLocalTicks(*notification.DeliveryTime) : 0);
  }
  return writer.bytes;
}

std::optional<std::vector<PendingNotification>> Decode(std::string_view bytes) {
  Reader reader(bytes);
  // The version is not checked: there has only been one.
  const auto version = reader.Get<uint8_t>();
  const auto count = reader.Get<int32_t>();
  if (!version || !count || *count < 0) return std::nullopt;
  // Grows with the records instead of being sized from the count, so a damaged count cannot ask
  // for a huge block of memory.
  std::vector<PendingNotification> notifications;
  // The smallest record is two flags, four empty texts of one byte each and eight bytes of time: 2
  // + 4 + 8 = 14.
  for (int32_t index = 0; index < *count; ++index) {
    // Each record takes at least 14 bytes, so a count larger than the rest allows is damage, found before reading on.
    if (reader.Left() < 14) return std::nullopt;
    auto notification = ReadNotification(reader);
    if (!notification) return std::nullopt;
    // `Reschedule` is not in the file, so it takes its default, true.
    notifications.push_back({.Notification = std::move(*notification)});
  }
  // Bytes left over mean that the count or a length was wrong, even if each record could be read.
  if (!reader.AtEnd()) return std::nullopt;
  return notifications;
}

// Errors are not caught here, unlike in `Read`; `HandleFocus` logs the `IoError`.
void Write(const std::filesystem::path& path, const std::vector<PendingNotification>& notifications) {
  Engine::Files::Replace(path, Encode(notifications));
}

std::optional<std::vector<PendingNotification>> Read(const std::filesystem::path& path) {
  std::optional<std::string> bytes;
  try {
    bytes = Engine::Files::Read(path);
  } catch (const Engine::IoError& error) {
    Engine::Log::Warning("The saved notifications could not be read: {0}", std::string(error.what()));
    return std::nullopt;
  }
  // A missing file gives no list and no warning, as on a first run. A file holding no
  // notifications gives an empty list instead, and `HandleFocus` treats the two differently.
  if (!bytes) return std::nullopt;
  auto notifications = Decode(*bytes);
  if (!notifications) Engine::Log::Warning("The saved notifications in {0} are damaged and were left out.", path);
  return notifications;
}

} // namespace Platform::Notifications::NotificationsFile
