#pragma once

#include "sdk/runtime/auth/credentials.h"
#include "sdk/runtime/credentials/credential_profile.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {

/// Turns a profile's options into the provider that they describe.
namespace OrvelCredentialsFactory {

/// The types whose providers need a caller's callback (an MFA code, a user's password).
inline constexpr std::array CallbackProfileTypes = {CredentialProfileType::SAMLRoleUserIdentity,
                                                    CredentialProfileType::AssumeRoleExternalMFA,
                                                    CredentialProfileType::AssumeRoleMFA};
/// Session names of assumed roles, when the profile gives none, are this and the corrected time in ticks.
inline constexpr std::string_view SessionNamePrefix = "orvel-session-";

/// Throws `Engine::FormatError` when the options describe no provider, or `Engine::InvalidOperation` for a callback
/// type that `nonCallbackOnly` refuses.
std::shared_ptr<OrvelCredentials> GetOrvelCredentials(const CredentialProfile& profile,
                                                      const ICredentialProfileSource* profileSource,
                                                      bool nonCallbackOnly = false);
std::shared_ptr<OrvelCredentials> GetOrvelCredentials(const CredentialProfileOptions& options,
                                                      const ICredentialProfileSource* profileSource,
                                                      bool nonCallbackOnly = false);
/// Null instead of the errors for invalid input.
std::shared_ptr<OrvelCredentials> TryGetOrvelCredentials(const CredentialProfile& profile,
                                                         const ICredentialProfileSource* profileSource);
std::shared_ptr<OrvelCredentials> TryGetOrvelCredentials(const CredentialProfileOptions& options,
                                                         const ICredentialProfileSource* profileSource);

} // namespace OrvelCredentialsFactory

/// The usual sources in a fixed order: web identity, the profile, the environment, then the container or the host.
/// The first that gives a provider is kept for the process, until `Reset`.
class FallbackCredentialsFactory {
public:
  using Generator = std::function<std::shared_ptr<OrvelCredentials>()>;

  /// Throws `OrvelServiceException` listing every source's error, or gives anonymous credentials when asked to.
  static std::shared_ptr<OrvelCredentials> GetCredentials(bool fallbackToAnonymous = false);
  static void Reset(std::optional<std::string> proxy = std::nullopt);

  static std::vector<Generator> CredentialsGenerators();
  static void SetCredentialsGenerators(std::vector<Generator> generators);
};

} // namespace Orvel::Runtime
