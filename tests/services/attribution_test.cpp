/*
 * Checks how stored first-session and revenue state becomes a conversion value, and which
 * configurations are refused. The fixture sets a manual clock and initialises the persistence
 * manager, which keeps its values in the engine's preferences. Tests then move the clock or
 * rewrite those values and ask a provider, which reads them through the shared manager. The order
 * matters: the clock has to be set before the first initialisation, because the session start is
 * taken from it. Errors the providers log are compared as exactly as the values they return.
 */
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "services/attribution/conversion_value.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using namespace Quillbrook::Util::AdsIOS::SkAdNetwork;
using testing::ElementsAre;

// The first flag marks a limit as ignored and the second as inclusive, so this one admits the
// value itself: Inclusive(100) as a minimum takes in 100 cents.
constexpr RevenueLimit Inclusive(int32_t value) {
  return {value, false, true};
}
constexpr RevenueLimit Exclusive(int32_t value) {
  return {value, false, false};
}
// An ignored limit has no bound, so its 0 carries no meaning. As a maximum it leaves the bucket
// open upwards.
constexpr RevenueLimit Open{0, true, false};

class AttributionTest : public testing::Test {
protected:
  AttributionTest() {
    Engine::Application::Configure({"Larkhaven", "larkhaven", "1.4.0", data.Path()});
    Engine::Clock::UseManual(start);
    persistence->Initialize();
  }
  // The body runs before the members are destroyed, so the preferences are closed while their
  // temporary folder still exists.
  ~AttributionTest() override { Engine::Preferences::Close(); }

  const Engine::Clock::TimePoint start =
      std::chrono::sys_days(std::chrono::year(2026) / 12 / 1) + std::chrono::hours(9);
  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  std::shared_ptr<SKAdNetworkPersistenceManager> persistence = std::make_shared<SKAdNetworkPersistenceManager>();
};

TEST_F(AttributionTest, AFreshInstallStartsItsStateAndKeepsWhatIsWrittenLater) {
  EXPECT_EQ(Engine::Preferences::GetString("FirstSessionStartStr"), DateTimeText(start));
  // The fallback of 7 differs from the expected 0, so the check passes only if initialising really
  // wrote the key.
  EXPECT_EQ(Engine::Preferences::GetInt("TotalRevenueInCents", 7), 0);
  EXPECT_EQ(Engine::Preferences::GetInt("LastConversionValueSent"), -1);
  EXPECT_EQ(persistence->FirstSessionStartTime(), start);
  RetentionRevenueConversionValueProvider provider(persistence, nullptr);
  EXPECT_TRUE(provider.ShouldSendConversionEvent());

  persistence->SetTotalRevenueInCents(1250);
  Engine::Clock::Advance(std::chrono::hours(3));
  // A second initialisation three hours later stands for a later launch. It must fill in only what
  // is absent, or the revenue and the session start would be reset.
  persistence->Initialize();
  EXPECT_EQ(persistence->TotalRevenueInCents(), 1250);
  EXPECT_EQ(persistence->FirstSessionStartTime(), start) << "existing values are kept";
  std::vector<int> sent;
  provider.SentConversionEvent.Add([&](int value) { sent.push_back(value); });
  // Reporting a sent value does three things: it notifies the subscribers, stores the value as the
  // last one sent, and notes the current clock time, by now three hours after the start.
  provider.DidSendConversionEvent(24);
  EXPECT_THAT(sent, ElementsAre(24));
  EXPECT_EQ(persistence->LastConversionValueSent(), 24);
  EXPECT_EQ(provider.LastSentConversionEventTime(), start + std::chrono::hours(3));
}

TEST_F(AttributionTest, RetentionAndRevenueGiveTheValuesOfTheTable) {
  struct Case {
    int hours;
    int32_t revenue;
    int lastSent;
    int value;
  };
  RetentionRevenueConversionValueProvider provider(persistence, nullptr);
  // The first 24 values count two-hour steps of retention without revenue: hour 5 gives 5 / 2 = 2,
  // and hour 100 stays at 23. With revenue, twelve-hour steps follow from 24: hour 30 gives 24 + 2
  // = 26. In the last row, 60 hours is past the 48 tracked, so the last sent value 19 is repeated.
  for (const auto& [hours, revenue, lastSent, value] : std::vector<Case>{{0, 0, -1, 0},
                                                                         {5, 0, -1, 2},
                                                                         {47, 0, -1, 23},
                                                                         {100, 0, -1, 23},
                                                                         {30, 500, -1, 26},
                                                                         {1, 1, -1, 24},
                                                                         {47, 99, -1, 27},
                                                                         {60, 500, 19, 19}}) {
    Engine::Clock::UseManual(start + std::chrono::hours(hours));
    persistence->SetTotalRevenueInCents(revenue);
    Engine::Preferences::SetInt("LastConversionValueSent", lastSent);
    EXPECT_EQ(provider.CurrentConversionValue(), value) << hours << " hours, " << revenue << " cents";
  }
  // A first session in the future counts as now.
  persistence->SetFirstSessionStartTime(Engine::Clock::Now() + std::chrono::hours(2));
  // The last row left 500 cents behind, which would lift the value out of the retention range.
  // With none, 0 can only mean hour 0.
  persistence->SetTotalRevenueInCents(0);
  EXPECT_EQ(provider.CurrentConversionValue(), 0);
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre(testing::StartsWith("Player's first session start time is in the future: ")));
}

