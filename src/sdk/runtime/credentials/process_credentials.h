#pragma once

#include "engine/core/errors.h"
#include "sdk/runtime/credentials/refreshing_credentials.h"

#include <string>

namespace Orvel::Runtime {

/// A credential command failed, or printed something other than credentials.
struct ProcessOrvelCredentialException : Engine::Error {
  using Engine::Error::Error;
};

/// Credentials printed as version-1 JSON by an outside command, which the platform shell runs. Refreshed 5 minutes
/// before they expire; without an expiry they never do.
class ProcessOrvelCredentials : public RefreshingOrvelCredentials {
public:
  /// The command line of a profile's "credential_process".
  explicit ProcessOrvelCredentials(const std::string& processCredentialInfo);

  /// What the shell runs, as one argument of "sh -c".
  const std::string& Command() const { return command; }

protected:
  std::optional<CredentialsRefreshState> GenerateNewCredentials() override;
  /// Runs the command without blocking the caller.
  Engine::Task<std::optional<CredentialsRefreshState>> GenerateNewCredentialsAsync() override;

private:
  static Engine::Task<std::optional<CredentialsRefreshState>>
  GenerateAsync(std::shared_ptr<ProcessOrvelCredentials> self);
  /// The credentials that the command printed; every failure is a `ProcessOrvelCredentialException`.
  CredentialsRefreshState Read(const Util::OrvelSDKUtils::ProcessExecutionResult& result) const;
  /// A failure of another kind, wrapped as the provider reports it.
  ProcessOrvelCredentialException Terminated(std::exception_ptr error) const;

  std::string command;
};

} // namespace Orvel::Runtime
