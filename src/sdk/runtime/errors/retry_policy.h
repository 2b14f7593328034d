#pragma once

#include "engine/async/task.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "sdk/runtime/client/pipeline.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <stop_token>
#include <string>

namespace Orvel::Runtime {

/// The retry tokens of one service URL, shared by all its clients.
struct RetryCapacity {
  explicit RetryCapacity(int capacity) : MaxCapacity(capacity), AvailableCapacity(capacity) {}

  std::mutex mutex;
  const int MaxCapacity;
  int AvailableCapacity;
};

/// Hands out and takes back retry tokens.
class CapacityManager {
public:
  CapacityManager(int initialRetryTokens, int retryCost, int noRetryIncrement, int timeoutRetryCost);

  std::shared_ptr<RetryCapacity> GetRetryCapacity(const std::string& serviceURL);
  bool TryAcquireCapacity(RetryCapacity& capacity, CapacityType type) const;
  /// Refills while 0 <= available < maximum, never beyond the maximum.
  void ReleaseCapacity(CapacityType type, RetryCapacity& capacity) const;

  /// Forgets the capacities of every URL.
  static void Reset();

private:
  int retryCost, initialRetryTokens, noRetryIncrement, timeoutRetryCost;
};

/// How a pause between attempts is made; tests take it over.
using PauseFunction = std::function<Engine::Task<>(std::chrono::milliseconds, std::stop_token)>;
void SetRetryPause(PauseFunction pause);
Engine::Task<> RetryPause(std::chrono::milliseconds duration, std::stop_token stop);

/// Decides whether a failed attempt is tried again, and after what pause.
class RetryPolicy {
public:
  explicit RetryPolicy(const ClientConfig& config);
  virtual ~RetryPolicy() = default;

  /// Whether to try again; clock skew is corrected here.
  bool Retry(ExecutionContext& context, const std::exception_ptr& error);

  virtual Engine::Task<> ObtainSendTokenAsync(ExecutionContext& context, std::exception_ptr lastError);
  virtual void NotifySuccess(ExecutionContext& context);
  virtual Engine::Task<> WaitBeforeRetryAsync(ExecutionContext& context) = 0;

  virtual bool CanRetry(ExecutionContext& context) const;
  virtual bool RetryForException(ExecutionContext& context, const std::exception_ptr& error);
  virtual bool RetryLimitReached(ExecutionContext& context) const;
  virtual bool OnRetry(ExecutionContext& context, bool bypassAcquireCapacity, bool isThrottlingError);

  bool IsThrottlingError(const std::exception_ptr& error) const;
  bool IsServiceTimeoutError(const std::exception_ptr& error) const;
  bool IsTransientError(ExecutionContext& context, const std::exception_ptr& error) const;
  bool IsClockskew(ExecutionContext& context, const std::exception_ptr& error) const;

  int MaxRetries;
  std::shared_ptr<Logger> Log;
  std::set<std::string, Engine::Text::LessIgnoreCase> ThrottlingErrorCodes;
  std::set<std::string> TimeoutErrorCodesToRetryOn;
  std::set<std::string> ErrorCodesToRetryOn;
  std::set<int> HttpStatusCodesToRetryOn;
  std::set<WebExceptionStatus> WebExceptionStatusesToRetryOn;
  std::shared_ptr<RetryCapacity> Capacity;

protected:
  virtual CapacityManager& Capacities() const = 0;
};

/// The legacy mode: pauses of 100 ms times 4 to the power of the retry, at most 30 s.
class DefaultRetryPolicy : public RetryPolicy {
public:
  explicit DefaultRetryPolicy(const ClientConfig& config);

  static int CalculateRetryDelay(int retries, int maxDelay);
  Engine::Task<> WaitBeforeRetryAsync(ExecutionContext& context) override;

  int MaxBackoffInMilliseconds = 30000;

protected:
  CapacityManager& Capacities() const override;
};

/// The standard mode: a pause drawn at random below 2 to the power of the retry seconds, at most 20 s.
class StandardRetryPolicy : public RetryPolicy {
public:
  explicit StandardRetryPolicy(const ClientConfig& config);

  static int CalculateRetryDelay(int retries, int maxDelay);
  Engine::Task<> WaitBeforeRetryAsync(ExecutionContext& context) override;

  /// Where the jitter comes from: a fraction in [0, 1). Tests take it over.
  static void SetRandomSource(std::function<double()> source);

  int MaxBackoffInMilliseconds = 20000;

protected:
  CapacityManager& Capacities() const override;
};

/// Meters the client's own sending rate once the service has throttled it.
class TokenBucket {
public:
  TokenBucket();

  Engine::Task<bool> TryAcquireTokenAsync(double amount, bool failFast, std::stop_token stop);
  void UpdateClientSendingRate(bool isThrottlingError);

  static constexpr int MaxAttempts = 15;

  // State, for inspection.
  bool Enabled() const;
  double FillRate() const;
  double CurrentCapacity() const;

private:
  static double Now();
  void Refill();
  int ObtainCapacity(double amount);

  mutable std::mutex mutex;
  std::optional<double> fillRate, maxCapacity, lastTimestamp;
  double currentCapacity = 0, measuredTxRate = 0, lastTxRateBucket, lastMaxRate = 0, lastThrottleTime, timeWindow = 0;
  int64_t requestCount = 0;
  bool enabled = false;
};

/// The adaptive mode: the standard mode with a client-side rate limit.
class AdaptiveRetryPolicy : public StandardRetryPolicy {
public:
  explicit AdaptiveRetryPolicy(const ClientConfig& config) : StandardRetryPolicy(config) {}

  Engine::Task<> ObtainSendTokenAsync(ExecutionContext& context, std::exception_ptr lastError) override;
  bool OnRetry(ExecutionContext& context, bool bypassAcquireCapacity, bool isThrottlingError) override;
  void NotifySuccess(ExecutionContext& context) override;

  TokenBucket Bucket;
};

/// Runs the inner chain again while the policy says so.
class RetryHandler : public PipelineHandler {
public:
  explicit RetryHandler(std::shared_ptr<RetryPolicy> policy) : Policy(std::move(policy)) {}
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;

  std::shared_ptr<RetryPolicy> Policy;
};

/// The policy of a retry mode; throws `Engine::InvalidOperation` "Unknown retry mode" for any other.
std::shared_ptr<RetryPolicy> MakeRetryPolicy(const ClientConfig& config);

} // namespace Orvel::Runtime
