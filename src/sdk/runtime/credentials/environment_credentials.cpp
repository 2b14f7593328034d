#include "sdk/runtime/credentials/environment_credentials.h"

#include "engine/core/errors.h"
#include "sdk/runtime/util/logger.h"

#include <cstdlib>

namespace Orvel::Runtime {

namespace {

std::optional<std::string> EnvironmentValue(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return value;
}

} // namespace

EnvironmentVariablesOrvelCredentials::EnvironmentVariablesOrvelCredentials()
    : logger(Logger::For<EnvironmentVariablesOrvelCredentials>()) {
  FetchCredentials();
}

ImmutableCredentials EnvironmentVariablesOrvelCredentials::FetchCredentials() const {
  const auto access = EnvironmentValue(ENVIRONMENT_VARIABLE_ACCESSKEY).value_or("");
  auto secret = EnvironmentValue(ENVIRONMENT_VARIABLE_SECRETKEY).value_or("");
  if (secret.empty()) {
    secret = EnvironmentValue(LEGACY_ENVIRONMENT_VARIABLE_SECRETKEY).value_or("");
    if (!secret.empty()) {
      logger->InfoFormat("Orvel secret key found using legacy and non-standard environment variable '{0}', consider "
                         "updating to the standard variable '{1}'.",
                         LEGACY_ENVIRONMENT_VARIABLE_SECRETKEY, ENVIRONMENT_VARIABLE_SECRETKEY);
    }
  }
  if (access.empty() || secret.empty()) {
    throw Engine::InvalidOperation("The environment variables " + std::string(ENVIRONMENT_VARIABLE_ACCESSKEY) + "/" +
                                   std::string(ENVIRONMENT_VARIABLE_SECRETKEY) + "/" +
                                   std::string(ENVIRONMENT_VARIABLE_SESSION_TOKEN) +
                                   " were not set with Orvel credentials.");
  }
  logger->InfoFormat("Credentials found using environment variables.");
  return ImmutableCredentials(access, secret, EnvironmentValue(ENVIRONMENT_VARIABLE_SESSION_TOKEN));
}

} // namespace Orvel::Runtime
