#pragma once

#include "engine/core/clock.h"
#include "sdk/runtime/auth/signer.h"
#include "sdk/runtime/client/request.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel::Runtime {

/// The order in which the keyed signers list header names: ordinal, ignoring case as upper-case letters compare.
bool LessHeaderName(std::string_view a, std::string_view b);

/// One version-4 signature and what went into it. Made once, never changed.
class Orvel4SigningResult {
public:
  Orvel4SigningResult(std::string accessKeyId, Engine::Clock::TimePoint signedAt, std::string signedHeaders,
                      std::string scope, std::string signingKey, std::string signature);

  const std::string& AccessKeyId() const { return accessKeyId; }
  Engine::Clock::TimePoint SignedAt() const { return signedAt; }
  const std::string& SignedHeaders() const { return signedHeaders; }
  const std::string& Scope() const { return scope; }
  /// Copies, so that the caller cannot change what this result holds.
  std::string SigningKey() const { return signingKey; }
  std::string SignatureBytes() const { return signature; }
  /// Lower-case hex.
  std::string Signature() const;

  /// "yyyyMMddTHHmmssZ" and "yyyyMMdd", in UTC.
  std::string ISO8601DateTime() const;
  std::string ISO8601Date() const;

  /// "Orvel4-HMAC-SHA256 Credential=KEY/SCOPE, SignedHeaders=..., Signature=HEX".
  std::string ForAuthorizationHeader() const;
  /// The query parameters of a pre-signed address, none of them URL-encoded.
  std::string ForQueryParameters() const;

private:
  std::string accessKeyId;
  Engine::Clock::TimePoint signedAt;
  std::string signedHeaders;
  std::string scope;
  std::string signingKey;
  std::string signature;
};

/// Signs a request with an HMAC over its canonical form: method, path, query, headers and body hash, scoped to a
/// date, region and service with a key derived from the secret. The signature goes into "Authorization".
class Orvel4Signer : public AbstractOrvelSigner {
public:
  static constexpr std::string_view Scheme = "Orvel4";
  static constexpr std::string_view Algorithm = "HMAC-SHA256";
  static constexpr std::string_view Orvel4AlgorithmTag = "Orvel4-HMAC-SHA256";
  /// Ends every credential scope; a server that checks these signatures uses the same token.
  static constexpr std::string_view Terminator = "orvel4_scope";
  static constexpr std::string_view Credential = "Credential";
  static constexpr std::string_view SignedHeaders = "SignedHeaders";
  static constexpr std::string_view Signature = "Signature";
  static constexpr std::string_view EmptyBodySha256 =
      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  static constexpr std::string_view StreamingBodySha256 = "STREAMING-Orvel4-HMAC-SHA256-PAYLOAD";
  static constexpr std::string_view OrvelChunkedEncoding = "orv-chunked";
  static constexpr std::string_view UnsignedPayload = "UNSIGNED-PAYLOAD";
  /// The signing name of the storage service, whose paths are encoded once and whose pre-signed bodies go unsigned.
  static constexpr std::string_view StorageSigningName = "blob";

  static constexpr std::string_view ContentSha256Header = "X-Orvel-Content-SHA256";
  static constexpr std::string_view DateHeader = "X-Orvel-Date";
  static constexpr std::string_view DecodedContentLengthHeader = "X-Orvel-Decoded-Content-Length";
  /// The header that carries a session token. Its value is masked in what the metrics record.
  static constexpr std::string_view SecurityTokenHeader = "x-orvel-security-token";

  explicit Orvel4Signer(bool signPayload = true) : SignPayload(signPayload) {}

