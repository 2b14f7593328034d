#include "sdk/runtime/credentials/credentials_factory.h"

#include "engine/core/enum_names.h"
#include "engine/core/text.h"
#include "sdk/runtime/credentials/account_store.h"
#include "sdk/runtime/credentials/container_credentials.h"
#include "sdk/runtime/credentials/environment_credentials.h"
#include "sdk/runtime/credentials/instance_metadata.h"
#include "sdk/runtime/credentials/process_credentials.h"
#include "sdk/runtime/credentials/profile_store_chain.h"
#include "sdk/runtime/credentials/role_credentials.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace Orvel::Runtime {

namespace {

using enum CredentialProfileType;

/// One build of a provider: either its errors are thrown, or an invalid profile gives null.
struct Build {
  const ICredentialProfileSource* source;
  bool throwOnInvalid;
  std::set<std::string> visited;

  std::shared_ptr<OrvelCredentials> Invalid(const std::string& message, std::exception_ptr inner = nullptr) const {
    if (throwOnInvalid) throw Engine::FormatError(message, std::move(inner));
    return nullptr;
  }

  std::shared_ptr<OrvelCredentials> Make(const std::optional<std::string>& name,
                                         std::optional<CredentialProfileType> type,
                                         const CredentialProfileOptions& options,
                                         const std::shared_ptr<const RegionEndpoint>& region, bool nonCallbackOnly);

