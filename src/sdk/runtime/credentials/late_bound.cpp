/*
 * Looks up service clients and their configurations by library and type name in a process-wide
 * registry that RegisterLibrary fills. A lookup copies the library out under the lock and runs its
 * factory after the lock is released. CoreOrvelKeyService builds on this: its first call creates a
 * client with the settings of an existing one, and later calls share it until Dispose. The library
 * must therefore be registered before that first call. The JSON form of SAML credentials and the
 * choice of an MFA code stand apart from the registry.
 */
#include "sdk/runtime/credentials/late_bound.h"

#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/credentials/refreshing_credentials.h"
#include "sdk/runtime/errors/exceptions.h"

#include <mutex>

namespace Orvel::Runtime {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, ServiceClientHelpers::Library> libraries;
};

// The registry is allocated once and never destroyed, so code that runs during static destruction
// can still use it. Initialisation of the local static is thread-safe, so the first callers may
// race.
Registry& SharedRegistry() {
  static auto& registry = *new Registry;
  return registry;
}

// Returns a copy, so a factory taken from it runs without the registry lock. The mutex is not
// recursive: a factory that registered or looked up a library under the lock would deadlock.
ServiceClientHelpers::Library FindLibrary(const std::string& assemblyName) {
  auto& registry = SharedRegistry();
  const std::lock_guard lock(registry.mutex);
  const auto found = registry.libraries.find(assemblyName);
  if (found == registry.libraries.end()) {
    throw OrvelClientException("Failed to load assembly. Be sure to include a reference to " + assemblyName + ".");
  }
  return found->second;
}

} // namespace

void ServiceClientHelpers::RegisterLibrary(const std::string& assemblyName, Library library) {
  auto& registry = SharedRegistry();
  const std::lock_guard lock(registry.mutex);
  // A second registration under the same name replaces the whole library; the two sets of
  // factories are not merged.
  registry.libraries[assemblyName] = std::move(library);
}

void ServiceClientHelpers::UnregisterLibrary(const std::string& assemblyName) {
  auto& registry = SharedRegistry();
  const std::lock_guard lock(registry.mutex);
  // Erasing an unknown name does nothing. A lookup that already has its copy can still finish with
  // it.
  registry.libraries.erase(assemblyName);
}

std::shared_ptr<ClientConfig> ServiceClientHelpers::CreateServiceConfig(const std::string& assemblyName,
                                                                        const std::string& typeName) {
  const auto library = FindLibrary(assemblyName);
  const auto found = library.Configs.find(typeName);
  if (found == library.Configs.end()) {
    throw OrvelClientException("Could not load type " + typeName + " from assembly " + assemblyName + ".");
  }
  return found->second();
}

std::shared_ptr<LateBoundClient> ServiceClientHelpers::CreateClient(const std::string& assemblyName,
                                                                    const std::string& typeName,
                                                                    std::shared_ptr<OrvelCredentials> credentials,
                                                                    std::shared_ptr<ClientConfig> config) {
  const auto library = FindLibrary(assemblyName);
  const auto found = library.Clients.find(typeName);
  if (found == library.Clients.end()) {
    throw OrvelClientException("Could not load type " + typeName + " from assembly " + assemblyName + ".");
  }
  return found->second(std::move(credentials), std::move(config));
}

template <class T>
std::shared_ptr<T> ServiceClientHelpers::CreateServiceFromAssembly(const std::string& assemblyName,
                                                                   const std::string& typeName,
                                                                   const OrvelServiceClient& existingClient) {
  // The configuration must be registered in the same library under the derived name:
  // "Orvel.KeyService.OrvelKeyServiceClient" leads to "Orvel.KeyService.OrvelKeyServiceConfig". If
  // it is absent, this throws before a client is created.
  auto config = CreateServiceConfig(assemblyName, Engine::Text::Replace(typeName, "Client", "Config"));
  existingClient.CloneConfig(*config);
  return CreateServiceFromAssembly<T>(assemblyName, typeName, existingClient.Credentials(), std::move(config));
}

// The template's body is in this source file, so other source files can link only against the
// types instantiated here. Another service interface needs its own line like this one.
template std::shared_ptr<ICoreOrvelKeyService>
ServiceClientHelpers::CreateServiceFromAssembly<ICoreOrvelKeyService>(const std::string&, const std::string&,
                                                                      const OrvelServiceClient&);

std::string SAMLImmutableCredentials::ToJson() const {
  Engine::Json json = {{"AccessKey", AccessKey()},
                       {"SecretKey", SecretKey()},
                       {"Token", Token()},
                       {"Expires", Engine::Clock::FormatUtc(Expires, "%Y-%m-%d %H:%M:%SZ")},
                       {"Subject", Subject}};
  return Engine::WriteJson(json);
}

