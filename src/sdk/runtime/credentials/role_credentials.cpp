#include "sdk/runtime/credentials/role_credentials.h"

#include "engine/async/pool.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/config/regions.h"
#include "sdk/runtime/credentials/account_store.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <cmath>
#include <cstdlib>
#include <regex>

namespace Orvel::Runtime {

namespace {

namespace Names = LateBoundNames;

std::shared_ptr<const RegionEndpoint> TokenServiceRegion() {
  if (const auto region = OrvelConfigs::OrvelRegion(); !region.value_or("").empty()) {
    return RegionEndpoint::GetBySystemName(*region);
  }
  return KnownRegions::Default();
}

/// The token-service client, with the given credentials and a configuration for the region. A client that cannot be
/// made is logged and fails as an invalid operation.
template <class Interface>
std::shared_ptr<Interface> TokenServiceClient(std::shared_ptr<OrvelCredentials> credentials,
                                              std::shared_ptr<const RegionEndpoint> region,
                                              const std::optional<std::string>& proxy, Logger& logger) {
  const std::string assembly(Names::TokenServiceAssembly);
  try {
    auto config = ServiceClientHelpers::CreateServiceConfig(assembly, std::string(Names::TokenServiceConfig));
    config->SetServiceURL(std::nullopt);
    config->SetRegionEndpoint(std::move(region));
    if (proxy) config->SetProxyHost(proxy);
    return ServiceClientHelpers::CreateServiceFromAssembly<Interface>(assembly, std::string(Names::TokenServiceClient),
                                                                      std::move(credentials), std::move(config));
  } catch (...) {
    const auto message = "Assembly " + assembly +
                         " could not be found or loaded. This assembly must be available at runtime to use "
                         "Orvel.Runtime.AssumeRoleOrvelCredentials.";
    logger.Error(std::current_exception(), message);
    throw Engine::InvalidOperation(message, std::current_exception());
  }
}

std::optional<std::string> RoleVariable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value || !*value) return std::nullopt;
  return value;
}

const std::string& DefaultSessionName() {
  static const std::string name = Engine::Random::Uuid();
  return name;
}

} // namespace

AssumeRoleOrvelCredentials::AssumeRoleOrvelCredentials(std::shared_ptr<OrvelCredentials> sourceCredentials,
                                                       std::string roleRef, std::string roleSessionName,
                                                       AssumeRoleOrvelCredentialsOptions options)
    : SourceCredentials(std::move(sourceCredentials)), RoleRef(std::move(roleRef)),
      RoleSessionName(std::move(roleSessionName)), Options(std::move(options)) {
  logger = Logger::For<AssumeRoleOrvelCredentials>();
  SetPreemptExpiryTime(std::chrono::minutes(5));
}

std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>
AssumeRoleOrvelCredentials::GenerateNewCredentials() {
  const auto client = TokenServiceClient<ICoreOrvelTokenService>(SourceCredentials, TokenServiceRegion(),
                                                                 Options.ProxySettings, *logger);
  auto credentials = client->CredentialsFromAssumeRoleAuthentication(RoleRef, RoleSessionName, Options);
  logger->InfoFormat("New credentials created for assume role that expire at {0}",
                     FormatRoundTrip(credentials.Expiration));
  return CredentialsRefreshState{credentials, credentials.Expiration};
}

AssumeRoleWithWebIdentityCredentials::AssumeRoleWithWebIdentityCredentials(
    std::string webIdentityTokenFile, std::string roleRef, std::optional<std::string> roleSessionName,
    AssumeRoleWithWebIdentityCredentialsOptions options)
    : WebIdentityTokenFile(std::move(webIdentityTokenFile)), RoleRef(std::move(roleRef)),
      RoleSessionName(roleSessionName.value_or("").empty() ? DefaultSessionName() : *roleSessionName),
      options(std::move(options)) {
  logger = Logger::For<AssumeRoleWithWebIdentityCredentials>();
  if (WebIdentityTokenFile.empty()) {
    throw Engine::ArgumentError(
        "The webIdentityTokenFile must be an absolute path. (Parameter 'webIdentityTokenFile')");
  }
  if (!Util::OrvelSDKUtils::IsAbsolutePath(WebIdentityTokenFile)) {
    throw Engine::ArgumentError(
        "The webIdentityTokenFile must be an absolute path. (Parameter 'webIdentityTokenFile')");
  }
  if (RoleRef.empty()) throw Engine::ArgumentError("The role reference must be specified. (Parameter 'roleRef')");
  if (!std::regex_match(RoleSessionName, std::regex(std::string(SessionNamePattern)))) {
    throw Engine::ArgumentError("The value must match the regex pattern @\"" + std::string(SessionNamePattern) +
                                "\". (Parameter 'roleSessionName')");
  }
  SetPreemptExpiryTime(std::chrono::minutes(5));
}

