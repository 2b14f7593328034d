#pragma once

#include "engine/core/clock.h"
#include "engine/core/event.h"

#include <memory>
#include <string>
#include <vector>

/// Conversion values for ad attribution: a number from 0 to 63 that sums up a new player from how long ago the first
/// session began and how much revenue the player has brought.
namespace Quillbrook::Util::AdsIOS::SkAdNetwork {

/// One end of a revenue range, in cents.
struct RevenueLimit {
  int32_t Value = 0;
  bool IsIgnored = false; ///< this end is open
  bool IsInclusive = false;
};

struct RevenueBucket {
  RevenueLimit Min;
  RevenueLimit Max;

  bool InRange(int32_t revenue) const;
};

/// Throws `Engine::Error` with the first reason the list cannot be used.
void ValidateRevenueBuckets(const std::vector<RevenueBucket>& buckets);

/// The index of the first bucket that holds the revenue, or -1.
int BucketIndex(const std::vector<RevenueBucket>& buckets, int32_t revenue);

std::vector<RevenueBucket> DefaultRevenueBuckets();

struct RevenueConversionValueConfig {
  static constexpr int MaxBuckets = 64;
  std::vector<RevenueBucket> RevenueBuckets = DefaultRevenueBuckets();
  void Validate() const;
};

struct RetentionRevenueConversionValueConfig {
  static constexpr int MaxBuckets = 64;
  float TotalHoursToTrack = 48;
  float RetentionWindowHours = 2;
  float RevenueWindowHours = 12;
  std::vector<RevenueBucket> RevenueBuckets = DefaultRevenueBuckets();

  int RetentionBucketCount() const;
  int RevenueWindowCount() const;
  int TotalBuckets() const;
  void Validate() const;
};

class IRevenueConversionValueProviderPersistence {
public:
  virtual ~IRevenueConversionValueProviderPersistence() = default;
  virtual int32_t TotalRevenueInCents() const = 0;
  virtual int32_t LastConversionValueSent() const = 0;
  virtual void SetLastConversionValueSent(int32_t value) = 0;
  virtual Engine::Clock::TimePoint LastConversionValueSentTime() const = 0;
};

class IRetentionRevenueConversionValueProviderPersistence : public IRevenueConversionValueProviderPersistence {
public:
  virtual Engine::Clock::TimePoint FirstSessionStartTime() const = 0;
};

class IConversionValueProvider {
public:
  virtual ~IConversionValueProvider() = default;
  virtual Engine::Clock::TimePoint LastSentConversionEventTime() const = 0;
  virtual bool ShouldSendConversionEvent() = 0;
  virtual int CurrentConversionValue() = 0;
  virtual void DidSendConversionEvent(int conversionValue) = 0;
};

/// The value of the revenue alone: the index of its bucket.
class RevenueConversionValueProvider : public IConversionValueProvider {
public:
  static constexpr int MaxConversionValue = 63;

  /// No config means the default one; a config that is not valid throws.
  RevenueConversionValueProvider(std::shared_ptr<IRevenueConversionValueProviderPersistence> persistence,
                                 std::shared_ptr<const RevenueConversionValueConfig> config);

  Engine::Clock::TimePoint LastSentConversionEventTime() const override;
  bool ShouldSendConversionEvent() override;
  int CurrentConversionValue() override;
  void DidSendConversionEvent(int conversionValue) override;

  Engine::Event<int> SentConversionEvent;

private:
  std::shared_ptr<const RevenueConversionValueConfig> config;
  std::shared_ptr<IRevenueConversionValueProviderPersistence> persistence;
  int32_t _lastCheckedRevenueInCents = -1;
};

/// The value of retention and revenue: one value per retention window for players without revenue, then one per
/// revenue bucket in each revenue window.
class RetentionRevenueConversionValueProvider : public IConversionValueProvider {
public:
  static constexpr int MaxConversionValue = 63;

  RetentionRevenueConversionValueProvider(
      std::shared_ptr<IRetentionRevenueConversionValueProviderPersistence> persistence,
      std::shared_ptr<const RetentionRevenueConversionValueConfig> config);

  Engine::Clock::TimePoint LastSentConversionEventTime() const override;
  bool ShouldSendConversionEvent() override;
  int CurrentConversionValue() override;
  void DidSendConversionEvent(int conversionValue) override;

  Engine::Event<int> SentConversionEvent;

private:
  std::shared_ptr<const RetentionRevenueConversionValueConfig> config;
  std::shared_ptr<IRetentionRevenueConversionValueProviderPersistence> persistence;
};

/// The game's persistence of the conversion state, in four preferences.
class SKAdNetworkPersistenceManager : public IRetentionRevenueConversionValueProviderPersistence {
public:
  /// Writes each preference that is missing: the first session and the last sent time as now, no revenue, -1.
  void Initialize();

  Engine::Clock::TimePoint FirstSessionStartTime() const override;
  void SetFirstSessionStartTime(Engine::Clock::TimePoint time);
  int32_t TotalRevenueInCents() const override;
  void SetTotalRevenueInCents(int32_t cents);
  int32_t LastConversionValueSent() const override;
  void SetLastConversionValueSent(int32_t value) override;
  Engine::Clock::TimePoint LastConversionValueSentTime() const override;
};

/// A record the game declares and does not use.
struct SKAdNetwork {
  int64_t FirstSessionStartTs = 0;
  int32_t TotalRevenueInCents = 0;
  int32_t LastConversionValueSent = 0;
};

/// Local date and time as the preferences keep it, and back; an unreadable text reads as now.
std::string DateTimeText(Engine::Clock::TimePoint time);
Engine::Clock::TimePoint ParseDateTimeText(const std::string& text);

} // namespace Quillbrook::Util::AdsIOS::SkAdNetwork
