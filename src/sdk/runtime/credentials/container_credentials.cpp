#include "sdk/runtime/credentials/container_credentials.h"

#include "engine/core/json.h"
#include "engine/core/random.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/logger.h"

#include <cstdlib>
#include <mutex>

namespace Orvel::Runtime {

namespace {

struct Address {
  std::mutex mutex;
  std::optional<std::string> server;
};

Address& SharedAddress() {
  static auto& address = *new Address;
  return address;
}

std::string ContainerVariable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

} // namespace

std::string ContainerTaskCredentials::ServerAddress() {
  auto& address = SharedAddress();
  const std::lock_guard lock(address.mutex);
  return address.server.value_or(std::string(DefaultServerAddress));
}

void ContainerTaskCredentials::SetServerAddress(std::optional<std::string> server) {
  auto& address = SharedAddress();
  const std::lock_guard lock(address.mutex);
  address.server = std::move(server);
}

ContainerTaskCredentials::ContainerTaskCredentials(std::optional<std::string> proxy)
    : Uri(ContainerVariable(RelativeUriVariable)), Server(ServerAddress()), Proxy(std::move(proxy)) {
  logger = Logger::For<ContainerTaskCredentials>();
}

std::optional<RefreshingOrvelCredentials::CredentialsRefreshState> ContainerTaskCredentials::GenerateNewCredentials() {
  const auto address = Server + Uri;
  std::optional<SecurityCredentials> credentials;
  for (int attempt = 1; attempt <= MaxRetries; ++attempt) {
    try {
      const auto json = Engine::ParseJson(GetContents(address, Proxy));
      if (!json.is_null()) {
        credentials = ReadSecurityCredentials(json);
        break;
      }
      if (attempt == MaxRetries) break;
    } catch (const std::exception& error) {
      if (attempt == MaxRetries) {
        throw OrvelServiceException(std::string("Unable to retrieve credentials. Message = \"") + error.what() + "\".",
                                    std::current_exception());
      }
    }
    // 200 ms doubled each time, with up to 50 ms of jitter, never above 30 s.
    const auto delay = std::chrono::milliseconds(200 * (int64_t(1) << attempt)) +
                       std::chrono::milliseconds(int64_t(Engine::Random::Value() * 50));
    Util::OrvelSDKUtils::Sleep(std::min<std::chrono::milliseconds>(delay, std::chrono::seconds(30)));
  }
  if (!credentials) {
    // An empty answer on the last attempt is a failure, not credentials.
    throw OrvelServiceException("Unable to retrieve credentials.");
  }
  return CredentialsRefreshState{ImmutableCredentials(credentials->AccessKeyId.value_or(""),
                                                      credentials->SecretAccessKey.value_or(""), credentials->Token),
                                 credentials->Expiration.value_or(Engine::Clock::TimePoint::max())};
}

} // namespace Orvel::Runtime
