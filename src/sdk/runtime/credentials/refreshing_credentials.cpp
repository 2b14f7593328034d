/*
 * Caches credentials that expire and replaces them on demand, for synchronous and asynchronous
 * callers alike. A caller first takes the gate, then reads the cached state, generates a new one
 * if it is absent or expired, and stores it before the gate is released. The gate admits one
 * refresh at a time, while the separate `mutex` covers only short accesses to the fields and is
 * not held during generation. Date parsing and formatting and the reading of credential responses
 * in JSON support this.
 */
#include "sdk/runtime/credentials/refreshing_credentials.h"

#include "engine/async/pool.h"
#include "engine/core/json.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <cstdio>
#include <ctime>

namespace Orvel::Runtime {

namespace Utils = Util::OrvelSDKUtils;

std::optional<Engine::Clock::TimePoint> ParseIsoDateTime(std::string_view text) {
  int year, month, day, hour, minute, second, consumed = 0;
  const std::string input(text);
  // `%n` stores how many characters were read but does not count as a conversion, so a full match
  // returns 6. The rest of the text, from `consumed` on, holds the fraction and zone.
  if (std::sscanf(input.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                  &consumed) != 6) {
    return std::nullopt;
  }
  std::string_view rest = std::string_view(input).substr(size_t(consumed));
  std::chrono::nanoseconds fraction{0};
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    // The first digit is worth 100,000,000 ns and each further one a tenth of that: ".25" gives
    // 200,000,000 + 50,000,000 ns. After nine digits the scale is 0, so further digits are read
    // but add nothing.
    int64_t scale = 100'000'000;
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
      fraction += std::chrono::nanoseconds((rest.front() - '0') * scale);
      scale /= 10;
      rest.remove_prefix(1);
    }
  }
  std::chrono::minutes offset{0};
  // Text without a zone is taken as UTC.
  if (rest == "Z" || rest == "z" || rest.empty()) {
  } else if ((rest.front() == '+' || rest.front() == '-') && rest.size() == 6 && rest[3] == ':') {
    const int sign = rest.front() == '-' ? -1 : 1;
    const auto hours = Engine::Text::ParseNumber<int>(rest.substr(1, 2));
    const auto minutes = Engine::Text::ParseNumber<int>(rest.substr(4, 2));
    if (!hours || !minutes) return std::nullopt;
    // "+02:00" gives 120 minutes and "-05:30" gives -330. The offset is subtracted below, so
    // 12:00+02:00 becomes 10:00 UTC.
    offset = std::chrono::minutes(sign * (*hours * 60 + *minutes));
  } else {
    return std::nullopt;
  }
  const auto date = std::chrono::year{year} / month / day;
  // `ok` rejects days that do not exist, such as 30 February. Second 60 is let through for leap
  // seconds and rolls over, so 23:59:60 becomes midnight of the next day.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  return std::chrono::sys_days{date} + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second) + std::chrono::duration_cast<Engine::Clock::TimePoint::duration>(fraction) -
         offset;
}

std::string FormatRoundTrip(Engine::Clock::TimePoint time) {
  // Rounding down, not towards zero, keeps the fraction from going negative for times before 1970.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  // The fraction is counted in units of 100 ns, which gives seven digits: a quarter of a second is
  // 2,500,000 units, printed as ".2500000". Anything finer is cut off.
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(time - seconds).count() / 100;
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%07lld", static_cast<long long>(ticks));
  return Engine::Clock::FormatUtc(seconds, "%Y-%m-%dT%H:%M:%S") + fraction + "Z";
}

bool RefreshingOrvelCredentials::CredentialsRefreshState::IsExpiredWithin(std::chrono::milliseconds preempt) const {
  // The comparison is strict: with an expiry of 12:00 and 5 minutes of preemption, 11:55 exactly
  // is still valid.
  return Utils::CorrectedUtcNow() > Expiration - preempt;
}

RefreshingOrvelCredentials::RefreshingOrvelCredentials() : logger(Logger::For<RefreshingOrvelCredentials>()) {}

RefreshingOrvelCredentials::~RefreshingOrvelCredentials() = default;

// Blocks the thread until the gate is free. Ownership is a flag, not tied to a thread, so a
// coroutine that resumes on another thread can still release it.
void RefreshingOrvelCredentials::RefreshGate::Acquire() {
  std::unique_lock lock(mutex);
  freed.wait(lock, [this] { return !held; });
  held = true;
}

// Does not block while the gate is held: the caller is queued and gets a task that Release
// completes. Testing `held` and joining the queue happen under one lock, so a release cannot slip
// in between.
Engine::Task<> RefreshingOrvelCredentials::RefreshGate::AcquireAsync() {
  Engine::TaskSource<> turn;
  {
    const std::lock_guard lock(mutex);
    if (held) {
      awaiting.push_back(turn);
      return turn.GetTask();
    }
    held = true;
  }
  turn.SetResult();
  return turn.GetTask();
}

