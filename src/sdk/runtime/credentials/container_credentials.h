#pragma once

#include "sdk/runtime/credentials/refreshing_credentials.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Runtime {

/// Credentials of a container task, read from the container endpoint at the path that the environment names.
class ContainerTaskCredentials : public URIBasedRefreshingCredentialHelper {
public:
  static constexpr std::string_view RelativeUriVariable = "Orvel_CONTAINER_CREDENTIALS_RELATIVE_URI";
  static constexpr std::string_view DefaultServerAddress = "http://169.254.77.2";
  static constexpr int MaxRetries = 5;

  /// The endpoint's base address, a setting; tests point it at a server of their own.
  static std::string ServerAddress();
  static void SetServerAddress(std::optional<std::string> address);

  explicit ContainerTaskCredentials(std::optional<std::string> proxy = std::nullopt);

  const std::string Uri;
  const std::string Server;
  const std::optional<std::string> Proxy;

protected:
  std::optional<CredentialsRefreshState> GenerateNewCredentials() override;
};

} // namespace Orvel::Runtime
