#pragma once

#include "engine/core/clock.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Orvel {

/// The keys of a call's metrics.
enum class Metric {
  OrvelErrorCode,
  OrvelRequestID,
  EdgeId2,
  BytesProcessed,
  Exception,
  RedirectLocation,
  ResponseProcessingTime,
  ResponseUnmarshallTime,
  ResponseReadTime,
  StatusCode,
  AttemptCount,
  CredentialsRequestTime,
  HttpRequestTime,
  ProxyHost,
  ProxyPort,
  RequestSigningTime,
  RetryPauseTime,
  StringToSign,
  CanonicalRequest,
  MonitoringAttemptLatency,
  AsyncCall,
  ClientExecuteTime,
  MethodName,
  ServiceEndpoint,
  ServiceName,
  RequestSize,
  EdgeCacheId,
};

/// One measured stretch, in 100-nanosecond ticks since its record began.
struct Timing {
  int64_t startTime = 0;
  int64_t endTime = 0;
  bool IsFinished = true;

  int64_t ElapsedTicks() const { return IsFinished ? endTime - startTime : 0; }
  std::chrono::nanoseconds ElapsedTime() const { return std::chrono::nanoseconds(ElapsedTicks() * 100); }
};

class IRequestMetrics {
public:
  virtual ~IRequestMetrics() = default;
  virtual std::string ToJSON() const = 0;
  virtual bool IsEnabled() const = 0;
};

/// What the handlers measured of one call: properties, timings and counters. Misused timers are recorded as errors,
/// never thrown. Safe on any thread.
class RequestMetrics : public IRequestMetrics {
public:
  /// Stops its metric once, when it goes.
  class [[nodiscard]] TimingEvent {
  public:
    TimingEvent(RequestMetrics& metrics, Metric metric) : metrics(&metrics), metric(metric) {}
    TimingEvent(TimingEvent&& other) noexcept : metrics(std::exchange(other.metrics, nullptr)), metric(other.metric) {}
    TimingEvent(const TimingEvent&) = delete;
    ~TimingEvent() { Dispose(); }

    void Dispose() {
      if (metrics) std::exchange(metrics, nullptr)->StopEvent(metric);
    }

  private:
    RequestMetrics* metrics;
    Metric metric;
  };

  RequestMetrics();

  bool IsEnabled() const override;
  void SetEnabled(bool value);

  TimingEvent StartEvent(Metric metric);
  Timing StopEvent(Metric metric);
  void AddProperty(Metric metric, std::optional<std::string> value);
  void SetCounter(Metric metric, int64_t value);
  void IncrementCounter(Metric metric);

  /// Timings still in flight and recorded errors; empty when there are none.
  std::string GetErrors() const;
  std::string ToString() const;
  std::string ToJSON() const override;

  std::vector<std::optional<std::string>> Properties(Metric metric) const;
  std::vector<Timing> Timings(Metric metric) const;
  std::optional<int64_t> Counter(Metric metric) const;

private:
  struct MetricError {
    Metric metric;
    std::string message;
    Engine::Clock::TimePoint time;
  };

  int64_t Now() const;
  void LogError(Metric metric, std::string message);
  std::string StandardForm() const;

  mutable std::mutex mutex;
  Engine::Clock::SteadyPoint started;
  bool enabled = false;
  std::map<Metric, Timing> inFlight;
  std::vector<MetricError> errors;
  std::vector<std::pair<Metric, std::vector<std::optional<std::string>>>> properties;
  std::vector<std::pair<Metric, std::vector<Timing>>> timings;
  std::vector<std::pair<Metric, int64_t>> counters;
};

} // namespace Orvel
