/*
 * Keeps the learned clock corrections in one process-wide map, keyed by endpoint, and adds the
 * right one to the configured time. A manual correction that is not zero wins; otherwise the
 * learned one applies, and only while OrvelConfigs::CorrectForClockSkew is on. Readers share the
 * lock and writers hold it alone.
 */
#include "sdk/runtime/errors/clock_skew.h"

#include "sdk/runtime/config/orvel_configs.h"

#include <map>
#include <shared_mutex>

namespace Orvel::Runtime::CorrectClockSkew {

namespace {

struct Corrections {
  std::shared_mutex mutex;
  std::map<std::string, std::chrono::milliseconds> byEndpoint;
};

Corrections& Shared() {
  // Never deleted, so code that still runs while statics are destroyed can use the map and its
  // mutex.
  static auto& corrections = *new Corrections;
  return corrections;
}

/// "https://host/" and "https://host" name the same endpoint.
std::string Key(std::string endpoint) {
  while (endpoint.ends_with('/'))
    endpoint.pop_back();
  return endpoint;
}

} // namespace

std::optional<std::chrono::milliseconds> GlobalClockCorrection() {
  return OrvelConfigs::ManualClockCorrection();
}

void SetGlobalClockCorrection(std::optional<std::chrono::milliseconds> value) {
  OrvelConfigs::SetManualClockCorrection(value);
}

std::chrono::milliseconds GetClockCorrectionForEndpoint(const std::string& endpoint) {
  auto& corrections = Shared();
  const std::shared_lock lock(corrections.mutex);
  const auto found = corrections.byEndpoint.find(Key(endpoint));
  return found != corrections.byEndpoint.end() ? found->second : std::chrono::milliseconds(0);
}

Engine::Clock::TimePoint GetCorrectedUtcNowForEndpoint(const std::string& endpoint) {
  auto adjustment = GlobalClockCorrection().value_or(std::chrono::milliseconds(0));
  // A manual correction of zero counts as none here, just like an unset one.
  if (OrvelConfigs::CorrectForClockSkew() && adjustment == std::chrono::milliseconds(0)) {
    adjustment = GetClockCorrectionForEndpoint(endpoint);
  }
  return OrvelConfigs::UtcNow() + adjustment;
}

void SetClockCorrectionForEndpoint(const std::string& endpoint, std::chrono::milliseconds correction) {
  auto& corrections = Shared();
  const std::unique_lock lock(corrections.mutex);
  // Replaces an earlier correction: each one is a full offset from the uncorrected clock, so they
  // must not be added up.
  corrections.byEndpoint[Key(endpoint)] = correction;
  OrvelConfigs::SetClockOffset(correction);
}

void Reset() {
  auto& corrections = Shared();
  const std::unique_lock lock(corrections.mutex);
  corrections.byEndpoint.clear();
}

} // namespace Orvel::Runtime::CorrectClockSkew
