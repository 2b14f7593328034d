#pragma once

#include "sdk/runtime/auth/signer.h"
#include "sdk/runtime/client/request.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {

/// The older keyed signature, in "X-Orvel-Authorization": over a date and a nonce for HTTPS, over a digest of the
/// canonical request for HTTP. Hands the request to the version-4 signer whenever the configuration calls for it.
class Orvel3Signer : public AbstractOrvelSigner {
public:
  static constexpr std::string_view HTTP_SCHEME = "Orvel3";
  static constexpr std::string_view HTTPS_SCHEME = "Orvel3-HTTPS";
  static constexpr std::string_view AuthorizationHeader = "X-Orvel-Authorization";

  explicit Orvel3Signer(bool useOrvel3Https = false) : UseOrvel3Https(useOrvel3Https) {}

  void Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
            const std::string& accessKeyId, const std::string& secretAccessKey) override;
  ClientProtocol Protocol() const override { return ClientProtocol::RestProtocol; }

  /// The names that the HTTP form signs: "x-orvel…", "content-encoding" and "host", as they were written.
  static std::vector<std::string> GetHeadersForStringToSign(const DefaultRequest& request);
  static std::string GetCanonicalizedResourcePath(const DefaultRequest& request);
  static std::string GetCanonicalizedQueryString(const DefaultRequest& request);
  static std::string GetCanonicalizedHeadersForStringToSign(const DefaultRequest& request,
                                                            const std::vector<std::string>& names,
                                                            bool maskToken = false);
  static std::string GetRequestPayload(const DefaultRequest& request);
  static std::string GetSignedHeadersComponent(const std::vector<std::string>& names);

  bool UseOrvel3Https;

private:
  static void SignHttps(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                        const std::string& accessKeyId, const std::string& secretAccessKey);
  static void SignHttp(DefaultRequest& request, RequestMetrics* metrics, const std::string& accessKeyId,
                       const std::string& secretAccessKey);
};

/// Version 3 over a digest of the request, whatever the scheme.
class Orvel3HTTPSigner : public Orvel3Signer {
public:
  Orvel3HTTPSigner() : Orvel3Signer(false) {}
};

} // namespace Orvel::Runtime
