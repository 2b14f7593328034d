/*
 * Signs requests with the version 4 scheme. SignRequest settles the headers, time, service and
 * region, reduces the request to a canonical text, and passes its hash to ComputeSignature, which
 * derives a key from the secret, date, region and service. The result goes into the Authorization
 * header or, for presigned URLs, into query parameters. Steps that add or change headers must run
 * before the headers are sorted, since the sorted list is what gets signed. One time value is used
 * throughout, so the date in the request, the scope and the key agree.
 */
#include "sdk/runtime/auth/orvel4_signer.h"

#include "engine/core/format.h"
#include "engine/core/scope_exit.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/regions.h"
#include "sdk/runtime/errors/clock_skew.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/request_metrics.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <map>

namespace Orvel::Runtime {

namespace Utils = Util::OrvelSDKUtils;

namespace {

std::string HexLower(std::string_view bytes) {
  return Utils::ToHex(bytes, true);
}

std::string HostHeader(const Uri& endpoint) {
  return endpoint.Authority();
}

/// The canonical request that a signature covers; the metrics, when kept, record it with the session token masked.
std::string CanonicalRequestOf(const DefaultRequest& request, std::string_view service,
                               const std::vector<std::pair<std::string, std::string>>& sortedHeaders,
                               std::string_view query, std::string_view bodyHash, RequestMetrics* metrics) {
  // Detection of an already encoded path is switched off for the storage service and on for the
  // others.
  const bool preEncode = service != Orvel4Signer::StorageSigningName;
  const auto canonical = [&](bool maskToken) {
    return Orvel4Signer::CanonicalizeRequest(*request.Endpoint, request.ResourcePath.value_or(""), request.HttpMethod,
                                             sortedHeaders, query, bodyHash, request.PathResources,
                                             request.MarshallerVersion, preEncode, maskToken);
  };
  // The canonical text is built twice when metrics are kept: a masked copy to record and the real
  // one to sign.
  if (metrics) metrics->AddProperty(Metric::CanonicalRequest, canonical(true));
  return canonical(false);
}

} // namespace

// Compares as if ASCII letters were upper case, which matters for characters between the two
// alphabets. "_" is 95, above "A" (65) but below "a" (97), so "xa" comes before "x_a" here and
// would come after it in lower case. Both signers sort by this rule.
bool LessHeaderName(std::string_view a, std::string_view b) {
  const auto upper = [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); };
  return std::ranges::lexicographical_compare(a, b, {}, upper, upper);
}

Orvel4SigningResult::Orvel4SigningResult(std::string accessKeyId, Engine::Clock::TimePoint signedAt,
                                         std::string signedHeaders, std::string scope, std::string signingKey,
                                         std::string signature)
    : accessKeyId(std::move(accessKeyId)), signedAt(signedAt), signedHeaders(std::move(signedHeaders)),
      scope(std::move(scope)), signingKey(std::move(signingKey)), signature(std::move(signature)) {}

// The result keeps raw bytes and turns them into hex on request. SigningKey stays raw, because it
// is used as a key and not as text.
std::string Orvel4SigningResult::Signature() const {
  return HexLower(signature);
}

std::string Orvel4SigningResult::ISO8601DateTime() const {
  return Orvel4Signer::FormatDateTime(signedAt, "%Y%m%dT%H%M%SZ");
}

std::string Orvel4SigningResult::ISO8601Date() const {
  return Orvel4Signer::FormatDateTime(signedAt, "%Y%m%d");
}

// The scope and header names are the same strings that went into the signature, so they must not
// be reformatted here.
std::string Orvel4SigningResult::ForAuthorizationHeader() const {
  return std::string(Orvel4Signer::Orvel4AlgorithmTag) + " " + std::string(Orvel4Signer::Credential) + "=" +
         accessKeyId + "/" + scope + ", " + std::string(Orvel4Signer::SignedHeaders) + "=" + signedHeaders + ", " +
         std::string(Orvel4Signer::Signature) + "=" + Signature();
}