std::shared_ptr<AssumeRoleWithWebIdentityCredentials> AssumeRoleWithWebIdentityCredentials::FromEnvironmentVariables() {
  return std::make_shared<AssumeRoleWithWebIdentityCredentials>(RoleVariable(WebIdentityTokenFileVariable).value_or(""),
                                                                RoleVariable(RoleRefVariable).value_or(""),
                                                                RoleVariable(RoleSessionNameVariable));
}

std::string AssumeRoleWithWebIdentityCredentials::ReadToken() const {
  for (int attempt = 1;; ++attempt) {
    try {
      const auto text = Engine::Files::Read(WebIdentityTokenFile);
      if (!text) throw Engine::IoError("Could not find file '" + WebIdentityTokenFile + "'.");
      return *text;
    } catch (...) {
      if (attempt >= 4) {
        logger->DebugFormat("A token could not be loaded from the WebIdentityTokenFile at {0}.", WebIdentityTokenFile);
        throw Engine::InvalidOperation("A token could not be loaded from the WebIdentityTokenFile.",
                                       std::current_exception());
      }
      Util::OrvelSDKUtils::Sleep(
          std::min(std::chrono::milliseconds(int64_t(std::pow(4, attempt)) * 100), std::chrono::milliseconds(1000)));
    }
  }
}

std::shared_ptr<ICoreOrvelTokenService_WebIdentity> AssumeRoleWithWebIdentityCredentials::TokenService() const {
  return TokenServiceClient<ICoreOrvelTokenService_WebIdentity>(std::make_shared<AnonymousOrvelCredentials>(),
                                                                TokenServiceRegion(), options.ProxySettings, *logger);
}

RefreshingOrvelCredentials::CredentialsRefreshState
AssumeRoleWithWebIdentityCredentials::Received(const AssumeRoleImmutableCredentials& credentials) const {
  logger->InfoFormat("New credentials created using assume role with web identity that expire at {0}",
                     FormatRoundTrip(credentials.Expiration));
  return CredentialsRefreshState{credentials, credentials.Expiration};
}

std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>
AssumeRoleWithWebIdentityCredentials::GenerateNewCredentials() {
  const auto token = ReadToken();
  auto client = TokenService();
  const auto credentials =
      client->CredentialsFromAssumeRoleWithWebIdentityAuthentication(token, RoleRef, RoleSessionName, options);
  client.reset();
  return Received(credentials);
}

Engine::Task<std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>>
AssumeRoleWithWebIdentityCredentials::GenerateNewCredentialsAsync() {
  return GenerateAsync(std::static_pointer_cast<AssumeRoleWithWebIdentityCredentials>(shared_from_this()));
}

Engine::Task<std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>>
AssumeRoleWithWebIdentityCredentials::GenerateAsync(std::shared_ptr<AssumeRoleWithWebIdentityCredentials> self) {
  // The token file may be retried with pauses, which hold a pool thread rather than the caller.
  co_await Engine::ToPool();
  const auto token = self->ReadToken();
  auto client = self->TokenService();
  const auto credentials = co_await client
                               ->CredentialsFromAssumeRoleWithWebIdentityAuthenticationAsync(
                                   token, self->RoleRef, self->RoleSessionName, self->options)
                               .Anywhere();
  client.reset();
  co_return self->Received(credentials);
}

std::string_view AuthenticationTypeName(SAMLAuthenticationType type) {
  switch (type) {
  case SAMLAuthenticationType::NTLM: return "NTLM";
  case SAMLAuthenticationType::Digest: return "Digest";
  case SAMLAuthenticationType::Kerberos: return "Kerberos";
  case SAMLAuthenticationType::Negotiate: return "Negotiate";
  }
  return "Kerberos";
}

SAMLEndpoint::SAMLEndpoint(std::string name, std::string endpointUri, SAMLAuthenticationType authenticationType)
    : Name(std::move(name)), EndpointUri(std::move(endpointUri)), AuthenticationType(authenticationType) {
  if (Name.empty()) throw Engine::ArgumentError("Name is null or empty.");
  if (!Engine::Text::ToLower(EndpointUri).starts_with("https://")) {
    throw Engine::ArgumentError("EndpointUri is not Https protocol.");
  }
}

namespace {

constexpr auto EndpointsType = "SAMLEndpoints";
constexpr auto SessionsType = "RoleSessions";

std::optional<SAMLAuthenticationType> ParseAuthenticationType(std::string_view text) {
  for (const auto type : {SAMLAuthenticationType::NTLM, SAMLAuthenticationType::Digest,
                          SAMLAuthenticationType::Kerberos, SAMLAuthenticationType::Negotiate}) {
    if (Engine::Text::EqualsIgnoreCase(text, AuthenticationTypeName(type))) return type;
  }
  return std::nullopt;
}

} // namespace

