#pragma once

#include "engine/async/task.h"
#include "engine/core/clock.h"
#include "sdk/runtime/auth/credentials.h"
#include "sdk/runtime/config/client_config.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {

class OrvelServiceClient;

/// The base of service clients that the core creates by name: the token and key services are not part of it.
class LateBoundClient {
public:
  virtual ~LateBoundClient() = default;
};

/// Creates late-bound configurations and clients from an in-process registry of libraries. A library that nobody
/// registered is missing, as at run time.
namespace ServiceClientHelpers {

using ConfigFactory = std::function<std::shared_ptr<ClientConfig>()>;
using ClientFactory = std::function<std::shared_ptr<LateBoundClient>(std::shared_ptr<OrvelCredentials> credentials,
                                                                     std::shared_ptr<ClientConfig> config)>;

struct Library {
  std::map<std::string, ConfigFactory> Configs;
  std::map<std::string, ClientFactory> Clients;
};

void RegisterLibrary(const std::string& assemblyName, Library library);
void UnregisterLibrary(const std::string& assemblyName);

/// Throws `OrvelClientException` "Failed to load assembly. …" for a library nobody registered.
std::shared_ptr<ClientConfig> CreateServiceConfig(const std::string& assemblyName, const std::string& typeName);
std::shared_ptr<LateBoundClient> CreateClient(const std::string& assemblyName, const std::string& typeName,
                                              std::shared_ptr<OrvelCredentials> credentials,
                                              std::shared_ptr<ClientConfig> config);

/// A client of that type, seen as `T`; throws `Engine::InvalidOperation` when it is not one.
template <class T>
std::shared_ptr<T> CreateServiceFromAssembly(const std::string& assemblyName, const std::string& typeName,
                                             std::shared_ptr<OrvelCredentials> credentials,
                                             std::shared_ptr<ClientConfig> config) {
  auto client =
      std::dynamic_pointer_cast<T>(CreateClient(assemblyName, typeName, std::move(credentials), std::move(config)));
  if (!client) throw Engine::InvalidOperation("The type " + typeName + " does not offer the expected interface.");
  return client;
}

/// With the credentials and a copy of the configuration of an existing client; the configuration type is the client
/// type's name with "Client" replaced by "Config".
template <class T>
std::shared_ptr<T> CreateServiceFromAssembly(const std::string& assemblyName, const std::string& typeName,
                                             const OrvelServiceClient& existingClient);

} // namespace ServiceClientHelpers

/// Credentials with the time at which they expire.
class AssumeRoleImmutableCredentials : public ImmutableCredentials {
public:
  AssumeRoleImmutableCredentials(std::string accessKey, std::string secretKey, std::optional<std::string> token,
                                 Engine::Clock::TimePoint expiration)
      : ImmutableCredentials(std::move(accessKey), std::move(secretKey), std::move(token)), Expiration(expiration) {}
  Engine::Clock::TimePoint Expiration;
};

/// Federated credentials, which the role-session store keeps as JSON.
class SAMLImmutableCredentials : public ImmutableCredentials {
public:
  SAMLImmutableCredentials(std::string accessKey, std::string secretKey, std::optional<std::string> token,
                           Engine::Clock::TimePoint expires, std::string subject)
      : ImmutableCredentials(std::move(accessKey), std::move(secretKey), std::move(token)), Expires(expires),
        Subject(std::move(subject)) {}

  /// "AccessKey", "SecretKey", "Token", "Expires" ("yyyy-MM-dd HH:mm:ssZ") and "Subject".
  std::string ToJson() const;
  /// Throws `Engine::FormatError` for text that is not such JSON.
  static SAMLImmutableCredentials FromJson(std::string_view json);

  Engine::Clock::TimePoint Expires;
  std::string Subject;
};

struct AssumeRoleOrvelCredentialsOptions {
  std::optional<std::string> ExternalId, Policy, MfaSerialNumber;
  std::optional<int> DurationSeconds;
  std::optional<std::string> ProxySettings;
  std::function<std::string()> MfaTokenCodeCallback;

  /// Nothing without a serial number; throws `Engine::InvalidOperation` with one but no callback.
  std::optional<std::string> MfaTokenCode() const;
};

struct AssumeRoleWithWebIdentityCredentialsOptions {
  std::optional<int> DurationSeconds;
  std::optional<std::string> ProviderId, Policy;
  std::vector<std::string> PolicyRefs;
  std::optional<std::string> ProxySettings;
};

