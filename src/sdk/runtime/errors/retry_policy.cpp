/*
 * Decides whether a failed call is sent again, how long to wait first, and how fast calls may go
 * out. RetryHandler drives it: it obtains a send token, runs the call, and then reports success to
 * the policy or asks Retry about the failure. Retry classifies the error and charges a budget
 * shared by the clients of one service URL; success pays back into it. The adaptive policy adds a
 * TokenBucket whose rate falls on throttling and recovers afterwards. Budgets, the pause function
 * and the jitter source are process-wide, each behind its own mutex.
 */
#include "sdk/runtime/errors/retry_policy.h"

#include "engine/async/delay.h"
#include "engine/core/type_name.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/clock_skew.h"
#include "sdk/runtime/http/web_response.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <cmath>

namespace Orvel::Runtime {

namespace {

// The map's mutex guards only the map; the amount in each RetryCapacity has a mutex of its own.
struct Capacities {
  std::shared_mutex mutex;
  std::map<std::string, std::shared_ptr<RetryCapacity>> byURL;
};

Capacities& SharedCapacities() {
  // Never deleted, like the two other shared objects below, so a call that is still running at
  // exit can use it.
  static auto& capacities = *new Capacities;
  return capacities;
}

struct Pause {
  std::mutex mutex;
  // Empty means a real delay.
  PauseFunction function;
};

Pause& SharedPause() {
  static auto& pause = *new Pause;
  return pause;
}

// One mutex covers the replaceable source and the generator, so that concurrent draws do not
// interfere.
struct Jitter {
  std::mutex mutex;
  std::function<double()> source;
  Engine::RandomGenerator generator;
};

Jitter& SharedJitter() {
  static auto& jitter = *new Jitter;
  return jitter;
}

const std::set<std::string, Engine::Text::LessIgnoreCase> clockSkewErrorCodes = {
    "RequestClockSkewed", "RequestExpired", "InvalidSignatureException",
    "SignatureMismatch",  "AuthFailure",    "RequestInTheFuture"};

// The gap must be larger than this to count as skew; exactly five minutes does not.
constexpr auto clockSkewMaxThreshold = std::chrono::minutes(5);

// Tests the error itself as well as its causes, unlike HasInner, which starts at the first cause.
template <class E>
const E* FindInChain(const std::exception_ptr& error) {
  for (auto at = error; at; at = Engine::InnerError(at)) {
    if (const auto* found = Engine::ErrorAs<E>(at)) return found;
  }
  return nullptr;
}

bool IsRefusedPeer(WebExceptionStatus status) {
  return status == WebExceptionStatus::TrustFailure || status == WebExceptionStatus::SecureChannelFailure;
}

std::string ShortName(const std::exception_ptr& error) {
  const auto full = Engine::ErrorTypeName(error);
  return full.substr(full.rfind('.') + 1);
}

std::string EndpointText(const ExecutionContext& context) {
  const auto& request = context.RequestContext.Request;
  return request && request->Endpoint ? request->Endpoint->AbsoluteUri() : std::string();
}

} // namespace

// The budget is counted in cost units, not in retries: 100 tokens at a cost of 5 make 500 units.
CapacityManager::CapacityManager(int initialRetryTokens, int retryCost, int noRetryIncrement, int timeoutRetryCost)
    : retryCost(retryCost), initialRetryTokens(initialRetryTokens), noRetryIncrement(noRetryIncrement),
      timeoutRetryCost(timeoutRetryCost) {}

// Gives the one budget of a URL and creates it full on first use. The common case needs only the
// shared lock. The caller shares ownership, so its budget outlives a Reset.
std::shared_ptr<RetryCapacity> CapacityManager::GetRetryCapacity(const std::string& serviceURL) {
  auto& capacities = SharedCapacities();
  {
    const std::shared_lock lock(capacities.mutex);
    if (const auto found = capacities.byURL.find(serviceURL); found != capacities.byURL.end()) return found->second;
  }
  const std::unique_lock lock(capacities.mutex);
  auto& slot = capacities.byURL[serviceURL];
  // Another thread may have filled the slot between the two locks; replacing its budget would
  // split the count.
  if (!slot) slot = std::make_shared<RetryCapacity>(retryCost * initialRetryTokens);
  return slot;
}

// Takes the whole cost or nothing. With 4 units left and a cost of 5 the answer is false and the 4
// stay. A negative cost is refused, as it would add units.
bool CapacityManager::TryAcquireCapacity(RetryCapacity& capacity, CapacityType type) const {
  const int cost = type == CapacityType::Timeout ? timeoutRetryCost : retryCost;
  if (cost < 0) return false;
  const std::lock_guard lock(capacity.mutex);
  if (capacity.AvailableCapacity - cost < 0) return false;
  capacity.AvailableCapacity -= cost;
  return true;
}

// Pays units back, but never above the maximum: 498 plus 5 of a maximum of 500 gives 500.
void CapacityManager::ReleaseCapacity(CapacityType type, RetryCapacity& capacity) const {
  int amount = 0;
  switch (type) {
  case CapacityType::Increment: amount = noRetryIncrement; break;
  case CapacityType::Retry: amount = retryCost; break;
  case CapacityType::Timeout: amount = timeoutRetryCost; break;
  // Thrown before the lock is taken and before the budget is touched.
  default: throw Engine::InvalidOperation(Engine::Format("Unsupported CapacityType {0}", int(type)));
  }
  const std::lock_guard lock(capacity.mutex);
  if (capacity.AvailableCapacity >= 0 && capacity.AvailableCapacity < capacity.MaxCapacity) {
    capacity.AvailableCapacity = std::min(capacity.AvailableCapacity + amount, capacity.MaxCapacity);
  }
}

// Policies that already hold a budget keep using it; only later lookups get a new, full one.
void CapacityManager::Reset() {
  auto& capacities = SharedCapacities();
  const std::unique_lock lock(capacities.mutex);
  capacities.byURL.clear();
}

void SetRetryPause(PauseFunction pause) {
  auto& shared = SharedPause();
  const std::lock_guard lock(shared.mutex);
  shared.function = std::move(pause);
}

// Waits through the function from SetRetryPause, or through a real delay when there is none. The
// function is copied under the lock and called after it is released, so it may itself call
// SetRetryPause.
Engine::Task<> RetryPause(std::chrono::milliseconds duration, std::stop_token stop) {
  PauseFunction pause;
  {
    auto& shared = SharedPause();
    const std::lock_guard lock(shared.mutex);
    pause = shared.function;
  }
  if (pause) return pause(duration, std::move(stop));
  return Engine::Delay(duration, std::move(stop));
}

RetryPolicy::RetryPolicy(const ClientConfig& config)
    : MaxRetries(config.MaxErrorRetry()), Log(Logger::For<RetryPolicy>()),
      ThrottlingErrorCodes{"Throttling",
                           "ThrottlingException",
                           "ThrottledException",
                           "RequestThrottledException",
                           "TooManyRequestsException",
                           "ThroughputExceededException",
                           "OperationInProgressException",
                           "RequestLimitExceeded",
                           "BandwidthLimitExceeded",
                           "LimitExceededException",
                           "RequestThrottled",
                           "ReduceRate",
                           "EarlierRequestPending"},
      TimeoutErrorCodesToRetryOn{"RequestTimeout", "RequestTimeoutException"},
      HttpStatusCodesToRetryOn{500, 503, 502, 504},
      WebExceptionStatusesToRetryOn{WebExceptionStatus::ConnectFailure,   WebExceptionStatus::ConnectionClosed,
                                    WebExceptionStatus::KeepAliveFailure, WebExceptionStatus::NameResolutionFailure,
                                    WebExceptionStatus::ReceiveFailure,   WebExceptionStatus::SendFailure,
                                    WebExceptionStatus::Timeout} {}

// Classifies the error, records that it can be retried, and charges the budget last, so that a
// refused retry costs nothing. IsClockskew comes first and has an effect of its own: it may store
// a new clock correction.
bool RetryPolicy::Retry(ExecutionContext& context, const std::exception_ptr& error) {
  const bool canRetry = !RetryLimitReached(context) && CanRetry(context);
  // With monitoring on, the error is classified even if no retry is possible, because
  // IsLastExceptionRetryable is to be set; the answer is still false further down.
  if (!canRetry && !context.RequestContext.MonitoringEnabled) return false;
  const bool isClockSkew = IsClockskew(context, error);
  if (!isClockSkew && !RetryForException(context, error)) return false;
  context.RequestContext.IsLastExceptionRetryable = true;
  if (!canRetry) return false;
  // Must be set before OnRetry, which charges by this type. NotifySuccess later pays back by the
  // same type.
  context.RequestContext.LastCapacityType = IsServiceTimeoutError(error) ? CapacityType::Timeout : CapacityType::Retry;
  return OnRetry(context, isClockSkew, IsThrottlingError(error));
}

// The base policy does not limit sending, so this ends at once; AdaptiveRetryPolicy waits for a
// token here.
Engine::Task<> RetryPolicy::ObtainSendTokenAsync(ExecutionContext&, std::exception_ptr) {
  co_return;
}

// Does nothing when the client does not throttle retries or when the policy has no budget.
void RetryPolicy::NotifySuccess(ExecutionContext& context) {
  if (context.RequestContext.ClientConfig->ThrottleRetries && Capacity) {
    Capacities().ReleaseCapacity(context.RequestContext.LastCapacityType, *Capacity);
  }
}

// A body stream that cannot be rewound has been consumed by the first attempt and cannot be sent
// again.
bool RetryPolicy::CanRetry(ExecutionContext& context) const {
  return !context.RequestContext.Request || context.RequestContext.Request->IsRequestStreamRewindable();
}

bool RetryPolicy::RetryForException(ExecutionContext& context, const std::exception_ptr& error) {
  if (IsThrottlingError(error) || IsTransientError(context, error) || IsServiceTimeoutError(error)) return true;
  const auto* service = Engine::ErrorAs<OrvelServiceException>(error);
  // Status 421, a misdirected request, is retried through this branch once per call; the counter
  // stops a second time.
  if (service && service->StatusCode() == 421 && context.RequestContext.EndpointDiscoveryRetries == 0) {
    ++context.RequestContext.EndpointDiscoveryRetries;
    return true;
  }
  return false;
}

// MaxRetries counts the repeats and not the first attempt: with 3, up to four attempts are made.
bool RetryPolicy::RetryLimitReached(ExecutionContext& context) const {
  return context.RequestContext.Retries >= MaxRetries;
}

// Asks the budget for leave. A clock skew retry bypasses it, since the failure came from the local
// time and not from a service under load. The unnamed last parameter is for AdaptiveRetryPolicy.
bool RetryPolicy::OnRetry(ExecutionContext& context, bool bypassAcquireCapacity, bool) {
  if (!bypassAcquireCapacity && context.RequestContext.ClientConfig->ThrottleRetries && Capacity) {
    return Capacities().TryAcquireCapacity(*Capacity, context.RequestContext.LastCapacityType);
  }
  return true;
}

bool RetryPolicy::IsThrottlingError(const std::exception_ptr& error) const {
  const auto* service = Engine::ErrorAs<OrvelServiceException>(error);
  if (!service) return false;
  if (const auto retryable = service->Retryable(); retryable && retryable->Throttling) return true;
  return service->ErrorCode() && ThrottlingErrorCodes.contains(*service->ErrorCode());
}

bool RetryPolicy::IsServiceTimeoutError(const std::exception_ptr& error) const {
  const auto* service = Engine::ErrorAs<OrvelServiceException>(error);
  return service && service->ErrorCode() && TimeoutErrorCodesToRetryOn.contains(*service->ErrorCode());
}

// Collects the failures that may pass by themselves: broken I/O, some HTTP statuses, network
// errors, and cancellations that the caller did not ask for.
bool RetryPolicy::IsTransientError(ExecutionContext& context, const std::exception_ptr& error) const {
  if (Engine::ErrorAs<Engine::IoError>(error) || HasInner<Engine::IoError>(error)) return true;
  if (const auto* service = Engine::ErrorAs<OrvelServiceException>(error)) {
    if (service->Retryable()) return true;
    // A 503 whose code is a throttling one is not transient here; RetryForException has already
    // accepted it as throttling.
    if (HttpStatusCodesToRetryOn.contains(service->StatusCode()) && !IsThrottlingError(error)) return true;
    // A success status with an unreadable body suggests a damaged transfer, so it is tried again.
    if (service->StatusCode() == 200 && Engine::ErrorAs<OrvelUnmarshallingException>(error)) return true;
  }
  const auto* web = FindInChain<WebException>(error);
  if (web && WebExceptionStatusesToRetryOn.contains(web->Status())) return true;
  if (HasInner<Engine::Disposed>(error)) return true;
  // Any other failed exchange that is no answer of the service (a garbled reply, too many redirects, whatever else
  // the transport met) is tried again; a peer whose certificate or handshake failed its check is refused, not asked
  // again.
  if (web && !IsRefusedPeer(web->Status()) && !Engine::ErrorAs<OrvelServiceException>(error)) return true;
  // A cancellation without a stop request on the call's own token came from elsewhere; one that
  // the caller requested does not count as transient.
  if (Engine::ErrorAs<Engine::Cancelled>(error) && !context.RequestContext.CancellationToken.stop_requested()) {
    return true;
  }
  return false;
}

// Compares the server's time with the corrected local time. If they are too far apart it stores a
// new correction, and it returns true only if a retry will use that correction.
bool RetryPolicy::IsClockskew(ExecutionContext& context, const std::exception_ptr& error) const {
  const auto& request = context.RequestContext.Request;
  const bool isHead = request && Engine::Text::EqualsIgnoreCase(request->HttpMethod, "HEAD");
  const auto* service = Engine::ErrorAs<OrvelServiceException>(error);
  // The answer to a HEAD request carries no body and so no error code in it; any failure of such a
  // request is examined. For other methods a service error must have a skew code or none at all.
  if (!isHead && !(service && (!service->ErrorCode() || clockSkewErrorCodes.contains(*service->ErrorCode())))) {
    return false;
  }
  const auto endpoint = EndpointText(context);
  const auto realNow = OrvelConfigs::UtcNow();
  // Both times are needed: the corrected one shows whether the present correction still fits, the
  // raw one is the base of the next correction.
  const auto correctedNow = CorrectClockSkew::GetCorrectedUtcNowForEndpoint(endpoint);

  std::optional<Engine::Clock::TimePoint> serverTime;
  if (const auto* http = FindInChain<HttpErrorResponseException>(error); http && http->Response()) {
    serverTime = Util::OrvelSDKUtils::ParseGmt(http->Response()->GetHeaderValue("Date"));
  }
  // Without a usable Date header the time is looked for in the message: from "(T + 15 min)" or "(T
  // - 15 min)" the text T is parsed.
  if (!serverTime && service) {
    const std::string message = service->what();
    if (const auto open = message.find('('); open != std::string::npos) {
      auto close = message.find(" + ", open);
      if (close == std::string::npos) close = message.find(" - ", open);
      if (close != std::string::npos) {
        serverTime = Util::OrvelSDKUtils::ParseIso8601Basic(message.substr(open + 1, close - open - 1));
      }
    }
  }
  // Without a server time there is nothing to compare, so the error is not treated as skew.
  if (!serverTime) return false;

  const auto difference = correctedNow > *serverTime ? correctedNow - *serverTime : *serverTime - correctedNow;
  if (difference <= clockSkewMaxThreshold) return false;
  // Measured from the raw clock, because the stored value is added to the raw clock. With raw time
  // 12:00, an old correction of 10 minutes and server time 12:20, the gap is 10 minutes but the
  // new correction must be 20.
  const auto correction = std::chrono::duration_cast<std::chrono::milliseconds>(*serverTime - realNow);
  Log->InfoFormat("Identified clock skew: local time = {0}, local time with correction = {1}, current clock skew "
                  "correction = {2}, server time = {3}, service endpoint = {4}.",
                  Util::OrvelSDKUtils::FormatIso8601(realNow), Util::OrvelSDKUtils::FormatIso8601(correctedNow),
                  context.RequestContext.ClientConfig->ClockOffset().count(),
                  Util::OrvelSDKUtils::FormatIso8601(*serverTime), endpoint);
  // Stored even when correction is switched off or a manual one is set; in those cases the error
  // just does not count as a reason to retry.
  CorrectClockSkew::SetClockCorrectionForEndpoint(endpoint, correction);
  if (OrvelConfigs::CorrectForClockSkew() && !OrvelConfigs::ManualClockCorrection()) {
    Log->InfoFormat("Setting clock skew correction: new clock skew correction = {0}, service endpoint = {1}.",
                    correction.count(), endpoint);
    // The signature was made with the wrong time, so the request has to be signed again before it
    // is resent.
    context.RequestContext.IsSigned = false;
    return true;
  }
  return false;
}

DefaultRetryPolicy::DefaultRetryPolicy(const ClientConfig& config) : RetryPolicy(config) {
  // Without ThrottleRetries no budget is fetched, Capacity stays empty, and OnRetry agrees without
  // charging.
  if (config.ThrottleRetries) Capacity = Capacities().GetRetryCapacity(config.DetermineServiceURL());
}

// One manager serves the policies of this class. A budget of 500 units pays for 100 retries in a
// row, and a timeout costs the same 5 units as any other retry.
CapacityManager& DefaultRetryPolicy::Capacities() const {
  static CapacityManager manager(100, 5, 1, 5);
  return manager;
}

// Waits 100 ms times 4 to the power of retries, up to maxDelay: 400 ms for the first retry, 1600
// for the second, 6400 for the third.
int DefaultRetryPolicy::CalculateRetryDelay(int retries, int maxDelay) {
  // Large counts skip the power, which would outgrow an int; at 11 the product is 419,430,400 and
  // still fits.
  if (retries > 11) return maxDelay;
  int delay = int(std::pow(4.0, retries) * 100.0);
  if (retries >= 1 && (delay < 1 || delay > maxDelay)) delay = maxDelay;
  return delay;
}

Engine::Task<> DefaultRetryPolicy::WaitBeforeRetryAsync(ExecutionContext& context) {
  const auto delay = CalculateRetryDelay(context.RequestContext.Retries, MaxBackoffInMilliseconds);
  return RetryPause(std::chrono::milliseconds(delay), context.RequestContext.CancellationToken);
}

StandardRetryPolicy::StandardRetryPolicy(const ClientConfig& config) : RetryPolicy(config) {
  if (config.ThrottleRetries) Capacity = Capacities().GetRetryCapacity(config.DetermineServiceURL());
}

// A timeout costs 10 units here, twice an ordinary retry, so 500 units pay for 50 timeouts in a
// row.
CapacityManager& StandardRetryPolicy::Capacities() const {
  static CapacityManager manager(100, 5, 1, 10);
  return manager;
}

// An empty function brings back the built-in generator. The source runs while the jitter mutex is
// held, so it must not call this method.
void StandardRetryPolicy::SetRandomSource(std::function<double()> source) {
  auto& jitter = SharedJitter();
  const std::lock_guard lock(jitter.mutex);
  jitter.source = std::move(source);
}

// Waits a random part of a span that doubles with each retry, so that clients which failed
// together do not come back together. For retry 3 and a fraction of 0.5 that is 0.5 * 4 * 1000 =
// 2000 ms.
int StandardRetryPolicy::CalculateRetryDelay(int retries, int maxDelay) {
  double fraction = 0;
  {
    auto& jitter = SharedJitter();
    const std::lock_guard lock(jitter.mutex);
    // The limit keeps a generated fraction below 1.
    fraction = jitter.source ? jitter.source() : std::min(double(jitter.generator.Value()), 0.999999);
  }
  // The cap is applied while the value is still a double; a large power would not fit the int.
  return int(std::min(fraction * std::pow(2.0, retries - 1) * 1000.0, double(maxDelay)));
}

Engine::Task<> StandardRetryPolicy::WaitBeforeRetryAsync(ExecutionContext& context) {
  const auto delay = CalculateRetryDelay(context.RequestContext.Retries, MaxBackoffInMilliseconds);
  return RetryPause(std::chrono::milliseconds(delay), context.RequestContext.CancellationToken);
}

// Both marks start at the present time, so the first rate is measured over a short span and not
// since the clock's epoch.
TokenBucket::TokenBucket() : lastTxRateBucket(std::floor(Now())), lastThrottleTime(Now()) {}

double TokenBucket::Now() {
  return std::chrono::duration<double>(OrvelConfigs::UtcNow().time_since_epoch()).count();
}

bool TokenBucket::Enabled() const {
  const std::lock_guard lock(mutex);
  return enabled;
}

double TokenBucket::FillRate() const {
  const std::lock_guard lock(mutex);
  return fillRate.value_or(0);
}

double TokenBucket::CurrentCapacity() const {
  const std::lock_guard lock(mutex);
  return currentCapacity;
}

// Adds the tokens earned since the last call, up to the maximum: two seconds at a rate of 3 add 6.
// The first call only notes the time. The caller must hold the mutex, here and in ObtainCapacity.
void TokenBucket::Refill() {
  const double now = Now();
  if (lastTimestamp) {
    currentCapacity =
        std::min(maxCapacity.value_or(0), currentCapacity + (now - *lastTimestamp) * fillRate.value_or(0));
  }
  lastTimestamp = now;
}

// Takes the tokens and returns 0, or takes nothing and returns the milliseconds until enough
// should be there. With 0.25 tokens, a request for 1 and a rate of 0.5, that is 0.75 / 0.5 * 1000
// = 1500.
int TokenBucket::ObtainCapacity(double amount) {
  if (currentCapacity >= amount) {
    currentCapacity -= amount;
    return 0;
  }
  const double rate = std::max(fillRate.value_or(0.5), 0.5);
  // At least 1, because 0 tells the caller that the tokens were taken.
  return std::max(1, int(std::ceil((amount - currentCapacity) / rate * 1000.0)));
}

// Waits for tokens in rounds and gives false when they are not to be had. Waiting reserves
// nothing: other callers may take the tokens first, so each round refills and tries again.
Engine::Task<bool> TokenBucket::TryAcquireTokenAsync(double amount, bool failFast, std::stop_token stop) {
  if (amount <= 0) co_return false;
  for (int attempt = 1;; ++attempt) {
    // The inner scope ends the lock before the pause; otherwise one waiting call would block the
    // others.
    int wait = 0;
    {
      const std::lock_guard lock(mutex);
      // Until UpdateClientSendingRate meets a throttling error the bucket does not limit anything.
      if (!enabled) co_return true;
      Refill();
      wait = ObtainCapacity(amount);
    }
    if (wait == 0) co_return true;
    if (failFast || attempt >= MaxAttempts) co_return false;
    co_await RetryPause(std::chrono::milliseconds(wait), stop).Anywhere();
  }
}

// Measures the sending rate and derives the permitted one from it: a cut on throttling, a cubic
// climb otherwise. It runs for successes and for retried failures, so both count as requests.
void TokenBucket::UpdateClientSendingRate(bool isThrottlingError) {
  const std::lock_guard lock(mutex);
  const double now = Now();
  // Rounds down to half seconds: 10.7 becomes 10.5.
  const double bucket = std::floor(now * 2.0) / 2.0;
  ++requestCount;
  if (bucket > lastTxRateBucket) {
    // The new measurement weighs 0.8 and the old rate 0.2. Ten requests in half a second are 20
    // per second; with an old rate of 5 the result is 17. The check above keeps the divisor
    // greater than zero.
    measuredTxRate = double(requestCount) / (bucket - lastTxRateBucket) * 0.8 + measuredTxRate * 0.2;
    requestCount = 0;
    lastTxRateBucket = bucket;
  }
  double newRate = 0;
  if (isThrottlingError) {
    // Once limiting is on, the cut starts from the lower of the measured and the permitted rate.
    const double rate = enabled ? std::min(measuredTxRate, fillRate.value_or(measuredTxRate)) : measuredTxRate;
    lastMaxRate = rate;
    // The time the climb needs to get back to lastMaxRate after a cut to 70 percent. For a rate of
    // 10 it is the cube root of 7.5, about 1.96 seconds.
    timeWindow = std::cbrt(lastMaxRate * (1 - 0.7) / 0.4);
    lastThrottleTime = now;
    newRate = rate * 0.7;
    enabled = true;
  } else {
    timeWindow = std::cbrt(lastMaxRate * (1 - 0.7) / 0.4);
    // With a former rate of 10 this gives 7 right after the throttling, 10 again after 1.96
    // seconds, and more from then on, slowly at first and then faster.
    newRate = 0.4 * std::pow(now - lastThrottleTime - timeWindow, 3) + lastMaxRate;
  }
  // Keeps the permitted rate within twice the rate really used, so a quiet client does not build
  // up a large allowance.
  newRate = std::min(newRate, 2 * measuredTxRate);
  // Must come before the new rate is set, so that the time already passed is credited at the old
  // one.
  Refill();
  fillRate = std::max(newRate, 0.5);
  // At least 1, or a request for one token could never be met.
  maxCapacity = std::max(newRate, 1.0);
  currentCapacity = std::min(currentCapacity, *maxCapacity);
}

// Throws when the bucket refuses, with the previous failure as the cause. RetryHandler calls this
// outside its try, so the exception ends the call and is not retried.
Engine::Task<> AdaptiveRetryPolicy::ObtainSendTokenAsync(ExecutionContext& context, std::exception_ptr lastError) {
  const bool failFast = context.RequestContext.ClientConfig->FastFailRequests;
  if (co_await Bucket.TryAcquireTokenAsync(1, failFast, context.RequestContext.CancellationToken).Anywhere()) co_return;
  std::string message = lastError ? "While attempting to retry a request error capacity could not be obtained"
                                  : "The initial request cannot be attempted because capacity could not be obtained";
  message += failFast ? ". The client is configured to fail fast and there is insufficient capacity to attempt the "
                        "request."
                      : ". There is insufficient capacity to attempt the request after attempting to obtain capacity "
                        "multiple times.";
  throw OrvelClientException(message, lastError);
}

bool AdaptiveRetryPolicy::OnRetry(ExecutionContext& context, bool bypassAcquireCapacity, bool isThrottlingError) {
  // The rate is updated even if the budget then refuses the retry, as the request was sent all the
  // same.
  Bucket.UpdateClientSendingRate(isThrottlingError);
  return StandardRetryPolicy::OnRetry(context, bypassAcquireCapacity, isThrottlingError);
}

void AdaptiveRetryPolicy::NotifySuccess(ExecutionContext& context) {
  Bucket.UpdateClientSendingRate(false);
  StandardRetryPolicy::NotifySuccess(context);
}

// Repeats the call until it succeeds or the policy declines. The failure is carried out of the
// handler in a variable because a coroutine may not co_await inside a catch block.
Engine::Task<> RetryHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  auto& call = context->RequestContext;
  co_await Policy->ObtainSendTokenAsync(*context, nullptr).Anywhere();
  for (;;) {
    std::exception_ptr failure;
    try {
      // Clears what a failed attempt left behind, so it cannot be taken for the answer of the next
      // one.
      context->ResponseContext = {};
      co_await CallInner(context).Anywhere();
      Policy->NotifySuccess(*context);
      co_return;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!Policy->Retry(*context, failure)) {
      Log->Error(failure, "{0} making request {1} to {2}. Attempt {3}.", ShortName(failure), call.RequestName(),
                 EndpointText(*context), call.Retries + 1);
      std::rethrow_exception(failure);
    }
    // Counted before the wait, so the delay formulas see 1 for the first retry.
    ++call.Retries;
    call.Metrics.SetCounter(Metric::AttemptCount, call.Retries);
    Log->Error(failure, "{0} making request {1} to {2}. Attempting retry {3} of {4}.", ShortName(failure),
               call.RequestName(), EndpointText(*context), call.Retries, Policy->MaxRetries);
    co_await Policy->ObtainSendTokenAsync(*context, failure).Anywhere();
    auto timing = call.Metrics.StartEvent(Metric::RetryPauseTime);
    co_await Policy->WaitBeforeRetryAsync(*context).Anywhere();
  }
}

std::shared_ptr<RetryPolicy> MakeRetryPolicy(const ClientConfig& config) {
  switch (config.RetryMode()) {
  case RequestRetryMode::Legacy: return std::make_shared<DefaultRetryPolicy>(config);
  case RequestRetryMode::Standard: return std::make_shared<StandardRetryPolicy>(config);
  case RequestRetryMode::Adaptive: return std::make_shared<AdaptiveRetryPolicy>(config);
  }
  // Reached only by a value that is none of the three modes.
  throw Engine::InvalidOperation("Unknown retry mode");
}

} // namespace Orvel::Runtime