// Repeats the four parameters that the presigner put into the canonical query and adds the
// signature, which could not be part of the text it signs. Names and values must match those in
// SignRequest of the presigner.
std::string Orvel4SigningResult::ForQueryParameters() const {
  return "X-Orvel-Algorithm=" + std::string(Orvel4Signer::Orvel4AlgorithmTag) + "&X-Orvel-Credential=" + accessKeyId +
         "/" + scope + "&X-Orvel-Date=" + ISO8601DateTime() + "&X-Orvel-SignedHeaders=" + signedHeaders +
         "&X-Orvel-Signature=" + Signature();
}

void Orvel4Signer::Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                        const std::string& accessKeyId, const std::string& secretAccessKey) {
  const auto result = SignRequest(request, config, metrics, accessKeyId, secretAccessKey);
  // Written last: the signature cannot cover the header that carries it, and InitializeHeaders
  // removes an older one.
  request.Headers["Authorization"] = result.ForAuthorizationHeader();
  // Keeps the key, scope and signature with the request. A chunk-signed body needs them to
  // continue the chain from the header signature.
  request.SigningResult = std::make_shared<const Orvel4SigningResult>(result);
}

Orvel4SigningResult Orvel4Signer::SignRequest(DefaultRequest& request, const ClientConfig& config,
                                              RequestMetrics* metrics, const std::string& accessKeyId,
                                              const std::string& secretAccessKey) {
  if (!request.Endpoint) throw OrvelClientException("The request has no endpoint to sign for.");
  const auto signedAt = InitializeHeaders(request.Headers, *request.Endpoint);
  const auto service = DetermineService(config);
  const auto region = DetermineSigningRegion(config, service, request.AlternateEndpoint, &request);
  // Stored on the request so that later steps can see which region was chosen.
  request.DeterminedSigningRegion = region;

  const auto query = CanonicalizeQueryParameters(GetParametersToCanonicalize(request), true);
  // Must come before the headers are sorted: it adds the hash header and, for chunked bodies,
  // changes the length and encoding headers.
  const auto bodyHash = SetRequestBodyHash(request, SignPayload);
  const auto sortedHeaders = SortAndPruneHeaders(request.Headers);
  const auto canonical = CanonicalRequestOf(request, service, sortedHeaders, query, bodyHash, metrics);
  return ComputeSignature(accessKeyId, secretAccessKey, region, signedAt, service, SignedHeaderNames(sortedHeaders),
                          canonical, metrics);
}

// Makes the headers fit for signing, including a request that was signed before. The returned time
// must be used for the rest of the signature, because the date header already holds it.
Engine::Clock::TimePoint Orvel4Signer::InitializeHeaders(HeaderMap& headers, const Uri& endpoint) {
  headers.erase("Authorization");
  headers.erase(std::string(ContentSha256Header));
  // Undoes an earlier chunked signing. If the payload had 100 bytes, Content-Length now holds the
  // longer wire length and the decoded length holds 100. Putting 100 back keeps the framing from
  // being counted twice.
  if (const auto decoded = headers.find(DecodedContentLengthHeader); decoded != headers.end()) {
    headers["Content-Length"] = decoded->second;
    headers.erase(decoded);
  }
  // A host given by the caller is kept; otherwise it comes from the endpoint.
  if (!headers.contains("host")) headers["host"] = HostHeader(endpoint);
  // The clock is corrected per endpoint, so the time may differ from the local one.
  const auto signedAt = CorrectClockSkew::GetCorrectedUtcNowForEndpoint(endpoint.AbsoluteUri());
  headers[std::string(DateHeader)] = FormatDateTime(signedAt, "%Y%m%dT%H%M%SZ");
  return signedAt;
}

std::string Orvel4Signer::DetermineService(const ClientConfig& config) {
  // A configured name wins, and an empty one counts as not set. Otherwise the name is worked out
  // from the service URL.
  if (!config.AuthenticationServiceName.value_or("").empty()) return *config.AuthenticationServiceName;
  return Utils::DetermineService(config.DetermineServiceURL());
}