/// A user name and password for a SAML identity endpoint.
struct NetworkCredential {
  std::string UserName, Password;
};

enum class SAMLAuthenticationType { NTLM, Digest, Kerberos, Negotiate };

/// What the token-service library offers.
class ICoreOrvelTokenService {
public:
  virtual ~ICoreOrvelTokenService() = default;
  virtual AssumeRoleImmutableCredentials
  CredentialsFromAssumeRoleAuthentication(const std::string& roleRef, const std::string& roleSessionName,
                                          const AssumeRoleOrvelCredentialsOptions& options) = 0;
};

class ICoreOrvelTokenService_SAML {
public:
  virtual ~ICoreOrvelTokenService_SAML() = default;
  virtual SAMLImmutableCredentials CredentialsFromSAMLAuthentication(const std::string& endpoint,
                                                                     const std::string& authenticationType,
                                                                     const std::string& roleRef,
                                                                     std::chrono::seconds credentialDuration,
                                                                     const std::optional<NetworkCredential>& user) = 0;
};

class ICoreOrvelTokenService_WebIdentity {
public:
  virtual ~ICoreOrvelTokenService_WebIdentity() = default;
  virtual AssumeRoleImmutableCredentials CredentialsFromAssumeRoleWithWebIdentityAuthentication(
      const std::string& token, const std::string& roleRef, const std::string& roleSessionName,
      const AssumeRoleWithWebIdentityCredentialsOptions& options) = 0;
  virtual Engine::Task<AssumeRoleImmutableCredentials>
  CredentialsFromAssumeRoleWithWebIdentityAuthenticationAsync(std::string token, std::string roleRef,
                                                              std::string roleSessionName,
                                                              AssumeRoleWithWebIdentityCredentialsOptions options) = 0;
};

struct GenerateDataKeyResult {
  std::string KeyPlaintext, KeyCiphertext;
};

class ICoreOrvelKeyService {
public:
  virtual ~ICoreOrvelKeyService() = default;
  virtual std::string Decrypt(const std::string& ciphertext, const std::map<std::string, std::string>& context) = 0;
  virtual GenerateDataKeyResult GenerateDataKey(const std::string& keyId,
                                                const std::map<std::string, std::string>& context,
                                                const std::string& keySpec) = 0;
  virtual Engine::Task<std::string> DecryptAsync(std::string ciphertext,
                                                 std::map<std::string, std::string> context) = 0;
  virtual Engine::Task<GenerateDataKeyResult>
  GenerateDataKeyAsync(std::string keyId, std::map<std::string, std::string> context, std::string keySpec) = 0;
};

/// The names under which the token and key services are looked up.
namespace LateBoundNames {
inline constexpr std::string_view TokenServiceAssembly = "OrvelSDK.TokenService";
inline constexpr std::string_view TokenServiceClient = "Orvel.TokenService.OrvelTokenServiceClient";
inline constexpr std::string_view TokenServiceConfig = "Orvel.TokenService.OrvelTokenServiceConfig";
inline constexpr std::string_view KeyServiceAssembly = "OrvelSDK.KeyService";
inline constexpr std::string_view KeyServiceClient = "Orvel.KeyService.OrvelKeyServiceClient";
} // namespace LateBoundNames

/// The key service, created on first use with the credentials and configuration of an existing client.
class CoreOrvelKeyService : public ICoreOrvelKeyService {
public:
  CoreOrvelKeyService(std::shared_ptr<const OrvelServiceClient> existingClient, std::string feature);

  std::string Decrypt(const std::string& ciphertext, const std::map<std::string, std::string>& context) override;
  GenerateDataKeyResult GenerateDataKey(const std::string& keyId, const std::map<std::string, std::string>& context,
                                        const std::string& keySpec) override;
  /// A failure to create the wrapped client fails the task.
  Engine::Task<std::string> DecryptAsync(std::string ciphertext, std::map<std::string, std::string> context) override;
  Engine::Task<GenerateDataKeyResult>
  GenerateDataKeyAsync(std::string keyId, std::map<std::string, std::string> context, std::string keySpec) override;
  void Dispose();

private:
  std::shared_ptr<ICoreOrvelKeyService> Client();

  std::shared_ptr<const OrvelServiceClient> existingClient;
  std::string feature;
  std::mutex mutex;
  std::shared_ptr<ICoreOrvelKeyService> wrappedClient;
  bool disposed = false;
};

} // namespace Orvel::Runtime