TEST_F(AttributionTest, RevenueAloneGivesItsBucketAndAsksOnlyOncePerRevenue) {
  auto config = std::make_shared<RevenueConversionValueConfig>();
  // The two buckets meet at 100 without sharing it: 99 cents falls in bucket 0, 100 cents in
  // bucket 1.
  config->RevenueBuckets = {{Inclusive(0), Exclusive(100)}, {Inclusive(100), Open}};
  RevenueConversionValueProvider provider(persistence, config);
  persistence->SetTotalRevenueInCents(99);
  EXPECT_EQ(provider.CurrentConversionValue(), 0);
  persistence->SetTotalRevenueInCents(100);
  EXPECT_EQ(provider.CurrentConversionValue(), 1);
  // Asking is what uses up the answer: the second call is refused although nothing was reported as
  // sent in between.
  EXPECT_TRUE(provider.ShouldSendConversionEvent());
  EXPECT_FALSE(provider.ShouldSendConversionEvent()) << "the same revenue again";
  // No bucket reaches below 0, so the value falls back to 0. That equals the first bucket's value,
  // and only the logged error tells the two apart.
  persistence->SetTotalRevenueInCents(-5);
  EXPECT_EQ(provider.CurrentConversionValue(), 0);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Unable to match conversion bucket for revenue -5."));
}

TEST_F(AttributionTest, ConfigurationsThatCannotWorkAreRefusedWithTheirReason) {
  struct Case {
    RetentionRevenueConversionValueConfig config;
    std::string message;
  };
  const auto with = [](float total, float retention, float revenue, std::vector<RevenueBucket> buckets) {
    RetentionRevenueConversionValueConfig config;
    config.TotalHoursToTrack = total;
    config.RetentionWindowHours = retention;
    config.RevenueWindowHours = revenue;
    config.RevenueBuckets = std::move(buckets);
    return config;
  };
  // The first case counts 48 / 1 retention values plus 48 / 1 revenue windows times 2 buckets, 48
  // + 96 = 144. The others stay within the limit of 64, so that another rule is the one to refuse
  // them; windows of 2 and 12 hours with two buckets need only 24 + 4 * 2 = 32.
  const std::vector<Case> cases = {
      {with(48, 1, 1, {{Inclusive(0), Exclusive(100)}, {Inclusive(100), Open}}),
       "Configured to use 144 buckets which exceeds max of 64"},
      {with(48, 0, 12, {}), "Configured window hours must be greater than 0"},
      {with(48, 2, 12, {{Inclusive(0), Inclusive(100)}, {Inclusive(100), Open}}),
       "Invalid revenue buckets 0-1: Both first max and second min are inclusive"},
      {with(48, 2, 12, {{Inclusive(0), Exclusive(100)}, {Inclusive(50), Open}}),
       "Invalid revenue buckets 0-1: First max is greater than second min"},
      {with(48, 2, 12, {{Inclusive(1), Open}}), "First revenue bucket must have inclusive min of 0"},
      {with(48, 2, 12, {{Inclusive(0), Exclusive(10)}}), "Last revenue bucket must have an ignored max"},
      {with(48, 2, 12, {{Inclusive(0), Exclusive(0)}, {Inclusive(10), Open}}),
       "Revenue bucket at index 0 is invalid: Min is greater than max"},
      {with(48, 2, 12, {{Inclusive(0), Exclusive(10)}, {Open, Open}}),
       "Revenue bucket at index 1 is invalid: Both min and max are ignored"},
  };
  for (const auto& [config, message] : cases) {
    try {
      RetentionRevenueConversionValueProvider(persistence,
                                              std::make_shared<RetentionRevenueConversionValueConfig>(config));
      // Reached only when the constructor accepts the configuration. It records a failure without
      // throwing, so the remaining cases still run.
      ADD_FAILURE() << message;
    } catch (const Engine::Error& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // An empty list passes for the retention provider, and gaps between buckets are allowed.
  EXPECT_NO_THROW(with(48, 2, 12, {}).Validate());
  // Revenue from 10 to 19 cents belongs to no bucket here, and validation accepts that.
  EXPECT_NO_THROW(with(48, 2, 12, {{Inclusive(0), Exclusive(10)}, {Inclusive(20), Open}}).Validate());
  RevenueConversionValueConfig none;
  // Clearing makes the list empty whatever the default holds. Without retention values to fall
  // back on, this configuration needs at least one bucket.
  none.RevenueBuckets.clear();
  EXPECT_THROW(none.Validate(), Engine::Error);
}

} // namespace