// Takes the first source that yields a region: the alternate endpoint, the region set on the
// request or configuration, the service URL, then the configured region endpoint. If none does,
// the result is empty and so is the region part of the scope.
std::string Orvel4Signer::DetermineSigningRegion(const ClientConfig& config, const std::string& service,
                                                 const std::optional<std::string>& alternateEndpoint,
                                                 const DefaultRequest* request) {
  // An alternate endpoint settles the matter here, and the explicit region settings are not
  // consulted.
  if (alternateEndpoint) {
    const auto region = RegionEndpoint::GetBySystemName(*alternateEndpoint);
    const auto endpoint = region->GetEndpointForService(service, config.UseDualstackEndpoint);
    if (endpoint && !endpoint->AuthRegion.value_or("").empty()) return *endpoint->AuthRegion;
    return region->SystemName;
  }
  auto authenticationRegion =
      request && request->AuthenticationRegion ? request->AuthenticationRegion : config.AuthenticationRegion;
  if (!authenticationRegion.value_or("").empty()) return Engine::Text::ToLower(*authenticationRegion);
  if (!config.ServiceURL().value_or("").empty()) {
    if (const auto found = Utils::DetermineRegion(*config.ServiceURL()); !found.value_or("").empty()) {
      return Engine::Text::ToLower(*found);
    }
  }
  if (const auto region = config.GetRegionEndpoint()) {
    const auto endpoint = region->GetEndpointForService(service, config.UseDualstackEndpoint);
    // An endpoint may be signed for under a region other than its own name, so its AuthRegion
    // comes before the override and the system name.
    if (endpoint && !endpoint->AuthRegion.value_or("").empty()) return *endpoint->AuthRegion;
    if (const auto overridden = GetRegionEndpointOverride(*region)) return overridden->SystemName;
    return region->SystemName;
  }
  return "";
}

std::vector<std::pair<std::string, std::optional<std::string>>>
Orvel4Signer::GetParametersToCanonicalize(const DefaultRequest& request) {
  // Sub-resources are included whether or not they have a value. Ordinary parameters join them
  // when they travel in the query string, and those without a value are dropped; otherwise they
  // are covered by the body hash.
  std::vector<std::pair<std::string, std::optional<std::string>>> pairs(request.SubResources.begin(),
                                                                        request.SubResources.end());
  if (request.UseQueryString() && !request.Parameters.empty()) {
    for (auto& [name, value] : request.Parameters.GetSortedParametersList()) {
      if (value) pairs.emplace_back(name, value);
    }
  }
  return pairs;
}

