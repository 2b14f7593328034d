#pragma once

#include <optional>
#include <string>

namespace Orvel::Runtime {

/// Keys and an optional session token, as one value.
class ImmutableCredentials {
public:
  /// Throws `Engine::ArgumentError` for an empty key; a missing token is "".
  ImmutableCredentials(std::string accessKey, std::string secretKey, std::optional<std::string> token = std::nullopt);

  const std::string& AccessKey() const { return accessKey; }
  const std::string& SecretKey() const { return secretKey; }
  const std::string& Token() const { return token; }
  bool UseToken() const { return !token.empty(); }

  ImmutableCredentials Copy() const { return *this; }
  bool operator==(const ImmutableCredentials&) const = default;
  int32_t GetHashCode() const;

private:
  std::string accessKey;
  std::string secretKey;
  std::string token;
};

/// The base of every credentials provider.
class OrvelCredentials {
public:
  virtual ~OrvelCredentials() = default;
  virtual std::optional<ImmutableCredentials> GetCredentials() = 0;
  virtual void Validate() {}
};

/// Fixed keys; none at all when the access key is empty.
class BasicOrvelCredentials : public OrvelCredentials {
public:
  BasicOrvelCredentials(const std::string& accessKey, const std::string& secretKey);
  std::optional<ImmutableCredentials> GetCredentials() override { return credentials; }
  bool operator==(const BasicOrvelCredentials& other) const { return credentials == other.credentials; }

private:
  std::optional<ImmutableCredentials> credentials;
};

/// Fixed keys with a session token; each must be given.
class SessionOrvelCredentials : public OrvelCredentials {
public:
  SessionOrvelCredentials(const std::string& accessKey, const std::string& secretKey, const std::string& token);
  std::optional<ImmutableCredentials> GetCredentials() override { return credentials; }
  bool operator==(const SessionOrvelCredentials& other) const { return credentials == other.credentials; }

private:
  ImmutableCredentials credentials;
};

/// No credentials: the pipeline signs nothing with them.
class AnonymousOrvelCredentials : public OrvelCredentials {
public:
  /// Throws `Engine::InvalidOperation`.
  std::optional<ImmutableCredentials> GetCredentials() override;
};

} // namespace Orvel::Runtime
