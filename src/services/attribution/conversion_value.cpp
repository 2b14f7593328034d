/*
 * Works out a small whole number that sums up how long a player has stayed and how much they have
 * spent, and decides when it has risen enough to be sent again. The configurations check their
 * revenue buckets when a provider is built; the provider then reads revenue and times from its
 * persistence object and maps them to a value. After sending, the caller reports back through
 * `DidSendConversionEvent`, which stores the value that later checks compare against. The
 * preferences-backed store at the end needs `Initialize` first, to seed its keys.
 */
#include "services/attribution/conversion_value.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace Quillbrook::Util::AdsIOS::SkAdNetwork {

namespace {

// These keys name state kept between runs. Under a changed key, `Initialize` would find nothing
// and seed that entry as for a new player.
constexpr const char* firstSessionKey = "FirstSessionStartStr";
constexpr const char* revenueKey = "TotalRevenueInCents";
constexpr const char* lastValueKey = "LastConversionValueSent";
constexpr const char* lastTimeKey = "LastConversionValueSentTime";

/// Why a bucket cannot be used, or nothing.
std::optional<std::string> BucketProblem(const RevenueBucket& bucket) {
  // The value of an ignored end is not looked at; only the other end has to be non-negative.
  const auto& [min, max] = bucket;
  if (min.IsIgnored && max.IsIgnored) return "Both min and max are ignored";
  if (min.IsIgnored) return max.Value >= 0 ? std::nullopt : std::optional<std::string>("Max is a negative revenue");
  if (max.IsIgnored) return min.Value >= 0 ? std::nullopt : std::optional<std::string>("Min is a negative revenue");
  if (min.Value < 0 || max.Value < 0) return "Min or max had a negative revenue";
  // With both ends inclusive, min may equal max: 500 to 500 holds exactly 500. With either end
  // exclusive that bucket would be empty, so min must be strictly less.
  if (min.IsInclusive && max.IsInclusive) {
    return max.Value >= min.Value ? std::nullopt : std::optional<std::string>("Min is greater than max");
  }
  return min.Value < max.Value ? std::nullopt : std::optional<std::string>("Min is greater than max");
}

/// Why one bucket cannot follow another, or nothing. Gaps are allowed.
std::optional<std::string> SequenceProblem(const RevenueBucket& first, const RevenueBucket& second) {
  if (first.Max.IsIgnored || second.Min.IsIgnored) return std::nullopt;
  // This holds whatever the values are: 0 to 99 inclusive followed by an inclusive 100 is refused,
  // while an exclusive max of 100 followed by an inclusive min of 100 passes.
  if (first.Max.IsInclusive && second.Min.IsInclusive) return "Both first max and second min are inclusive";
  if (second.Min.Value < first.Max.Value) return "First max is greater than second min";
  return std::nullopt;
}

int HoursSince(Engine::Clock::TimePoint start) {
  auto elapsed = Engine::Clock::Now() - start;
  // A device clock that was set back can put the start in the future. Zero keeps the window
  // indexes from going negative.
  if (elapsed < Engine::Clock::Duration::zero()) {
    Engine::Log::Error("Player's first session start time is in the future: {0}", DateTimeText(start));
    elapsed = Engine::Clock::Duration::zero();
  }
  // Whole hours, rounded down: 90 minutes count as 1.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(elapsed).count());
}

} // namespace

bool RevenueBucket::InRange(int32_t revenue) const {
  const bool low = Min.IsIgnored || (Min.IsInclusive ? revenue >= Min.Value : revenue > Min.Value);
  const bool high = Max.IsIgnored || (Max.IsInclusive ? revenue <= Max.Value : revenue < Max.Value);
  return low && high;
}

void ValidateRevenueBuckets(const std::vector<RevenueBucket>& buckets) {
  // An empty list is valid here; a configuration that needs buckets must check for that itself.
  if (buckets.empty()) return;
  const auto& first = buckets.front().Min;
  // Together with the open end of the last bucket, this makes the list start at zero revenue and
  // have no upper limit.
  if (first.IsIgnored || first.Value != 0 || !first.IsInclusive) {
    throw Engine::Error("First revenue bucket must have inclusive min of 0");
  }
  if (!buckets.back().Max.IsIgnored) throw Engine::Error("Last revenue bucket must have an ignored max");
  for (size_t i = 0; i < buckets.size(); ++i) {
    if (const auto problem = BucketProblem(buckets[i])) {
      throw Engine::Error(Engine::Format("Revenue bucket at index {0} is invalid: {1}", i, *problem));
    }
    if (i > 0) {
      if (const auto problem = SequenceProblem(buckets[i - 1], buckets[i])) {
        throw Engine::Error(Engine::Format("Invalid revenue buckets {0}-{1}: {2}", i - 1, i, *problem));
      }
    }
  }
}