SAMLImmutableCredentials SAMLImmutableCredentials::FromJson(std::string_view text) {
  try {
    const auto json = Engine::ParseJson(text);
    auto expires = json.at("Expires").get<std::string>();
    // ToJson puts a space between date and time, but ParseIsoDateTime accepts only a 'T' there. In
    // "2030-01-02 03:04:05Z" the space is at index 10, after the ten characters of the date. The
    // size test keeps the index in range for short text.
    if (expires.size() > 10 && expires[10] == ' ') expires[10] = 'T';
    const auto when = ParseIsoDateTime(expires);
    if (!when) throw Engine::FormatError("The expiry '" + expires + "' is not a date.");
    // Only "Subject" may be absent and then becomes empty; for the other names `at` throws, which
    // ends as a FormatError below.
    return SAMLImmutableCredentials(json.at("AccessKey").get<std::string>(), json.at("SecretKey").get<std::string>(),
                                    json.at("Token").get<std::string>(), *when, json.value("Subject", ""));
  } catch (const Engine::FormatError&) {
    // Passed on as it is, so the message about a bad date is not hidden behind the general one.
    throw;
  } catch (...) {
    throw Engine::FormatError("The role session is not valid JSON credentials.", std::current_exception());
  }
}

std::optional<std::string> AssumeRoleOrvelCredentialsOptions::MfaTokenCode() const {
  // An empty serial number counts as none. Otherwise the callback runs on each call and its code
  // is not kept.
  if (MfaSerialNumber.value_or("").empty()) return std::nullopt;
  if (!MfaTokenCodeCallback) {
    throw Engine::InvalidOperation(
        "The MfaSerialNumber has been set but the MfaTokenCodeCallback hasn't.  MfaTokenCodeCallback is required in "
        "order to determine the MfaTokenCode when MfaSerialNumber is set.");
  }
  return MfaTokenCodeCallback();
}

CoreOrvelKeyService::CoreOrvelKeyService(std::shared_ptr<const OrvelServiceClient> existingClient, std::string feature)
    : existingClient(std::move(existingClient)), feature(std::move(feature)) {}

// The lock is held through creation, so concurrent first calls build one client between them. A
// failed creation leaves `wrappedClient` null, and the next call tries again.
std::shared_ptr<ICoreOrvelKeyService> CoreOrvelKeyService::Client() {
  const std::lock_guard lock(mutex);
  if (disposed) throw Engine::Disposed("The key service has been disposed.");
  if (!wrappedClient) {
    const std::string assembly(LateBoundNames::KeyServiceAssembly), type(LateBoundNames::KeyServiceClient);
    try {
      // Thrown inside the try block so that a null client is reported like a failed lookup, with
      // the feature named and this error as the cause.
      if (!existingClient) throw Engine::ArgumentError("There is no client to take the configuration from.");
      wrappedClient =
          ServiceClientHelpers::CreateServiceFromAssembly<ICoreOrvelKeyService>(assembly, type, *existingClient);
    } catch (...) {
      throw Engine::InvalidOperation("Error instantiating " + type + " from assembly " + assembly +
                                         ".  The assembly and class must be available at runtime in order to use " +
                                         feature + ".",
                                     std::current_exception());
    }
  }
  // The caller gets its own reference, which keeps the client alive for a running call even if
  // Dispose drops the member meanwhile. The call itself runs without the lock.
  return wrappedClient;
}

std::string CoreOrvelKeyService::Decrypt(const std::string& ciphertext,
                                         const std::map<std::string, std::string>& context) {
  return Client()->Decrypt(ciphertext, context);
}

GenerateDataKeyResult CoreOrvelKeyService::GenerateDataKey(const std::string& keyId,
                                                           const std::map<std::string, std::string>& context,
                                                           const std::string& keySpec) {
  return Client()->GenerateDataKey(keyId, context, keySpec);
}

namespace {

// Turns an exception into a task that has already failed, so callers of the async methods meet a
// creation error where they await.
template <class T>
Engine::Task<T> Failed(std::exception_ptr error) {
  Engine::TaskSource<T> failed;
  failed.SetFailure(std::move(error));
  return failed.GetTask();
}

} // namespace

Engine::Task<std::string> CoreOrvelKeyService::DecryptAsync(std::string ciphertext,
                                                            std::map<std::string, std::string> context) {
  std::shared_ptr<ICoreOrvelKeyService> client;
  try {
    client = Client();
  } catch (...) {
    return Failed<std::string>(std::current_exception());
  }
  return client->DecryptAsync(std::move(ciphertext), std::move(context));
}

Engine::Task<GenerateDataKeyResult>
CoreOrvelKeyService::GenerateDataKeyAsync(std::string keyId, std::map<std::string, std::string> context,
                                          std::string keySpec) {
  std::shared_ptr<ICoreOrvelKeyService> client;
  try {
    client = Client();
  } catch (...) {
    return Failed<GenerateDataKeyResult>(std::current_exception());
  }
  return client->GenerateDataKeyAsync(std::move(keyId), std::move(context), std::move(keySpec));
}

// Later calls to Client throw, and a repeated Dispose does nothing. Waits for a creation in
// progress, as that holds the same lock.
void CoreOrvelKeyService::Dispose() {
  const std::lock_guard lock(mutex);
  if (disposed) return;
  wrappedClient.reset();
  disposed = true;
}

} // namespace Orvel::Runtime
