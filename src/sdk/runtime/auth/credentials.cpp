/*
 * Checks keys as credentials are built, so that a stored value has both an access key and a secret
 * key. Missing credentials take two forms: the basic provider returns no value, while the
 * anonymous one throws.
 */
#include "sdk/runtime/auth/credentials.h"

#include "engine/core/errors.h"
#include "sdk/runtime/util/hashing.h"

namespace Orvel::Runtime {

ImmutableCredentials::ImmutableCredentials(std::string accessKey, std::string secretKey,
                                           std::optional<std::string> token)
    : accessKey(std::move(accessKey)), secretKey(std::move(secretKey)), token(token.value_or("")) {
  // Reads the members through this, because the parameters of the same names have been moved from.
  if (this->accessKey.empty()) throw Engine::ArgumentError("Value cannot be null. (Parameter 'accessKey')");
  if (this->secretKey.empty()) throw Engine::ArgumentError("Value cannot be null. (Parameter 'secretKey')");
}

// Hashes the same three fields that equality compares, so equal credentials hash alike.
int32_t ImmutableCredentials::GetHashCode() const {
  return Hashing::Hash(accessKey, secretKey, token);
}

BasicOrvelCredentials::BasicOrvelCredentials(const std::string& accessKey, const std::string& secretKey) {
  // An access key without a secret key still throws, from the value's own constructor.
  if (!accessKey.empty()) credentials.emplace(accessKey, secretKey);
}

SessionOrvelCredentials::SessionOrvelCredentials(const std::string& accessKey, const std::string& secretKey,
                                                 const std::string& token)
    : credentials([&] {
        if (accessKey.empty()) throw Engine::ArgumentError("Value cannot be null. (Parameter 'accessKey')");
        if (secretKey.empty()) throw Engine::ArgumentError("Value cannot be null. (Parameter 'secretKey')");
        // Checked here because ImmutableCredentials accepts an empty token.
        if (token.empty()) throw Engine::ArgumentError("Value cannot be null. (Parameter 'token')");
        return ImmutableCredentials(accessKey, secretKey, token);
      }()) {}

std::optional<ImmutableCredentials> AnonymousOrvelCredentials::GetCredentials() {
  throw Engine::InvalidOperation("AnonymousOrvelCredentials do not support this operation");
}

} // namespace Orvel::Runtime