// The first bucket that matches wins. The result is -1 for an empty list, a negative revenue or
// one that falls into a gap.
int BucketIndex(const std::vector<RevenueBucket>& buckets, int32_t revenue) {
  for (size_t i = 0; i < buckets.size(); ++i) {
    if (buckets[i].InRange(revenue)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<RevenueBucket> DefaultRevenueBuckets() {
  return {RevenueBucket{{0, false, true}, {0, true, false}}};
}

void RevenueConversionValueConfig::Validate() const {
  if (RevenueBuckets.empty()) throw Engine::Error("No revenue buckets specified");
  if (RevenueBuckets.size() > MaxBuckets) {
    throw Engine::Error(
        Engine::Format("Configured to use {0} buckets which exceeds max of {1}", RevenueBuckets.size(), MaxBuckets));
  }
  ValidateRevenueBuckets(RevenueBuckets);
}

int RetentionRevenueConversionValueConfig::RetentionBucketCount() const {
  // A part window at the end counts as a whole one: 50 hours in windows of 24 give 3.
  return static_cast<int>(std::ceil(TotalHoursToTrack / RetentionWindowHours));
}

int RetentionRevenueConversionValueConfig::RevenueWindowCount() const {
  return static_cast<int>(std::ceil(TotalHoursToTrack / RevenueWindowHours));
}

int RetentionRevenueConversionValueConfig::TotalBuckets() const {
  // Values for retention alone come first, then one block of revenue buckets per revenue window.
  // With 3 retention buckets, 2 revenue windows and 4 revenue buckets there are 3 + 2 * 4 = 11
  // values, 0 to 10.
  return RetentionBucketCount() + RevenueWindowCount() * static_cast<int>(RevenueBuckets.size());
}

void RetentionRevenueConversionValueConfig::Validate() const {
  // Must come before `TotalBuckets`, which divides by both window lengths. The negated form
  // refuses NaN as well.
  if (!(TotalHoursToTrack > 0) || !(RetentionWindowHours > 0) || !(RevenueWindowHours > 0)) {
    throw Engine::Error("Configured window hours must be greater than 0");
  }
  if (TotalBuckets() > MaxBuckets) {
    throw Engine::Error(
        Engine::Format("Configured to use {0} buckets which exceeds max of {1}", TotalBuckets(), MaxBuckets));
  }
  ValidateRevenueBuckets(RevenueBuckets);
}

RevenueConversionValueProvider::RevenueConversionValueProvider(
    std::shared_ptr<IRevenueConversionValueProviderPersistence> persistence,
    std::shared_ptr<const RevenueConversionValueConfig> config)
    : config(config ? std::move(config) : std::make_shared<const RevenueConversionValueConfig>()),
      persistence(std::move(persistence)) {
  // `this->` is needed: the plain name means the parameter, which is null or already moved from. A
  // bad configuration throws here, so no provider exists with one.
  this->config->Validate();
}

Engine::Clock::TimePoint RevenueConversionValueProvider::LastSentConversionEventTime() const {
  return persistence->LastConversionValueSentTime();
}

bool RevenueConversionValueProvider::ShouldSendConversionEvent() {
  const int32_t revenue = persistence->TotalRevenueInCents();
  // Each amount is judged once. A second call with the same revenue returns false even if the
  // first returned true and nothing was sent, so the caller has to act on the first answer.
  if (revenue == _lastCheckedRevenueInCents) return false;
  _lastCheckedRevenueInCents = revenue;
  // Only a rise is sent. The store starts at -1, so even the value 0 counts as a rise the first
  // time.
  return persistence->LastConversionValueSent() < CurrentConversionValue();
}

int RevenueConversionValueProvider::CurrentConversionValue() {
  const int32_t revenue = persistence->TotalRevenueInCents();
  const int index = BucketIndex(config->RevenueBuckets, revenue);
  if (index < 0) {
    Engine::Log::Error("Unable to match conversion bucket for revenue {0}.", revenue);
    return 0;
  }
  return std::min(index, MaxConversionValue);
}

void RevenueConversionValueProvider::DidSendConversionEvent(int conversionValue) {
  // Stored before the event is raised, so that a handler asking for the last value gets this one.
  persistence->SetLastConversionValueSent(conversionValue);
  SentConversionEvent(conversionValue);
}

RetentionRevenueConversionValueProvider::RetentionRevenueConversionValueProvider(
    std::shared_ptr<IRetentionRevenueConversionValueProviderPersistence> persistence,
    std::shared_ptr<const RetentionRevenueConversionValueConfig> config)
    : config(config ? std::move(config) : std::make_shared<const RetentionRevenueConversionValueConfig>()),
      persistence(std::move(persistence)) {
  this->config->Validate();
}

Engine::Clock::TimePoint RetentionRevenueConversionValueProvider::LastSentConversionEventTime() const {
  return persistence->LastConversionValueSentTime();
}

bool RetentionRevenueConversionValueProvider::ShouldSendConversionEvent() {
  // Revenue is not remembered between calls as in the other provider, because here the value also
  // rises with time alone.
  return persistence->LastConversionValueSent() < CurrentConversionValue();
}

int RetentionRevenueConversionValueProvider::CurrentConversionValue() {
  const int hours = HoursSince(persistence->FirstSessionStartTime());
  const int retentionIndex = static_cast<int>(static_cast<float>(hours) / config->RetentionWindowHours);
  // After the last retention window the index stays at the last retention bucket.
  const int value = std::min({retentionIndex, config->RetentionBucketCount() - 1, MaxConversionValue});
  const int32_t revenue = persistence->TotalRevenueInCents();
  // Without revenue only the retention part applies; any purchase moves the value above that whole
  // range.
  if (revenue == 0) return value;
  const int bucket = BucketIndex(config->RevenueBuckets, revenue);
  if (bucket < 0) {
    Engine::Log::Error("Unable to match conversion bucket for revenue {0}.", revenue);
    return value;
  }
  const int revenueIndex = static_cast<int>(static_cast<float>(hours) / config->RevenueWindowHours);
  // With 72 hours tracked, retention windows of 24, revenue windows of 36 and 4 revenue buckets, a
  // player at hour 50 in bucket 2 gets 3 + 1 * 4 + 2 = 9. At hour 80 the sum is 3 + 2 * 4 + 2 =
  // 13, past the last value, 10.
  int result = config->RetentionBucketCount() + revenueIndex * static_cast<int>(config->RevenueBuckets.size()) + bucket;
  // Past the tracked time the value stays where it was.
  if (result > config->TotalBuckets() - 1) result = persistence->LastConversionValueSent();
  // Only the upper side is limited. If nothing was sent before the tracked time ran out, the kept
  // -1 is returned, and `ShouldSendConversionEvent` finds no rise.
  return std::min(result, MaxConversionValue);
}

void RetentionRevenueConversionValueProvider::DidSendConversionEvent(int conversionValue) {
  persistence->SetLastConversionValueSent(conversionValue);
  SentConversionEvent(conversionValue);
}

void SKAdNetworkPersistenceManager::Initialize() {
  const auto now = DateTimeText(Engine::Clock::Now());
  // Only missing keys are written, so a later run keeps the first session's time and the totals.
  if (!Engine::Preferences::HasKey(firstSessionKey)) Engine::Preferences::SetString(firstSessionKey, now);
  if (!Engine::Preferences::HasKey(revenueKey)) Engine::Preferences::SetInt(revenueKey, 0);
  if (!Engine::Preferences::HasKey(lastValueKey)) Engine::Preferences::SetInt(lastValueKey, -1);
  if (!Engine::Preferences::HasKey(lastTimeKey)) Engine::Preferences::SetString(lastTimeKey, now);
}

Engine::Clock::TimePoint SKAdNetworkPersistenceManager::FirstSessionStartTime() const {
  return ParseDateTimeText(Engine::Preferences::GetString(firstSessionKey));
}

void SKAdNetworkPersistenceManager::SetFirstSessionStartTime(Engine::Clock::TimePoint time) {
  Engine::Preferences::SetString(firstSessionKey, DateTimeText(time));
}

int32_t SKAdNetworkPersistenceManager::TotalRevenueInCents() const {
  return Engine::Preferences::GetInt(revenueKey, 0);
}

void SKAdNetworkPersistenceManager::SetTotalRevenueInCents(int32_t cents) {
  Engine::Preferences::SetInt(revenueKey, cents);
}

int32_t SKAdNetworkPersistenceManager::LastConversionValueSent() const {
  return Engine::Preferences::GetInt(lastValueKey, -1);
}

void SKAdNetworkPersistenceManager::SetLastConversionValueSent(int32_t value) {
  Engine::Preferences::SetInt(lastValueKey, value);
  // The time is written with every value, so the two stay a pair.
  Engine::Preferences::SetString(lastTimeKey, DateTimeText(Engine::Clock::Now()));
}

Engine::Clock::TimePoint SKAdNetworkPersistenceManager::LastConversionValueSentTime() const {
  return ParseDateTimeText(Engine::Preferences::GetString(lastTimeKey));
}

std::string DateTimeText(Engine::Clock::TimePoint time) {
  // Local time in whole seconds, with no zone in the text. `ParseDateTimeText` uses the same
  // pattern, so the two must change together.
  return Engine::Clock::FormatLocal(time, "%Y-%m-%dT%H:%M:%S");
}

Engine::Clock::TimePoint ParseDateTimeText(const std::string& text) {
  std::tm parts{};
  std::istringstream stream(text);
  stream >> std::get_time(&parts, "%Y-%m-%dT%H:%M:%S");
  // Text that does not parse counts as the present moment, so an unreadable first session start
  // gives zero hours played.
  if (stream.fail()) return Engine::Clock::Now();
  // Lets `mktime` find out whether daylight saving applied. The 0 from the initialization would
  // mean standard time and shift summer times by the daylight saving offset.
  parts.tm_isdst = -1;
  return std::chrono::time_point_cast<Engine::Clock::Duration>(
      std::chrono::system_clock::from_time_t(std::mktime(&parts)));
}

} // namespace Quillbrook::Util::AdsIOS::SkAdNetwork