  std::shared_ptr<OrvelCredentials> SourceProfile(const std::optional<std::string>& name,
                                                  const CredentialProfileOptions& options);
  std::shared_ptr<OrvelCredentials> CredentialSource(const std::optional<std::string>& name,
                                                     const CredentialProfileOptions& options);
};

std::string SessionName(const CredentialProfileOptions& options) {
  if (!options.RoleSessionName.value_or("").empty()) return *options.RoleSessionName;
  const auto ticks = (Util::OrvelSDKUtils::CorrectedUtcNow().time_since_epoch() / std::chrono::nanoseconds(100)) +
                     621355968000000000LL;
  return std::string(OrvelCredentialsFactory::SessionNamePrefix) + std::to_string(ticks);
}

std::shared_ptr<OrvelCredentials> Build::Make(const std::optional<std::string>& name,
                                              std::optional<CredentialProfileType> type,
                                              const CredentialProfileOptions& options,
                                              const std::shared_ptr<const RegionEndpoint>& region,
                                              bool nonCallbackOnly) {
  if (nonCallbackOnly && type &&
      std::ranges::find(OrvelCredentialsFactory::CallbackProfileTypes, *type) !=
          OrvelCredentialsFactory::CallbackProfileTypes.end()) {
    if (*type == SAMLRoleUserIdentity) {
      throw Engine::InvalidOperation(
          name ? "The profile [" + *name +
                     "] is a SAML role profile that specifies a user identity.  This type of "
                     "profile is not allowed here.  Please use a SAML role profile without an explicit user identity, "
                     "or a different type of profile."
               : "The credential options represent FederatedOrvelCredentials that specify a user identity.  This is "
                 "not allowed here.  Please use credential options for FederatedOrvelCredentials without an explicit "
                 "user identity, or a different type of credentials.");
    }
    throw Engine::InvalidOperation(
        name ? "The profile [" + *name +
                   "] is an assume role profile that requires an MFA.  This type of profile is "
                   "not allowed here.  Please use an assume role profile that doesn't require an MFA, or a different "
                   "type of profile."
             : "The credential options represent AssumeRoleOrvelCredentials that require an MFA.  This is not allowed "
               "here.  Please use credential options for AssumeRoleOrvelCredentials that don't require an MFA, or a "
               "different type of credentials.");
  }
  if (!type) {
    return Invalid(name ? "Credential profile [" + *name +
                              "] is not valid.  Please ensure the profile contains a valid combination of properties."
                        : "The credential options provided are not valid.  Please ensure the options contain a valid "
                          "combination of properties.");
  }
  const auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
  switch (*type) {
  case Basic: return std::make_shared<BasicOrvelCredentials>(text(options.AccessKey), text(options.SecretKey));
  case Session:
    return std::make_shared<SessionOrvelCredentials>(text(options.AccessKey), text(options.SecretKey),
                                                     text(options.Token));
  case CredentialProcess: return std::make_shared<ProcessOrvelCredentials>(text(options.CredentialProcess));
  case AssumeRoleWithWebIdentity:
  case AssumeRoleWithWebIdentitySessionName:
    return std::make_shared<AssumeRoleWithWebIdentityCredentials>(text(options.WebIdentityTokenFile),
                                                                  text(options.RoleRef), options.RoleSessionName);
  case SAMLRole:
  case SAMLRoleUserIdentity: {
    if (!UserCrypto::IsUserCryptAvailable())
      return Invalid("Federated credentials are not available on this platform.");
    FederatedOrvelCredentialsOptions federated;
    federated.SetTokenServiceRegion(region);
    federated.SetUserIdentity(options.UserIdentity);
    federated.SetProfileName(name);
    return std::make_shared<FederatedOrvelCredentials>(SAMLEndpointManager().GetEndpoint(text(options.EndpointName)),
                                                       text(options.RoleRef), federated);
  }
  case AssumeRoleCredentialSource:
  case AssumeRoleCredentialSourceSessionName: {
    auto source = CredentialSource(name, options);
    if (!source) return nullptr;
    return std::make_shared<AssumeRoleOrvelCredentials>(source, text(options.RoleRef), SessionName(options),
                                                        AssumeRoleOrvelCredentialsOptions{});
  }
  case AssumeRole:
  case AssumeRoleExternal:
  case AssumeRoleExternalMFA:
  case AssumeRoleMFA:
  case AssumeRoleSessionName:
  case AssumeRoleExternalSessionName:
  case AssumeRoleExternalMFASessionName:
  case AssumeRoleMFASessionName: {
    auto source = SourceProfile(name, options);
    if (!source) return nullptr;
    AssumeRoleOrvelCredentialsOptions assume;
    assume.ExternalId = options.ExternalID;
    assume.MfaSerialNumber = options.MfaSerial;
    return std::make_shared<AssumeRoleOrvelCredentials>(source, text(options.RoleRef), SessionName(options), assume);
  }
  }
  return Invalid(name ? "Invalid ProfileType " + std::to_string(int(*type)) + " for credential profile [" + *name + "]."
                      : "Invalid ProfileType " + std::to_string(int(*type)) + " for the credential options provided.");
}

std::shared_ptr<OrvelCredentials> Build::SourceProfile(const std::optional<std::string>& name,
                                                       const CredentialProfileOptions& options) {
  if (name && !visited.insert(*name).second) {
    return Invalid("Error reading profile [" + *name + "]: the source profile definition is cyclical.");
  }
  const auto sourceName = options.SourceProfile.value_or("");
  const auto profile = source ? source->TryGetProfile(sourceName) : std::nullopt;
  if (!profile) return Invalid("Source profile [" + sourceName + "] was not found.");
  if (!profile->CanCreateOrvelCredentials()) {
    return Invalid("Credential profile [" + sourceName +
                   "] is not valid.  Please ensure the profile contains a valid combination of properties.");
  }
  std::shared_ptr<OrvelCredentials> built;
  try {
    built = Make(profile->Name(), profile->ProfileType(), profile->Options(), profile->Region, false);
  } catch (const Engine::FormatError&) {
    return Invalid(name ? "Error reading source profile [" + sourceName + "] for profile [" + *name + "]."
                        : "Error reading source profile [" + sourceName + "] for the credential options provided.",
                   std::current_exception());
  }
  if (!built) return Invalid("Could not get credentials from source profile [" + sourceName + "].");
  return built;
}

std::shared_ptr<OrvelCredentials> Build::CredentialSource(const std::optional<std::string>& name,
                                                          const CredentialProfileOptions& options) {
  const auto sourceText = options.CredentialSource.value_or("");
  std::optional<CredentialSourceType> type;
  for (const auto value :
       {CredentialSourceType::InstanceMetadata, CredentialSourceType::Environment, CredentialSourceType::Container}) {
    if (Engine::Text::EqualsIgnoreCase(sourceText, Engine::EnumName(value))) type = value;
  }
  if (!type) return Invalid("Credential source [" + sourceText + "] is invalid.");
  try {
    switch (*type) {
    case CredentialSourceType::InstanceMetadata: return DefaultInstanceProfileOrvelCredentials::Instance();
    case CredentialSourceType::Environment: return std::make_shared<EnvironmentVariablesOrvelCredentials>();
    case CredentialSourceType::Container: {
      const char* uri = std::getenv(std::string(ContainerTaskCredentials::RelativeUriVariable).c_str());
      if (!uri || !*uri) {
        return Invalid("Container environment variable " + std::string(ContainerTaskCredentials::RelativeUriVariable) +
                       " is not set.");
      }
      return std::make_shared<ContainerTaskCredentials>();
    }
    }
    return Invalid("Credential source [" + sourceText + "] is not implemented.");
  } catch (const Engine::FormatError&) {
    return Invalid(name ? "Error reading credential source [" + sourceText + "] for profile [" + *name + "]."
                        : "Error reading credential source [" + sourceText + "] for the credential options provided.",
                   std::current_exception());
  }
}

} // namespace

std::shared_ptr<OrvelCredentials> OrvelCredentialsFactory::GetOrvelCredentials(const CredentialProfile& profile,
                                                                               const ICredentialProfileSource* source,
                                                                               bool nonCallbackOnly) {
  return Build{source, true, {}}.Make(profile.Name(), profile.ProfileType(), profile.Options(), profile.Region,
                                      nonCallbackOnly);
}

