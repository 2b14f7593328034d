#pragma once

#include "engine/async/task.h"
#include "engine/core/clock.h"
#include "engine/core/json_fwd.h"
#include "sdk/runtime/auth/credentials.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Orvel::Runtime {

class Logger;

/// Credentials that fetch themselves anew shortly before they expire. One caller at a time checks and regenerates;
/// each gets its own copy. Owned by a `shared_ptr`, so that an asynchronous read keeps it alive.
class RefreshingOrvelCredentials : public OrvelCredentials,
                                   public std::enable_shared_from_this<RefreshingOrvelCredentials> {
public:
  /// The credentials last obtained, and when they stop counting as valid: already moved earlier by the pre-emption.
  struct CredentialsRefreshState {
    ImmutableCredentials Credentials;
    Engine::Clock::TimePoint Expiration;

    /// Whether the corrected time is past the expiry less `preempt`.
    bool IsExpiredWithin(std::chrono::milliseconds preempt) const;
  };

  RefreshingOrvelCredentials();
  ~RefreshingOrvelCredentials() override;

  /// Regenerates first when needed. A failure leaves the previous state, so the next call tries again.
  std::optional<ImmutableCredentials> GetCredentials() override;
  /// The same without blocking the caller: the wait for another caller and the regeneration are awaited, and the
  /// task goes on wherever they end.
  Engine::Task<ImmutableCredentials> GetCredentialsAsync();

  std::chrono::milliseconds PreemptExpiryTime() const;
  /// Throws `Engine::ArgumentError` for a negative span.
  void SetPreemptExpiryTime(std::chrono::milliseconds value);

  bool ShouldUpdate() const;
  void ClearCredentials();
  virtual void Dispose();

protected:
  /// Fresh credentials, or nothing when none could be had. The base throws.
  virtual std::optional<CredentialsRefreshState> GenerateNewCredentials();
  /// The same as a task; the base runs `GenerateNewCredentials` on the pool.
  virtual Engine::Task<std::optional<CredentialsRefreshState>> GenerateNewCredentialsAsync();

  std::shared_ptr<Logger> logger;

private:
  /// Lets one caller at a time check and regenerate, whether it blocks or awaits its turn.
  class RefreshGate {
  public:
    void Acquire();
    Engine::Task<> AcquireAsync();
    void Release();

  private:
    std::mutex mutex;
    std::condition_variable freed;
    bool held = false;
    std::deque<Engine::TaskSource<>> awaiting;
  };

  /// Holds the gate for a scope, and lets it go however the scope ends.
  struct GateHold {
    RefreshGate& gate;
    ~GateHold() { gate.Release(); }
  };

  static Engine::Task<ImmutableCredentials> RefreshAsync(std::shared_ptr<RefreshingOrvelCredentials> self);
  static bool ShouldUpdateState(const std::optional<CredentialsRefreshState>& state, std::chrono::milliseconds preempt,
                                Logger& logger);
  void UpdateToGeneratedCredentials(std::optional<CredentialsRefreshState>& state, std::chrono::milliseconds preempt);
  /// The state and the pre-emption as they are now.
  std::pair<std::optional<CredentialsRefreshState>, std::chrono::milliseconds> Current() const;
  ImmutableCredentials Keep(std::optional<CredentialsRefreshState> state);

  RefreshGate gate;
  mutable std::mutex mutex;
  std::optional<CredentialsRefreshState> currentState;
  std::chrono::milliseconds preemptExpiryTime{0};
  bool disposed = false;
};

/// The base of the providers that read credentials as JSON from a plain HTTP endpoint of the host.
class URIBasedRefreshingCredentialHelper : public RefreshingOrvelCredentials {
public:
  static constexpr std::string_view SuccessCode = "Success";

  struct SecurityBase {
    std::optional<std::string> Code, Message;
    std::optional<Engine::Clock::TimePoint> LastUpdated;
  };
  struct SecurityInfo : SecurityBase {
    std::optional<std::string> InstanceProfileRef, InstanceProfileId;
  };
  struct SecurityCredentials : SecurityBase {
    std::optional<std::string> Type, AccessKeyId, SecretAccessKey, Token, RoleRef;
    std::optional<Engine::Clock::TimePoint> Expiration;
  };

  /// One GET with the default time-out; the body text.
  static std::string GetContents(const std::string& uri, const std::optional<std::string>& proxy = std::nullopt,
                                 const std::vector<std::pair<std::string, std::string>>& headers = {});
  static SecurityInfo ReadSecurityInfo(const Engine::Json& json);
  static SecurityCredentials ReadSecurityCredentials(const Engine::Json& json);
  /// Throws `OrvelServiceException` unless the code is "Success".
  static void ValidateResponse(const SecurityBase& response);
};

/// "2026-12-28T23:47:21Z", with optional fractions and an offset; nothing for other text.
std::optional<Engine::Clock::TimePoint> ParseIsoDateTime(std::string_view text);
/// "yyyy-MM-ddTHH:mm:ss.fffffffZ".
std::string FormatRoundTrip(Engine::Clock::TimePoint time);

} // namespace Orvel::Runtime
