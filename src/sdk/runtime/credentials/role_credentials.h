#pragma once

#include "engine/core/errors.h"
#include "sdk/runtime/config/region_endpoint.h"
#include "sdk/runtime/credentials/late_bound.h"
#include "sdk/runtime/credentials/refreshing_credentials.h"

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {

/// Credentials of a role, assumed with other credentials through the token service. Refreshed 5 minutes early.
class AssumeRoleOrvelCredentials : public RefreshingOrvelCredentials {
public:
  AssumeRoleOrvelCredentials(std::shared_ptr<OrvelCredentials> sourceCredentials, std::string roleRef,
                             std::string roleSessionName, AssumeRoleOrvelCredentialsOptions options = {});

  const std::shared_ptr<OrvelCredentials> SourceCredentials;
  const std::string RoleRef, RoleSessionName;
  const AssumeRoleOrvelCredentialsOptions Options;

protected:
  std::optional<CredentialsRefreshState> GenerateNewCredentials() override;
};

/// Credentials of a role, assumed with a web-identity token that a file holds.
class AssumeRoleWithWebIdentityCredentials : public RefreshingOrvelCredentials {
public:
  static constexpr std::string_view WebIdentityTokenFileVariable = "Orvel_WEB_IDENTITY_TOKEN_FILE";
  static constexpr std::string_view RoleRefVariable = "Orvel_ROLE_REF";
  static constexpr std::string_view RoleSessionNameVariable = "Orvel_ROLE_SESSION_NAME";
  static constexpr std::string_view SessionNamePattern = R"(^[\w+=,.@-]{2,64}$)";

  /// Throws argument errors for a relative token file, no role, or a session name outside the pattern; an empty
  /// session name takes the process's default.
  AssumeRoleWithWebIdentityCredentials(std::string webIdentityTokenFile, std::string roleRef,
                                       std::optional<std::string> roleSessionName,
                                       AssumeRoleWithWebIdentityCredentialsOptions options = {});
  static std::shared_ptr<AssumeRoleWithWebIdentityCredentials> FromEnvironmentVariables();

  const std::string WebIdentityTokenFile, RoleRef, RoleSessionName;

protected:
  std::optional<CredentialsRefreshState> GenerateNewCredentials() override;
  /// Reads the token on the pool and awaits the token service's asynchronous form.
  Engine::Task<std::optional<CredentialsRefreshState>> GenerateNewCredentialsAsync() override;

private:
  static Engine::Task<std::optional<CredentialsRefreshState>>
  GenerateAsync(std::shared_ptr<AssumeRoleWithWebIdentityCredentials> self);
  std::string ReadToken() const;
  std::shared_ptr<ICoreOrvelTokenService_WebIdentity> TokenService() const;
  CredentialsRefreshState Received(const AssumeRoleImmutableCredentials& credentials) const;

  AssumeRoleWithWebIdentityCredentialsOptions options;
};

/// A SAML identity endpoint, reached over HTTPS only.
class SAMLEndpoint {
public:
  /// Throws `Engine::ArgumentError` for an empty name or an address that is not HTTPS.
  SAMLEndpoint(std::string name, std::string endpointUri,
               SAMLAuthenticationType authenticationType = SAMLAuthenticationType::Kerberos);

  const std::string Name, EndpointUri;
  const SAMLAuthenticationType AuthenticationType;
};

std::string_view AuthenticationTypeName(SAMLAuthenticationType type);

/// SAML endpoints kept in the account store's "SAMLEndpoints".
class SAMLEndpointManager {
public:
  static bool IsAvailable();
  void RegisterEndpoint(const SAMLEndpoint& endpoint);
  std::optional<SAMLEndpoint> TryGetEndpoint(const std::string& name);
  /// Throws `Engine::ArgumentError` when none is registered under that name or it does not read.
  SAMLEndpoint GetEndpoint(const std::string& name);
  void UnregisterEndpoint(const std::string& name);
  std::vector<std::string> ListEndpointNames();
  std::vector<SAMLEndpoint> ListEndpoints();
};

/// Federated sessions kept in the account store's "RoleSessions", so that they outlive the process.
class SAMLRoleSessionManager {
public:
  static bool IsAvailable();
  std::optional<SAMLImmutableCredentials> TryGetRoleSession(const std::string& name);
  void RegisterRoleSession(const std::string& name, const SAMLImmutableCredentials& credentials);
  void UnregisterRoleSession(const std::string& name);
  void Clear();
};

struct FederatedAuthenticationCancelledException : Engine::Error {
  using Engine::Error::Error;
};

struct FederatedAuthenticationFailureException : Engine::Error {
  using Engine::Error::Error;
};

struct CredentialRequestCallbackArgs {
  std::optional<std::string> ProfileName, UserIdentity;
  std::any CustomState;
  bool PreviousAuthenticationFailed = false;
};

/// Options of a federated provider; each read and write holds the options' own lock.
class FederatedOrvelCredentialsOptions {
public:
  using Callback = std::function<std::optional<NetworkCredential>(const CredentialRequestCallbackArgs&)>;

  FederatedOrvelCredentialsOptions() = default;
  FederatedOrvelCredentialsOptions(const FederatedOrvelCredentialsOptions& other);
  FederatedOrvelCredentialsOptions& operator=(const FederatedOrvelCredentialsOptions& other);

#define ORVEL_LOCKED_OPTION(Type, Name)                                                                                \
  Type Name() const {                                                                                                  \
    const std::lock_guard lock(mutex);                                                                                 \
    return Name##_;                                                                                                    \
  }                                                                                                                    \
  void Set##Name(Type value) {                                                                                         \
    const std::lock_guard lock(mutex);                                                                                 \
    Name##_ = std::move(value);                                                                                        \
  }
  ORVEL_LOCKED_OPTION(std::optional<std::string>, UserIdentity)
  ORVEL_LOCKED_OPTION(Callback, CredentialRequestCallback)
  ORVEL_LOCKED_OPTION(std::optional<std::string>, ProfileName)
  ORVEL_LOCKED_OPTION(std::any, CustomCallbackState)
  ORVEL_LOCKED_OPTION(std::shared_ptr<const RegionEndpoint>, TokenServiceRegion)
  ORVEL_LOCKED_OPTION(std::optional<std::string>, ProxySettings)
#undef ORVEL_LOCKED_OPTION

private:
  mutable std::mutex mutex;
  std::optional<std::string> UserIdentity_;
  Callback CredentialRequestCallback_;
  std::optional<std::string> ProfileName_;
  std::any CustomCallbackState_;
  std::shared_ptr<const RegionEndpoint> TokenServiceRegion_;
  std::optional<std::string> ProxySettings_;
};

/// Credentials of a role for a user federated through a SAML endpoint; sessions are kept in the account store and
/// reused until 5 minutes before they expire.
class FederatedOrvelCredentials : public RefreshingOrvelCredentials {
public:
  static constexpr int MaxAuthenticationRetries = 3;
  static constexpr std::chrono::hours MaximumCredentialTimespan{1};

  FederatedOrvelCredentials(SAMLEndpoint samlEndpoint, std::string roleRef,
                            FederatedOrvelCredentialsOptions options = {});

  const SAMLEndpoint Endpoint;
  const std::string RoleRef;
  FederatedOrvelCredentialsOptions Options;

protected:
  std::optional<CredentialsRefreshState> GenerateNewCredentials() override;

private:
  std::string RoleSessionName() const;
  CredentialsRefreshState Authenticate(const std::optional<NetworkCredential>& user);

  SAMLRoleSessionManager sessions;
};

} // namespace Orvel::Runtime
