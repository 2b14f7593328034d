#pragma once

#include "sdk/runtime/config/client_config.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Orvel {
class RequestMetrics;
}

namespace Orvel::Runtime {

class DefaultRequest;

enum class ClientProtocol { QueryStringProtocol = 0, RestProtocol = 1, Unknown = 2 };

/// The base of every request signer. A signer may be shared by calls on several threads, and changes only the
/// request that it signs. It may live anywhere: on the stack, in a member or behind a `shared_ptr`.
class AbstractOrvelSigner {
public:
  virtual ~AbstractOrvelSigner() = default;

  virtual void Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                    const std::string& accessKeyId, const std::string& secretAccessKey) = 0;
  virtual ClientProtocol Protocol() const = 0;

  /// Whether the request is to be signed with version 4: the request or the configuration asks for it, or the
  /// region endpoint of the request's service answers without another signature version.
  static bool UseV4Signing(bool useSignerV4Setting, const DefaultRequest& request, const ClientConfig& config);

  /// The version-4 signer when `UseV4Signing(false, ...)`, else this one. The version-4 signer lives as long as
  /// this one.
  AbstractOrvelSigner& SelectSigner(const DefaultRequest& request, const ClientConfig& config);
  AbstractOrvelSigner& SelectSigner(AbstractOrvelSigner& defaultSigner, bool useSignerV4Setting,
                                    const DefaultRequest& request, const ClientConfig& config);

  /// Base64 of the HMAC of `data` keyed by `secretKey`; any failure becomes a `SignatureException`.
  static std::string ComputeHash(std::string_view data, std::string_view secretKey, SigningAlgorithm algorithm);

  /// How the version-4 signer is made; the keyed signers install it.
  using Version4Factory = std::function<std::shared_ptr<AbstractOrvelSigner>()>;
  static void SetVersion4Factory(Version4Factory factory);

protected:
  /// This signer's own version-4 signer, made on first use.
  AbstractOrvelSigner& Orvel4SignerInstance();

private:
  std::mutex mutex;
  std::shared_ptr<AbstractOrvelSigner> version4;
};

/// Signs nothing.
class NullSigner : public AbstractOrvelSigner {
public:
  void Sign(DefaultRequest&, const ClientConfig&, RequestMetrics*, const std::string&, const std::string&) override {}
  ClientProtocol Protocol() const override { return ClientProtocol::Unknown; }
};

/// The backend knows a caller by plain headers: "X-App", "X-Token" and "X-Uid" always, and "X-Client-Version",
/// "X-Config-Label" and "X-Device" when they are set. The keys it is given are ignored.
class OrvelSigner : public AbstractOrvelSigner {
public:
  explicit OrvelSigner(bool signPayload = true) : SignPayload(signPayload) {}

  void Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
            const std::string& accessKeyId, const std::string& secretAccessKey) override;
  ClientProtocol Protocol() const override { return ClientProtocol::RestProtocol; }

  bool SignPayload;
};

/// The hashes that the keyed signers rely on.
namespace CryptoUtil {

/// Raw HMAC bytes. Throws `Engine::ArgumentError` for an empty key.
std::string HMACSignBinary(std::string_view data, std::string_view key, SigningAlgorithm algorithm);
/// Base64 of the HMAC.
std::string HMACSign(std::string_view data, std::string_view key, SigningAlgorithm algorithm);
/// The raw 32-byte digest.
std::string ComputeSHA256Hash(std::string_view data);
std::string ToBase64(std::string_view bytes);

} // namespace CryptoUtil

} // namespace Orvel::Runtime