std::shared_ptr<OrvelCredentials> OrvelCredentialsFactory::GetOrvelCredentials(const CredentialProfileOptions& options,
                                                                               const ICredentialProfileSource* source,
                                                                               bool nonCallbackOnly) {
  return Build{source, true, {}}.Make(std::nullopt, CredentialProfileTypeDetector::DetectProfileType(options), options,
                                      nullptr, nonCallbackOnly);
}

std::shared_ptr<OrvelCredentials>
OrvelCredentialsFactory::TryGetOrvelCredentials(const CredentialProfile& profile,
                                                const ICredentialProfileSource* source) {
  return Build{source, false, {}}.Make(profile.Name(), profile.ProfileType(), profile.Options(), profile.Region, false);
}

std::shared_ptr<OrvelCredentials>
OrvelCredentialsFactory::TryGetOrvelCredentials(const CredentialProfileOptions& options,
                                                const ICredentialProfileSource* source) {
  return Build{source, false, {}}.Make(std::nullopt, CredentialProfileTypeDetector::DetectProfileType(options), options,
                                       nullptr, false);
}

namespace {

struct Fallback {
  std::mutex mutex;
  std::vector<FallbackCredentialsFactory::Generator> generators;
  std::shared_ptr<OrvelCredentials> cached;
  bool built = false;
};

Fallback& SharedFallback() {
  static auto& fallback = *new Fallback;
  return fallback;
}

std::vector<FallbackCredentialsFactory::Generator> DefaultGenerators(std::optional<std::string> proxy) {
  return {
      [] {
        return std::shared_ptr<OrvelCredentials>(AssumeRoleWithWebIdentityCredentials::FromEnvironmentVariables());
      },
      [] {
        const char* variable = std::getenv("Orvel_PROFILE");
        const std::string name = variable && *variable ? variable : "default";
        const CredentialProfileStoreChain chain;
        const auto profile = chain.TryGetProfile(name);
        if (!profile) {
          throw OrvelClientException("Unable to find the '" + name + "' profile in CredentialProfileStoreChain.");
        }
        return profile->GetOrvelCredentials(&chain, true);
      },
      [] { return std::shared_ptr<OrvelCredentials>(std::make_shared<EnvironmentVariablesOrvelCredentials>()); },
      [proxy] {
        const char* uri = std::getenv(std::string(ContainerTaskCredentials::RelativeUriVariable).c_str());
        if (uri && *uri) return std::shared_ptr<OrvelCredentials>(std::make_shared<ContainerTaskCredentials>(proxy));
        return std::shared_ptr<OrvelCredentials>(DefaultInstanceProfileOrvelCredentials::Instance());
      },
  };
}

} // namespace

void FallbackCredentialsFactory::Reset(std::optional<std::string> proxy) {
  auto& fallback = SharedFallback();
  const std::lock_guard lock(fallback.mutex);
  fallback.cached.reset();
  fallback.generators = DefaultGenerators(std::move(proxy));
  fallback.built = true;
}

std::vector<FallbackCredentialsFactory::Generator> FallbackCredentialsFactory::CredentialsGenerators() {
  auto& fallback = SharedFallback();
  const std::lock_guard lock(fallback.mutex);
  if (!fallback.built) {
    fallback.generators = DefaultGenerators(std::nullopt);
    fallback.built = true;
  }
  return fallback.generators;
}

void FallbackCredentialsFactory::SetCredentialsGenerators(std::vector<Generator> generators) {
  auto& fallback = SharedFallback();
  const std::lock_guard lock(fallback.mutex);
  fallback.generators = std::move(generators);
  fallback.built = true;
}

std::shared_ptr<OrvelCredentials> FallbackCredentialsFactory::GetCredentials(bool fallbackToAnonymous) {
  auto& fallback = SharedFallback();
  {
    const std::lock_guard lock(fallback.mutex);
    if (fallback.cached) return fallback.cached;
  }
  std::vector<std::exception_ptr> errors;
  for (const auto& generator : CredentialsGenerators()) {
    try {
      auto credentials = generator();
      const std::lock_guard lock(fallback.mutex);
      fallback.cached = credentials;
      return credentials;
    } catch (...) {
      errors.push_back(std::current_exception());
    }
  }
  if (fallbackToAnonymous) return std::make_shared<AnonymousOrvelCredentials>();
  std::string message = "Unable to find credentials\n";
  for (size_t i = 0; i < errors.size(); ++i) {
    message += "Exception " + std::to_string(i + 1) + " of " + std::to_string(errors.size()) + ":\n" +
               Engine::DescribeError(errors[i]) + "\n";
  }
  throw OrvelServiceException(message);
}

} // namespace Orvel::Runtime