void RefreshingOrvelCredentials::RefreshGate::Release() {
  std::optional<Engine::TaskSource<>> next;
  {
    const std::lock_guard lock(mutex);
    if (awaiting.empty()) {
      // The flag is cleared only when no task is queued. During a handover it stays set, so queued
      // tasks go before blocked threads.
      held = false;
    } else {
      // The gate passes straight to the caller that awaits it longest.
      next = std::move(awaiting.front());
      awaiting.pop_front();
    }
  }
  if (next) {
    // Completed after the lock is dropped, so code that the completion sets off can use the gate
    // itself.
    next->SetResult();
  } else {
    // Waking one thread is enough, as only one can take the gate.
    freed.notify_one();
  }
}

std::pair<std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>, std::chrono::milliseconds>
RefreshingOrvelCredentials::Current() const {
  const std::lock_guard lock(mutex);
  // Both values are read under one lock, so they belong together.
  return {currentState, preemptExpiryTime};
}

// `state` must hold a value. Callers ensure this: an empty state triggers generation, and
// UpdateToGeneratedCredentials throws if the result is empty too.
ImmutableCredentials RefreshingOrvelCredentials::Keep(std::optional<CredentialsRefreshState> state) {
  const std::lock_guard lock(mutex);
  currentState = std::move(state);
  return currentState->Credentials.Copy();
}

std::optional<ImmutableCredentials> RefreshingOrvelCredentials::GetCredentials() {
  gate.Acquire();
  const GateHold hold{gate};
  // Read only once the gate is held, so a caller that waited sees what the previous holder stored
  // and need not refresh again.
  auto [state, preempt] = Current();
  if (ShouldUpdateState(state, preempt, *logger)) {
    state = GenerateNewCredentials();
    // If this or the generation throws, Keep is not reached and the stored state is left as it
    // was.
    UpdateToGeneratedCredentials(state, preempt);
  }
  return Keep(std::move(state));
}

Engine::Task<ImmutableCredentials> RefreshingOrvelCredentials::GetCredentialsAsync() {
  return RefreshAsync(shared_from_this());
}

// Follows the same steps as GetCredentials and shares its gate, so the two kinds of caller do not
// refresh at the same time. `self` keeps the object alive across the awaits.
Engine::Task<ImmutableCredentials>
RefreshingOrvelCredentials::RefreshAsync(std::shared_ptr<RefreshingOrvelCredentials> self) {
  co_await self->gate.AcquireAsync().Anywhere();
  const GateHold hold{self->gate};
  auto [state, preempt] = self->Current();
  if (ShouldUpdateState(state, preempt, *self->logger)) {
    state = co_await self->GenerateNewCredentialsAsync().Anywhere();
    self->UpdateToGeneratedCredentials(state, preempt);
  }
  co_return self->Keep(std::move(state));
}

std::chrono::milliseconds RefreshingOrvelCredentials::PreemptExpiryTime() const {
  const std::lock_guard lock(mutex);
  return preemptExpiryTime;
}

void RefreshingOrvelCredentials::SetPreemptExpiryTime(std::chrono::milliseconds value) {
  if (value < std::chrono::milliseconds::zero()) {
    throw Engine::ArgumentError("PreemptExpiryTime cannot be negative (Parameter 'value')");
  }
  const std::lock_guard lock(mutex);
  // Takes effect with the next generated credentials; the stored expiry already has the earlier
  // value subtracted.
  preemptExpiryTime = value;
}

bool RefreshingOrvelCredentials::ShouldUpdate() const {
  const std::lock_guard lock(mutex);
  return ShouldUpdateState(currentState, preemptExpiryTime, *logger);
}

void RefreshingOrvelCredentials::ClearCredentials() {
  const std::lock_guard lock(mutex);
  // With no state left, ShouldUpdateState asks for new credentials whatever the old expiry was.
  currentState.reset();
}

void RefreshingOrvelCredentials::Dispose() {
  const std::lock_guard lock(mutex);
  disposed = true;
}

// A derived class overrides this or the asynchronous form. The default of the latter calls this
// one on the pool, so overriding this alone serves both.
std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>
RefreshingOrvelCredentials::GenerateNewCredentials() {
  throw Engine::InvalidOperation("The method or operation is not implemented.");
}

Engine::Task<std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>>
RefreshingOrvelCredentials::GenerateNewCredentialsAsync() {
  return Engine::Pool::Run([self = shared_from_this()] { return self->GenerateNewCredentials(); });
}

