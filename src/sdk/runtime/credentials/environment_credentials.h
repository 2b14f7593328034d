#pragma once

#include "sdk/runtime/auth/credentials.h"

#include <memory>
#include <string_view>

namespace Orvel::Runtime {

class Logger;

/// Keys from the process environment, read again on every call.
class EnvironmentVariablesOrvelCredentials : public OrvelCredentials {
public:
  static constexpr std::string_view ENVIRONMENT_VARIABLE_ACCESSKEY = "Orvel_ACCESS_KEY_ID";
  static constexpr std::string_view ENVIRONMENT_VARIABLE_SECRETKEY = "Orvel_SECRET_ACCESS_KEY";
  static constexpr std::string_view ENVIRONMENT_VARIABLE_SESSION_TOKEN = "Orvel_SESSION_TOKEN";
  static constexpr std::string_view LEGACY_ENVIRONMENT_VARIABLE_SECRETKEY = "Orvel_SECRET_KEY";

  /// Throws `Engine::InvalidOperation` when the keys are not set.
  EnvironmentVariablesOrvelCredentials();

  std::optional<ImmutableCredentials> GetCredentials() override { return FetchCredentials(); }
  ImmutableCredentials FetchCredentials() const;

private:
  std::shared_ptr<Logger> logger;
};

} // namespace Orvel::Runtime