  /// `SignRequest`, then "Authorization".
  void Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
            const std::string& accessKeyId, const std::string& secretAccessKey) override;
  ClientProtocol Protocol() const override { return ClientProtocol::RestProtocol; }

  /// Sets "host", "X-Orvel-Date" and "X-Orvel-Content-SHA256" on the request, and its signing region.
  Orvel4SigningResult SignRequest(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                                  const std::string& accessKeyId, const std::string& secretAccessKey);

  /// Removes the old signature headers, adds "host" and "X-Orvel-Date"; returns the signing time.
  static Engine::Clock::TimePoint InitializeHeaders(HeaderMap& headers, const Uri& endpoint);
  static std::string DetermineService(const ClientConfig& config);
  static std::string DetermineSigningRegion(const ClientConfig& config, const std::string& service,
                                            const std::optional<std::string>& alternateEndpoint,
                                            const DefaultRequest* request);

  /// The request's sub-resources, then, for a query-string request, its parameters with a value.
  static std::vector<std::pair<std::string, std::optional<std::string>>>
  GetParametersToCanonicalize(const DefaultRequest& request);
  /// Pairs ordered by name, equal names in their order; "name=value" joined with "&".
  static std::string CanonicalizeQueryParameters(std::vector<std::pair<std::string, std::optional<std::string>>> pairs,
                                                 bool uriEncodeParameters = true);
  /// From a query text, after its "?": pieces cut at "&" and ";" unless a blank follows.
  static std::string CanonicalizeQueryParameters(std::string_view queryString, bool uriEncodeParameters);

  /// The body hash, also set as "X-Orvel-Content-SHA256" unless it was already given.
  static std::string SetRequestBodyHash(DefaultRequest& request, bool signPayload = true);

  /// The headers to sign, by name ignoring case, without those that proxies may change.
  static std::vector<std::pair<std::string, std::string>> SortAndPruneHeaders(const HeaderMap& headers);
  static std::string SignedHeaderNames(const std::vector<std::pair<std::string, std::string>>& headers);

  /// The six lines that the signature covers. With `maskToken` the session token reads "XXXXX", for the log.
  static std::string CanonicalizeRequest(const Uri& endpoint, std::string_view resourcePath, std::string_view method,
                                         const std::vector<std::pair<std::string, std::string>>& sortedHeaders,
                                         std::string_view canonicalQuery, std::string_view bodyHash,
                                         const std::map<std::string, std::string>& pathResources, int marshallerVersion,
                                         bool detectPreEncode, bool maskToken = false);

  static Orvel4SigningResult ComputeSignature(const std::string& accessKeyId, std::string_view secretAccessKey,
                                              const std::string& region, Engine::Clock::TimePoint signedAt,
                                              const std::string& service, const std::string& signedHeaders,
                                              std::string_view canonicalRequest, RequestMetrics* metrics = nullptr);
  static std::string ComposeSigningKey(std::string_view secretAccessKey, std::string_view region, std::string_view date,
                                       std::string_view service);

  /// Raw HMAC-SHA256 bytes.
  static std::string SignBlob(std::string_view key, std::string_view data);
  static std::string ComputeKeyedHash(SigningAlgorithm algorithm, std::string_view key, std::string_view data);
  /// Raw SHA-256 bytes.
  static std::string ComputeHash(std::string_view data);
  /// A `strftime` pattern, in UTC.
  static std::string FormatDateTime(Engine::Clock::TimePoint time, const char* pattern);

  bool SignPayload;
};

/// Signs a request into query parameters for an address handed to someone else; the request itself is not changed
/// beyond its "host".
class Orvel4PreSignedUrlSigner : public Orvel4Signer {
public:
  /// Always fails: a pre-signed address is made with `SignRequest`.
  void Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
            const std::string& accessKeyId, const std::string& secretAccessKey) override;

  /// For the storage service, in the region that the configuration decides.
  static Orvel4SigningResult SignRequest(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                                         const std::string& accessKeyId, const std::string& secretAccessKey);
  static Orvel4SigningResult SignRequest(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                                         const std::string& accessKeyId, const std::string& secretAccessKey,
                                         const std::string& service,
                                         const std::optional<std::string>& overrideSigningRegion);
};

} // namespace Orvel::Runtime
