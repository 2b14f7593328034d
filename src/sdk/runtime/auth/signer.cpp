#include "sdk/runtime/auth/signer.h"

#include "sdk/runtime/auth/orvel4_signer.h"
#include "sdk/runtime/client/request.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

namespace Orvel::Runtime {

namespace {

struct Factory {
  std::mutex mutex;
  AbstractOrvelSigner::Version4Factory make;
};

Factory& Version4() {
  static auto& factory = *new Factory;
  return factory;
}

} // namespace

bool AbstractOrvelSigner::UseV4Signing(bool useSignerV4Setting, const DefaultRequest& request,
                                       const ClientConfig& config) {
  if (request.UseSignerV4 || config.SignatureVersion == "4" || (useSignerV4Setting && config.SignatureVersion != "2")) {
    return true;
  }
  std::shared_ptr<const RegionEndpoint> region;
  if (!request.AuthenticationRegion.value_or("").empty()) {
    region = RegionEndpoint::GetBySystemName(*request.AuthenticationRegion);
  } else if (!config.ServiceURL().value_or("").empty()) {
    region = RegionEndpoint::FindRegion(*config.ServiceURL());
  } else {
    region = config.GetRegionEndpoint();
  }
  if (!region) return false;
  const auto endpoint = region->GetEndpointForService(config.RegionEndpointServiceName(), config.UseDualstackEndpoint);
  return endpoint &&
         (endpoint->SignatureVersionOverride.value_or("").empty() || endpoint->SignatureVersionOverride == "4");
}

AbstractOrvelSigner& AbstractOrvelSigner::Orvel4SignerInstance() {
  const std::lock_guard lock(mutex);
  if (!version4) {
    auto& factory = Version4();
    const std::lock_guard factoryLock(factory.mutex);
    version4 = factory.make ? factory.make() : std::make_shared<Orvel4Signer>();
  }
  return *version4;
}

AbstractOrvelSigner& AbstractOrvelSigner::SelectSigner(const DefaultRequest& request, const ClientConfig& config) {
  return SelectSigner(*this, false, request, config);
}

AbstractOrvelSigner& AbstractOrvelSigner::SelectSigner(AbstractOrvelSigner& defaultSigner, bool useSignerV4Setting,
                                                       const DefaultRequest& request, const ClientConfig& config) {
  if (UseV4Signing(useSignerV4Setting, request, config)) return Orvel4SignerInstance();
  return defaultSigner;
}

void AbstractOrvelSigner::SetVersion4Factory(Version4Factory make) {
  auto& factory = Version4();
  const std::lock_guard lock(factory.mutex);
  factory.make = std::move(make);
}

std::string AbstractOrvelSigner::ComputeHash(std::string_view data, std::string_view secretKey,
                                             SigningAlgorithm algorithm) {
  try {
    return CryptoUtil::HMACSign(data, secretKey, algorithm);
  } catch (const std::exception& error) {
    throw SignatureException(std::string("Failed to generate signature: ") + error.what(), std::current_exception());
  }
}

void OrvelSigner::Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics*, const std::string&,
                       const std::string&) {
  request.Headers["X-App"] = config.AppId.value_or("");
  request.Headers["X-Token"] = config.AuthToken().value_or("");
  request.Headers["X-Uid"] = config.UserId.value_or("");
  if (const auto version = config.ClientVersion; !version.value_or("").empty()) {
    request.Headers["X-Client-Version"] = *version;
  }
  if (const auto label = config.ConfigLabel(); !label.value_or("").empty()) request.Headers["X-Config-Label"] = *label;
  if (const auto device = config.DeviceName(); !device.value_or("").empty()) request.Headers["X-Device"] = *device;
}

namespace CryptoUtil {

std::string HMACSignBinary(std::string_view data, std::string_view key, SigningAlgorithm algorithm) {
  if (key.empty()) throw Engine::ArgumentError("Please specify a Secret Signing Key. (Parameter 'key')");
  const EVP_MD* digest = algorithm == SigningAlgorithm::HmacSHA1     ? EVP_sha1()
                         : algorithm == SigningAlgorithm::HmacSHA256 ? EVP_sha256()
                                                                     : nullptr;
  if (!digest) throw Engine::ArgumentError(Engine::Format("KeyedHashAlgorithm {0} was not found.", int(algorithm)));
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!HMAC(digest, key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(), out,
            &length)) {
    throw Engine::Error("The HMAC could not be computed.");
  }
  return std::string(reinterpret_cast<const char*>(out), length);
}

std::string HMACSign(std::string_view data, std::string_view key, SigningAlgorithm algorithm) {
  return ToBase64(HMACSignBinary(data, key, algorithm));
}

std::string ComputeSHA256Hash(std::string_view data) {
  unsigned char out[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

std::string ToBase64(std::string_view bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  text.resize(size_t(written));
  return text;
}

} // namespace CryptoUtil

} // namespace Orvel::Runtime