bool SAMLEndpointManager::IsAvailable() {
  return UserCrypto::IsUserCryptAvailable();
}

void SAMLEndpointManager::RegisterEndpoint(const SAMLEndpoint& endpoint) {
  auto settings = PersistenceManager::GetSettings(EndpointsType);
  auto* entry = settings.Find(endpoint.Name);
  if (!entry) entry = &settings.NewObjectSettings(endpoint.Name);
  entry->Set("Endpoint", endpoint.EndpointUri);
  entry->Set("AuthenticationType", std::string(AuthenticationTypeName(endpoint.AuthenticationType)));
  PersistenceManager::SaveSettings(settings);
}

SAMLEndpoint SAMLEndpointManager::GetEndpoint(const std::string& name) {
  auto settings = PersistenceManager::GetSettings(EndpointsType);
  const auto* entry = settings.Find(name);
  if (!entry) throw Engine::ArgumentError("There is no SAML endpoint registered with name " + name + ".");
  try {
    const auto type = ParseAuthenticationType(entry->GetValueOrDefault("AuthenticationType", "Kerberos"));
    if (!type) throw Engine::FormatError("Unknown authentication type.");
    return SAMLEndpoint(name, entry->GetValueOrDefault("Endpoint", ""), *type);
  } catch (...) {
    throw Engine::ArgumentError("Error reading A SAML endpoint with name " + name + ".", std::current_exception());
  }
}

std::optional<SAMLEndpoint> SAMLEndpointManager::TryGetEndpoint(const std::string& name) {
  try {
    return GetEndpoint(name);
  } catch (...) {
    Logger::For<SAMLEndpointManager>()->InfoFormat("Unable to load SAML Endpoint '{0}'.", name);
    return std::nullopt;
  }
}

void SAMLEndpointManager::UnregisterEndpoint(const std::string& name) {
  auto settings = PersistenceManager::GetSettings(EndpointsType);
  settings.Remove(name);
  PersistenceManager::SaveSettings(settings);
}

std::vector<std::string> SAMLEndpointManager::ListEndpointNames() {
  std::vector<std::string> names;
  const auto settings = PersistenceManager::GetSettings(EndpointsType);
  for (const auto& entry : settings.Entries())
    names.push_back(entry.UniqueKey());
  return names;
}

std::vector<SAMLEndpoint> SAMLEndpointManager::ListEndpoints() {
  std::vector<SAMLEndpoint> endpoints;
  for (const auto& name : ListEndpointNames()) {
    if (auto endpoint = TryGetEndpoint(name)) endpoints.push_back(std::move(*endpoint));
  }
  return endpoints;
}

bool SAMLRoleSessionManager::IsAvailable() {
  return UserCrypto::IsUserCryptAvailable();
}

std::optional<SAMLImmutableCredentials> SAMLRoleSessionManager::TryGetRoleSession(const std::string& name) {
  const auto logger = Logger::For<SAMLRoleSessionManager>();
  auto settings = PersistenceManager::GetSettings(SessionsType);
  const auto* entry = settings.Find(name);
  if (!entry) return std::nullopt;
  try {
    auto credentials = SAMLImmutableCredentials::FromJson(entry->GetValueOrDefault("RoleSession", ""));
    if (credentials.Expires <= Util::OrvelSDKUtils::CorrectedUtcNow()) {
      logger->InfoFormat("Skipping serialized credentials due to expiry.");
      return std::nullopt;
    }
    return credentials;
  } catch (...) {
    logger->InfoFormat("Unable to load SAML role session '{0}'.", name);
    return std::nullopt;
  }
}

void SAMLRoleSessionManager::RegisterRoleSession(const std::string& name, const SAMLImmutableCredentials& credentials) {
  auto settings = PersistenceManager::GetSettings(SessionsType);
  auto* entry = settings.Find(name);
  if (!entry) entry = &settings.NewObjectSettings(name);
  entry->Set("RoleSession", credentials.ToJson());
  PersistenceManager::SaveSettings(settings);
}

void SAMLRoleSessionManager::UnregisterRoleSession(const std::string& name) {
  auto settings = PersistenceManager::GetSettings(SessionsType);
  settings.Remove(name);
  PersistenceManager::SaveSettings(settings);
}

void SAMLRoleSessionManager::Clear() {
  PersistenceManager::SaveSettings(SettingsCollection(SessionsType));
}

FederatedOrvelCredentialsOptions::FederatedOrvelCredentialsOptions(const FederatedOrvelCredentialsOptions& other) {
  *this = other;
}

