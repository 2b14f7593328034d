/*
 * Tests how pending notifications are stored as bytes, and how the manager hands its list to the
 * platform and takes it back. The first group encodes and decodes lists in memory and holds the
 * reader to a strict rule: a file is either read completely or yields no list at all. The second
 * group drives a manager through focus changes with a temporary data folder and a clock that moves
 * only when told to, then compares the pending list, the platform's schedule and the file.
 */
#include "engine/core/application.h"
#include "platform/notifications/notification_manager_base.h"
#include "platform/notifications/notifications_file.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using namespace Platform::Notifications;
using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::ElementsAre;

// Gives two digits and a space for each byte, the last one included, so two results can be joined
// directly. The loop variable is unsigned, as a signed char from 0x80 up would be formatted as a
// negative number.
std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const unsigned char byte : bytes)
    hex += Engine::Format("{0:02x} ", byte);
  return hex;
}

TEST(NotificationsFile, WritesTheDocumentedBytes) {
  const Engine::Clock::TimePoint due = Engine::Clock::Now() + 1h;
  const std::vector<PendingNotification> one{{.Notification = {.Id = 5, .Title = "abc", .DeliveryTime = due}}};
  const std::string bytes = NotificationsFile::Encode(one);

  std::string ticks(8, '\0');
  const int64_t local = NotificationsFile::ToLocalTicks(due);
  // Copies the ticks in the byte order of the machine, so the comparison below holds where that
  // order is also the one of the file.
  std::memcpy(ticks.data(), &local, 8);
  EXPECT_EQ(Hex(bytes), "00 01 00 00 00 01 05 00 00 00 03 61 62 63 00 00 00 00 " + Hex(ticks));

  const auto read = NotificationsFile::Decode(bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ(read->front().Notification.Title, "abc");
  EXPECT_EQ(read->front().Notification.Id, 5);
  EXPECT_EQ(read->front().Notification.BadgeNumber, std::nullopt);
  // Ticks come ten million to the second, so a finer clock loses its last digits in the file. Both
  // sides are cut to microseconds to compare what is kept.
  EXPECT_EQ(std::chrono::floor<std::chrono::microseconds>(*read->front().Notification.DeliveryTime),
            std::chrono::floor<std::chrono::microseconds>(due));
}

TEST(NotificationsFile, TicksCountLocalTimeFromTheFirstDay) {
  const Engine::Clock::TimePoint unixEpoch{};
  const auto offset = Engine::Clock::LocalOffset(unixEpoch);
  // The constant is the tick count of the Unix epoch at an offset of zero; the local offset is
  // added at ten million ticks a second. One hour ahead, for example, adds 36,000,000,000.
  EXPECT_EQ(NotificationsFile::ToLocalTicks(unixEpoch),
            621'355'968'000'000'000 + std::chrono::duration_cast<std::chrono::seconds>(offset).count() * 10'000'000);
  EXPECT_EQ(NotificationsFile::FromLocalTicks(NotificationsFile::ToLocalTicks(unixEpoch)), unixEpoch);
}

TEST(NotificationsFile, RoundTripsEveryFieldAndLongTexts) {
  // The values sit at the edges: a body of 300 characters, whose length does not fit in one byte,
  // a letter of more than one byte, and a negative badge number. The second entry has just an id,
  // so its absent fields must come back absent.
  const std::vector<PendingNotification> list{
      {.Notification =
           {.Title = "Proofmeadow!", .Body = std::string(300, 'e'), .Subtitle = "ü", .Group = "g", .BadgeNumber = -3}},
      {.Notification = {.Id = 2}},
  };
  const auto read = NotificationsFile::Decode(NotificationsFile::Encode(list));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->at(0).Notification, list[0].Notification);
  EXPECT_EQ(read->at(1).Notification, list[1].Notification);
}

TEST(NotificationsFile, ACutOrDamagedFileYieldsNoList) {
  const std::vector<PendingNotification> list{
      {.Notification = {.Id = 1, .Title = "eggs", .BadgeNumber = 2}},
      {.Notification = {.Title = "more", .DeliveryTime = Engine::Clock::Now()}}};
  const std::string whole = NotificationsFile::Encode(list);
  // Tries every cut from the empty file to one byte short of the whole, so no field may be
  // accepted when its bytes run out.
  for (size_t length = 0; length < whole.size(); ++length)
    EXPECT_EQ(NotificationsFile::Decode(whole.substr(0, length)), std::nullopt) << length;
  // A single byte left over after the last entry is damage as well.
  EXPECT_EQ(NotificationsFile::Decode(whole + "x"), std::nullopt);

  // Swells the number of entries at the head while the entries themselves stay the same, so the
  // reader must not rely on that number.
  std::string hugeCount = whole;
  hugeCount[1] = '\xff';
  hugeCount[4] = '\x7f';
  EXPECT_EQ(NotificationsFile::Decode(hugeCount), std::nullopt);
  // The "s" suffix keeps the zero bytes; as a plain literal the text would end at its first
  // character and the string would be empty.
  std::string hugeText = "\x00\x01\x00\x00\x00\x00\xff\xff\xff\xff\x0f"s;
  EXPECT_EQ(NotificationsFile::Decode(hugeText), std::nullopt);

  // A delivery time that the clock cannot hold, in either direction, is damage too; one far off that it can is kept.
  const auto withTicks = [&](int64_t ticks) {
    std::string bytes = whole;
    // The last entry has a delivery time and its ticks close the file, so the final eight bytes
    // can be replaced without touching anything else.
    std::memcpy(bytes.data() + bytes.size() - 8, &ticks, 8);
    return NotificationsFile::Decode(bytes);
  };
  // This is 2 to the power of 61 ticks, some 7,300 years after the first day; the next case is one
  // tick after that day.
  EXPECT_EQ(withTicks(int64_t(0x20) << 56), std::nullopt);
  EXPECT_EQ(withTicks(int64_t(1)), std::nullopt);
  const auto later = NotificationsFile::ToLocalTicks(Engine::Clock::TimePoint(std::chrono::years(200)));
  ASSERT_TRUE(withTicks(later));
  EXPECT_EQ(NotificationsFile::ToLocalTicks(*withTicks(later)->at(1).Notification.DeliveryTime), later);

  const Testing::TemporaryFolder folder;
  EXPECT_EQ(NotificationsFile::Read(folder.Path() / "notifications.bin"), std::nullopt) << "missing";
}

struct ManagerBase : testing::Test {
  Testing::TemporaryFolder folder;
  Testing::LogCapture log;

  void SetUp() override {
    Engine::Application::Configure({.dataPath = folder.Path()});
    // Starts from the real time and then stands still, so delivery times computed one after
    // another in a test share the same base until it calls Advance.
    Engine::Clock::UseManual(Engine::Clock::Now());
  }
};

TEST_F(ManagerBase, HandsThePendingListOverOnLeavingAndTakesItBackOnReturning) {
  NotificationManagerBase base(OperatingMode::Queue | OperatingMode::ClearOnForegrounding |
                               OperatingMode::RescheduleAfterClearing);
  // Focus can be lost before the manager is initialized; that must write no file, since an empty
  // list could replace the one left by an earlier run.
  base.HandleFocus(false);
  EXPECT_FALSE(std::filesystem::exists(NotificationManagerBase::FilePath())) << "nothing before it is initialized";

  base.Initialize({{.Id = "channelIDGeneral", .Name = "General"}});
  EXPECT_THROW(base.Initialize({}), Engine::InvalidOperation);
  base.ScheduleNotification({.Title = "soon", .DeliveryTime = Engine::Clock::Now() + 10s});
  base.ScheduleNotification({.Title = "later", .DeliveryTime = Engine::Clock::Now() + 1h});
  EXPECT_TRUE(base.Platform()->Scheduled().empty()) << "queued while in front";

  // Leaving moves both queued entries to the platform and also writes them to the file, where the
  // next run can find them. Entries scheduled without an id get one by now, starting at 1.
  base.HandleFocus(false);
  ASSERT_EQ(base.Platform()->Scheduled().size(), 2u);
  EXPECT_EQ(base.Platform()->Scheduled()[0].Id, 1);
  EXPECT_EQ(NotificationsFile::Read(NotificationManagerBase::FilePath())->size(), 2u);
  EXPECT_EQ(log.Take(Engine::Log::Level::Info).size(), 2u);

  // One minute is past the 10 s of "soon" and well before the hour of "later", so only the second
  // entry is still to come, and it keeps its id 2.
  Engine::Clock::Advance(1min);
  base.HandleFocus(true);
  EXPECT_TRUE(base.Platform()->Scheduled().empty());
  ASSERT_EQ(base.PendingNotifications().size(), 1u) << "what is still to come waits again";
  EXPECT_EQ(base.PendingNotifications()[0].Notification.Title, "later");
  EXPECT_EQ(base.PendingNotifications()[0].Notification.Id, 2);

  // A second manager over the same data folder acts as the next start of the program. It schedules
  // nothing itself, so its one pending entry comes from what the first left behind.
  NotificationManagerBase nextRun(base.Mode);
  nextRun.Initialize({});
  EXPECT_EQ(nextRun.PendingNotifications().size(), 1u) << "a run that was ended in the background";
}

TEST_F(ManagerBase, ADamagedFileOnReturningFallsBackToWhatThisRunHandedOver) {
  NotificationManagerBase base(OperatingMode::Queue | OperatingMode::ClearOnForegrounding |
                               OperatingMode::RescheduleAfterClearing);
  base.Initialize({});
  base.ScheduleNotification({.Title = "later", .DeliveryTime = Engine::Clock::Now() + 1h});
  base.HandleFocus(false);
  // Overwrites the file between leaving and returning. The manager must then use the list it still
  // holds in memory and give one warning.
  folder.Write("notifications.bin", "\x00\x05");
  base.HandleFocus(true);
  EXPECT_EQ(base.PendingNotifications().size(), 1u);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(testing::HasSubstr("damaged")));
}

} // namespace