// Takes its values as parameters and does not lock, so ShouldUpdate can call it while holding
// `mutex`.
bool RefreshingOrvelCredentials::ShouldUpdateState(const std::optional<CredentialsRefreshState>& state,
                                                   std::chrono::milliseconds preempt, Logger& logger) {
  if (!state) return true;
  // Zero, because a stored expiry already has the preemption taken off; subtracting it here would
  // count it twice. The log adds it back: with 5 minutes, a stored 11:55 is shown as 12:00.
  if (state->IsExpiredWithin(std::chrono::milliseconds::zero())) {
    logger.InfoFormat("Determined refreshing credentials should update. Expiration time: {0}, Current time: {1}",
                      FormatRoundTrip(state->Expiration + preempt), FormatRoundTrip(Utils::CorrectedUtcNow()));
    return true;
  }
  return false;
}

void RefreshingOrvelCredentials::UpdateToGeneratedCredentials(std::optional<CredentialsRefreshState>& state,
                                                              std::chrono::milliseconds preempt) {
  // Checked against the real expiry, before the preemption is subtracted, so only empty or truly
  // expired results are refused.
  if (ShouldUpdateState(state, preempt, *logger)) {
    if (!state) throw OrvelClientException("Unable to generate temporary credentials");
    throw OrvelClientException(
        "The retrieved credentials have already expired: Now = " + FormatRoundTrip(Utils::CorrectedUtcNow()) +
        ", Credentials expiration = " + FormatRoundTrip(state->Expiration));
  }
  state->Expiration -= preempt;
  // True when the credentials live for less than the preemption, say 3 minutes against 5. They are
  // still handed out, but the next request generates new ones, so this is logged and not thrown.
  if (ShouldUpdateState(state, preempt, *logger)) {
    logger->InfoFormat("The preempt expiry time is set too high: Current time = {0}, Credentials expiry time = {1}, "
                       "Preempt expiry time = {2}.",
                       FormatRoundTrip(Utils::CorrectedUtcNow()), FormatRoundTrip(state->Expiration),
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(preempt).count()) + " s");
  }
}

std::string
URIBasedRefreshingCredentialHelper::GetContents(const std::string& uri, const std::optional<std::string>& proxy,
                                                const std::vector<std::pair<std::string, std::string>>& headers) {
  return Utils::ExecuteHttpRequest(uri, "GET", "", std::chrono::milliseconds::zero(), proxy, headers);
}

namespace {

// An absent or null field gives nothing, while a value of another type is an error, so a malformed
// response is not mistaken for an incomplete one.
std::optional<std::string> Text(const Engine::Json& json, const char* name) {
  const auto found = json.find(name);
  if (found == json.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw Engine::FormatError(std::string("Expected a string for ") + name + ".");
  return found->get<std::string>();
}

std::optional<Engine::Clock::TimePoint> Time(const Engine::Json& json, const char* name) {
  const auto text = Text(json, name);
  if (!text) return std::nullopt;
  const auto time = ParseIsoDateTime(*text);
  // A date that is present but unreadable throws; only an absent one gives nothing.
  if (!time) throw Engine::FormatError(std::string("Expected a date for ") + name + ".");
  return time;
}

void ReadBase(const Engine::Json& json, URIBasedRefreshingCredentialHelper::SecurityBase& base) {
  if (!json.is_object()) throw Engine::FormatError("Expected a JSON object.");
  base.Code = Text(json, "Code");
  base.Message = Text(json, "Message");
  base.LastUpdated = Time(json, "LastUpdated");
}

} // namespace

URIBasedRefreshingCredentialHelper::SecurityInfo
URIBasedRefreshingCredentialHelper::ReadSecurityInfo(const Engine::Json& json) {
  SecurityInfo info;
  ReadBase(json, info);
  info.InstanceProfileRef = Text(json, "InstanceProfileRef");
  info.InstanceProfileId = Text(json, "InstanceProfileId");
  return info;
}

// Fields may be absent without an error here, and `Code` is not judged; that is left to
// ValidateResponse.
URIBasedRefreshingCredentialHelper::SecurityCredentials
URIBasedRefreshingCredentialHelper::ReadSecurityCredentials(const Engine::Json& json) {
  SecurityCredentials credentials;
  ReadBase(json, credentials);
  credentials.Type = Text(json, "Type");
  credentials.AccessKeyId = Text(json, "AccessKeyId");
  credentials.SecretAccessKey = Text(json, "SecretAccessKey");
  credentials.Token = Text(json, "Token");
  credentials.Expiration = Time(json, "Expiration");
  credentials.RoleRef = Text(json, "RoleRef");
  return credentials;
}

void URIBasedRefreshingCredentialHelper::ValidateResponse(const SecurityBase& response) {
  // Case is ignored. A response without a code is compared as empty text, and the error shows an
  // absent code or message as empty quotes.
  if (Engine::Text::EqualsIgnoreCase(response.Code.value_or(""), SuccessCode)) return;
  throw OrvelServiceException("Unable to retrieve credentials. Code = \"" + response.Code.value_or("") +
                              "\". Message = \"" + response.Message.value_or("") + "\".");
}

} // namespace Orvel::Runtime