FederatedOrvelCredentialsOptions&
FederatedOrvelCredentialsOptions::operator=(const FederatedOrvelCredentialsOptions& other) {
  if (this == &other) return *this;
  const std::scoped_lock lock(mutex, other.mutex);
  UserIdentity_ = other.UserIdentity_;
  CredentialRequestCallback_ = other.CredentialRequestCallback_;
  ProfileName_ = other.ProfileName_;
  CustomCallbackState_ = other.CustomCallbackState_;
  TokenServiceRegion_ = other.TokenServiceRegion_;
  ProxySettings_ = other.ProxySettings_;
  return *this;
}

FederatedOrvelCredentials::FederatedOrvelCredentials(SAMLEndpoint samlEndpoint, std::string roleRef,
                                                     FederatedOrvelCredentialsOptions options)
    : Endpoint(std::move(samlEndpoint)), RoleRef(std::move(roleRef)), Options(std::move(options)) {
  logger = Logger::For<FederatedOrvelCredentials>();
  SetPreemptExpiryTime(std::chrono::minutes(5));
}

std::string FederatedOrvelCredentials::RoleSessionName() const {
  if (const auto profile = Options.ProfileName(); !profile.value_or("").empty()) return *profile;
  return Endpoint.Name + "," + RoleRef + "," + Options.UserIdentity().value_or("");
}

std::optional<RefreshingOrvelCredentials::CredentialsRefreshState> FederatedOrvelCredentials::GenerateNewCredentials() {
  Validate();
  const auto sessionName = RoleSessionName();
  if (SAMLRoleSessionManager::IsAvailable()) {
    if (const auto stored = sessions.TryGetRoleSession(sessionName);
        stored && stored->Expires - PreemptExpiryTime() > Util::OrvelSDKUtils::CorrectedUtcNow()) {
      return CredentialsRefreshState{*stored, stored->Expires};
    }
  }
  for (int attempt = 0; attempt < MaxAuthenticationRetries; ++attempt) {
    std::optional<NetworkCredential> user;
    const auto identity = Options.UserIdentity();
    if (identity.value_or("").empty()) {
    } else if (const auto callback = Options.CredentialRequestCallback()) {
      user = callback({.ProfileName = Options.ProfileName(),
                       .UserIdentity = identity,
                       .CustomState = Options.CustomCallbackState(),
                       .PreviousAuthenticationFailed = attempt > 0});
      if (!user) throw FederatedAuthenticationCancelledException("User cancelled credential request.");
    } else {
      logger->InfoFormat("FederatedOrvelCredentials configured for a specific user but no credential request "
                         "callback registered; falling back to default identity.");
    }
    try {
      return Authenticate(user);
    } catch (const FederatedAuthenticationFailureException&) {
      logger->InfoFormat("Federated authentication failed on attempt {0}.", attempt + 1);
    }
  }
  return std::nullopt;
}

RefreshingOrvelCredentials::CredentialsRefreshState
FederatedOrvelCredentials::Authenticate(const std::optional<NetworkCredential>& user) {
  auto region = Options.TokenServiceRegion();
  if (!region) region = TokenServiceRegion();
  std::shared_ptr<LateBoundClient> client;
  try {
    const std::string assembly(Names::TokenServiceAssembly);
    auto config = ServiceClientHelpers::CreateServiceConfig(assembly, std::string(Names::TokenServiceConfig));
    config->SetRegionEndpoint(region);
    if (const auto proxy = Options.ProxySettings()) config->SetProxyHost(proxy);
    client = ServiceClientHelpers::CreateClient(assembly, std::string(Names::TokenServiceClient),
                                                std::make_shared<AnonymousOrvelCredentials>(), config);
  } catch (...) {
    throw Engine::InvalidOperation("Assembly " + std::string(Names::TokenServiceAssembly) +
                                       " could not be found or loaded. This assembly must be available at runtime to "
                                       "use this profile class.",
                                   std::current_exception());
  }
  const auto saml = std::dynamic_pointer_cast<ICoreOrvelTokenService_SAML>(client);
  if (!saml) {
    throw Engine::InvalidOperation("The currently loaded version of OrvelSDK.TokenService doesn't support SAML "
                                   "authentication.");
  }
  try {
    auto credentials = saml->CredentialsFromSAMLAuthentication(
        Endpoint.EndpointUri, std::string(AuthenticationTypeName(Endpoint.AuthenticationType)), RoleRef,
        MaximumCredentialTimespan, user);
    if (SAMLRoleSessionManager::IsAvailable()) sessions.RegisterRoleSession(RoleSessionName(), credentials);
    return CredentialsRefreshState{credentials, credentials.Expires};
  } catch (const FederatedAuthenticationFailureException&) {
    // A rejected identity is tried again, with a fresh prompt.
    throw;
  } catch (...) {
    logger->Error(std::current_exception(), "Credential generation from SAML authentication failed.");
    throw OrvelClientException("Credential generation from SAML authentication failed.", std::current_exception());
  }
}

} // namespace Orvel::Runtime