std::string
Orvel4Signer::CanonicalizeQueryParameters(std::vector<std::pair<std::string, std::optional<std::string>>> pairs,
                                          bool uriEncodeParameters) {
  // Sorts by the raw names, before encoding. The sort is stable, so repeated names keep the order
  // they came in.
  std::ranges::stable_sort(pairs, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string query;
  for (const auto& [name, value] : pairs) {
    if (!query.empty()) query += '&';
    query += uriEncodeParameters ? Utils::UrlEncode(name, false) : name;
    query += '=';
    // No value and an empty value look the same: ("b", none) and ("a", "1") give "a=1&b=".
    if (value && !value->empty()) query += uriEncodeParameters ? Utils::UrlEncode(*value, false) : *value;
  }
  return query;
}

// Splits a query string into pairs and hands them to the overload above. Text up to the first "?"
// is dropped; without one the whole string is taken as the query. Nothing is decoded, so pass
// false for encoding if the text is encoded already.
std::string Orvel4Signer::CanonicalizeQueryParameters(std::string_view queryString, bool uriEncodeParameters) {
  if (queryString.empty()) return "";
  if (const auto mark = queryString.find('?'); mark != std::string_view::npos) queryString.remove_prefix(mark + 1);
  std::vector<std::string> pieces{""};
  for (size_t i = 0; i < queryString.size(); ++i) {
    const char c = queryString[i];
    // A "&" or ";" followed by a space belongs to the value: "x=a; b" stays one piece, while
    // "x=a;b" becomes two.
    const bool delimiter = (c == '&' || c == ';') && !(i + 1 < queryString.size() && queryString[i + 1] == ' ');
    if (delimiter) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  std::map<std::string, std::optional<std::string>, Engine::Text::LessIgnoreCase> byName;
  for (const auto& piece : pieces) {
    if (piece.empty()) continue;
    // Splits at the first "=", so "a=b=c" has the value "b=c". A piece without one has no value
    // and ends up as "a=".
    const auto equals = piece.find('=');
    auto name = piece.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) value = piece.substr(equals + 1);
    // Names are compared without regard to case, so "A=1&a=2" throws. The map's order does not
    // matter, as the overload sorts again.
    if (!byName.emplace(name, std::move(value)).second) {
      throw Engine::ArgumentError("An item with the same key has already been added. Key: " + name);
    }
  }
  return CanonicalizeQueryParameters({byName.begin(), byName.end()}, uriEncodeParameters);
}

// Picks the body hash, writes it to the hash header and returns the same text, so the header and
// the canonical request agree. The order of the cases matters: chunked encoding comes before a
// stream, and a stream before fixed content.
std::string Orvel4Signer::SetRequestBodyHash(DefaultRequest& request, bool signPayload) {
  if (!signPayload) {
    request.Headers[std::string(ContentSha256Header)] = std::string(UnsignedPayload);
    return std::string(UnsignedPayload);
  }
  const auto given = request.Headers.find(ContentSha256Header);
  // A hash that is already present is trusted as it stands, except for chunked encoding, where the
  // streaming marker has to replace it.
  if (given != request.Headers.end() && !request.UseChunkEncoding) return given->second;

  std::optional<std::string> hash;
  if (request.UseChunkEncoding) {
    hash = std::string(StreamingBodySha256);
    if (const auto length = request.Headers.find("Content-Length"); length != request.Headers.end()) {
      const auto original = Engine::Text::ParseNumber<int64_t>(length->second);
      if (!original)
        throw Engine::FormatError("The input string '" + length->second + "' was not in a correct format.");
      // Saves the plain length before the field is overwritten with the framed one.
      // InitializeHeaders reads it back if the request is signed again.
      request.Headers[std::string(DecodedContentLengthHeader)] = length->second;
      length->second = std::to_string(Utils::ComputeChunkedContentLength(*original));
    }
    if (const auto encoding = request.Headers.find("Content-Encoding");
        encoding != request.Headers.end() && encoding->second.find(OrvelChunkedEncoding) == std::string::npos) {
      encoding->second += ", " + std::string(OrvelChunkedEncoding);
    }
  } else if (request.ContentStream) {
    hash = request.ComputeContentStreamHash();
  } else if (request.Content) {
    hash = HexLower(ComputeHash(*request.Content));
  } else if (!request.UseQueryString()) {
    // With no body and no query string, the parameters themselves are sent as the body, so their
    // text is hashed.
    hash = HexLower(ComputeHash(Utils::GetParametersAsString(request)));
  } else {
    hash = std::string(EmptyBodySha256);
  }
  // A stream may yield no hash; the payload is then declared unsigned.
  if (!hash) hash = std::string(UnsignedPayload);
  request.Headers[std::string(ContentSha256Header)] = *hash;
  return *hash;
}

// Leaves out the trace id and the transfer encoding, so a change to either after signing does not
// break the signature. The same list must feed both the header lines and the list of names.
std::vector<std::pair<std::string, std::string>> Orvel4Signer::SortAndPruneHeaders(const HeaderMap& headers) {
  std::vector<std::pair<std::string, std::string>> sorted;
  for (const auto& [name, value] : headers) {
    if (Engine::Text::EqualsIgnoreCase(name, "x-orvel-trace-id") ||
        Engine::Text::EqualsIgnoreCase(name, "transfer-encoding")) {
      continue;
    }
    sorted.emplace_back(name, value);
  }
  std::ranges::stable_sort(sorted, [](const auto& a, const auto& b) { return LessHeaderName(a.first, b.first); });
  return sorted;
}

// "Host" and "X-Orvel-Date" become "host;x-orvel-date", in the order given. Sort before calling.
std::string Orvel4Signer::SignedHeaderNames(const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string names;
  for (const auto& [name, value] : headers) {
    if (!names.empty()) names += ';';
    names += Engine::Text::ToLower(name);
  }
  return names;
}

// Builds the exact text that is hashed, so each newline counts. For GET, path "/", no query and
// one header host with value h, the lines are: GET, /, an empty line, host:h, an empty line, host,
// and the body hash with no newline after it.
std::string Orvel4Signer::CanonicalizeRequest(const Uri& endpoint, std::string_view resourcePath,
                                              std::string_view method,
                                              const std::vector<std::pair<std::string, std::string>>& sortedHeaders,
                                              std::string_view canonicalQuery, std::string_view bodyHash,
                                              const std::map<std::string, std::string>& pathResources,
                                              int marshallerVersion, bool detectPreEncode, bool maskToken) {
  std::string canonical(method);
  canonical += '\n';
  canonical +=
      Utils::CanonicalizeResourcePath(&endpoint, resourcePath, detectPreEncode, pathResources, marshallerVersion);
  canonical += '\n';
  canonical += canonicalQuery;
  canonical += '\n';
  std::string hash(bodyHash);
  for (const auto& [name, value] : sortedHeaders) {
    const auto lower = Engine::Text::ToLower(name);
    // Masking is for recorded text; a signature over masked text would not match the request.
    const bool masked = maskToken && lower == SecurityTokenHeader && !value.empty();
    canonical += lower + ":" + (masked ? std::string("XXXXX") : *Utils::CompressSpaces(value)) + "\n";
    // An empty body hash is replaced by the value of the hash header, if there is one.
    if (hash.empty() && Engine::Text::EqualsIgnoreCase(name, ContentSha256Header)) hash = value;
  }
  canonical += '\n';
  canonical += SignedHeaderNames(sortedHeaders);
  canonical += '\n';
  canonical += hash;
  return canonical;
}

Orvel4SigningResult Orvel4Signer::ComputeSignature(const std::string& accessKeyId, std::string_view secretAccessKey,
                                                   const std::string& region, Engine::Clock::TimePoint signedAt,
                                                   const std::string& service, const std::string& signedHeaders,
                                                   std::string_view canonicalRequest, RequestMetrics* metrics) {
  const auto date = FormatDateTime(signedAt, "%Y%m%d");
  // The scope lists date, region, service and terminator in the order in which ComposeSigningKey
  // mixes them in. Change both together.
  const auto scope = date + "/" + region + "/" + service + "/" + std::string(Terminator);
  // The canonical request enters as its hash, so this text stays four short lines however large
  // the request is.
  const auto stringToSign = std::string(Scheme) + "-" + std::string(Algorithm) + "\n" +
                            FormatDateTime(signedAt, "%Y%m%dT%H%M%SZ") + "\n" + scope + "\n" +
                            HexLower(ComputeHash(canonicalRequest));
  if (metrics) metrics->AddProperty(Metric::StringToSign, stringToSign);
  auto key = ComposeSigningKey(secretAccessKey, region, date, service);
  auto signature = SignBlob(key, stringToSign);
  return Orvel4SigningResult(accessKeyId, signedAt, signedHeaders, scope, std::move(key), std::move(signature));
}

// Chains four keyed hashes, each raw result being the key for the next. The key is therefore bound
// to one date, region and service, and can be handed on without the secret itself.
std::string Orvel4Signer::ComposeSigningKey(std::string_view secretAccessKey, std::string_view region,
                                            std::string_view date, std::string_view service) {
  std::string prefixed = std::string(Scheme) + std::string(secretAccessKey);
  // Holds the secret in plain form, so it is overwritten at the end. OPENSSL_cleanse is used
  // because a compiler may drop a plain memset on memory that is about to be freed. The guard is
  // declared after the string and so runs before it is destroyed.
  const Engine::ScopeExit wipe([&] { OPENSSL_cleanse(prefixed.data(), prefixed.size()); });
  const auto k1 = ComputeKeyedHash(SigningAlgorithm::HmacSHA256, prefixed, date);
  const auto k2 = ComputeKeyedHash(SigningAlgorithm::HmacSHA256, k1, region);
  const auto k3 = ComputeKeyedHash(SigningAlgorithm::HmacSHA256, k2, service);
  return ComputeKeyedHash(SigningAlgorithm::HmacSHA256, k3, Terminator);
}

// Returns raw bytes; callers that need text convert them to hex, as the chunked upload stream
// does.
std::string Orvel4Signer::SignBlob(std::string_view key, std::string_view data) {
  return ComputeKeyedHash(SigningAlgorithm::HmacSHA256, key, data);
}

std::string Orvel4Signer::ComputeKeyedHash(SigningAlgorithm algorithm, std::string_view key, std::string_view data) {
  // The library call takes the data first and the key second, the reverse of this method. Both are
  // string views here, so the compiler would not notice a swap.
  return CryptoUtil::HMACSignBinary(data, key, algorithm);
}

std::string Orvel4Signer::ComputeHash(std::string_view data) {
  return CryptoUtil::ComputeSHA256Hash(data);
}

std::string Orvel4Signer::FormatDateTime(Engine::Clock::TimePoint time, const char* pattern) {
  return Engine::Clock::FormatUtc(time, pattern);
}

// Signing in place means writing a header, but a presigned URL carries its signature in the query.
// The caller has to take the result of SignRequest and add it to the URL.
void Orvel4PreSignedUrlSigner::Sign(DefaultRequest&, const ClientConfig&, RequestMetrics*, const std::string&,
                                    const std::string&) {
  throw Engine::InvalidOperation(
      "PreSignedUrl signature computation is not supported by this method; use SignRequest instead.");
}

Orvel4SigningResult Orvel4PreSignedUrlSigner::SignRequest(DefaultRequest& request, const ClientConfig& config,
                                                          RequestMetrics* metrics, const std::string& accessKeyId,
                                                          const std::string& secretAccessKey) {
  // The short form signs for the storage service and lets the region be looked up.
  return SignRequest(request, config, metrics, accessKeyId, secretAccessKey, std::string(StorageSigningName),
                     std::nullopt);
}

// Like the header form, but the time, scope and header names travel as query parameters and are
// signed as part of the query. No date header is set.
Orvel4SigningResult Orvel4PreSignedUrlSigner::SignRequest(DefaultRequest& request, const ClientConfig& config,
                                                          RequestMetrics* metrics, const std::string& accessKeyId,
                                                          const std::string& secretAccessKey,
                                                          const std::string& service,
                                                          const std::optional<std::string>& overrideSigningRegion) {
  if (!request.Endpoint) throw OrvelClientException("The request has no endpoint to sign for.");
  request.Headers.erase("Authorization");
  if (!request.Headers.contains("host")) request.Headers["host"] = HostHeader(*request.Endpoint);
  const auto signedAt = CorrectClockSkew::GetCorrectedUtcNowForEndpoint(request.Endpoint->AbsoluteUri());
  // An override is used as it stands, even when it is empty, and skips the lookup.
  const auto region = overrideSigningRegion
                          ? *overrideSigningRegion
                          : DetermineSigningRegion(config, service, request.AlternateEndpoint, &request);

  // Removed before sorting, so that whoever opens the URL need not send this header.
  request.Headers.erase(std::string(ContentSha256Header));
  const auto sortedHeaders = SortAndPruneHeaders(request.Headers);
  const auto signedHeaders = SignedHeaderNames(sortedHeaders);

  // The signed header names must be known by now, because they become a parameter. The signature
  // is missing on purpose: it is computed from this list.
  auto pairs = GetParametersToCanonicalize(request);
  pairs.emplace_back("X-Orvel-Algorithm", std::string(Orvel4AlgorithmTag));
  pairs.emplace_back("X-Orvel-Credential", accessKeyId + "/" + FormatDateTime(signedAt, "%Y%m%d") + "/" + region + "/" +
                                               service + "/" + std::string(Terminator));
  pairs.emplace_back("X-Orvel-Date", FormatDateTime(signedAt, "%Y%m%dT%H%M%SZ"));
  pairs.emplace_back("X-Orvel-SignedHeaders", signedHeaders);
  const auto query = CanonicalizeQueryParameters(std::move(pairs), true);

  // The body is not read here. Storage URLs declare it unsigned, and other services get the hash
  // of an empty body.
  const auto bodyHash = service == StorageSigningName ? UnsignedPayload : EmptyBodySha256;
  const auto canonical = CanonicalRequestOf(request, service, sortedHeaders, query, bodyHash, metrics);
  return ComputeSignature(accessKeyId, secretAccessKey, region, signedAt, service, signedHeaders, canonical, metrics);
}

} // namespace Orvel::Runtime
