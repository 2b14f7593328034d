/*
 * Signs requests with the version 3 scheme, or passes them on when the configuration selects
 * another signer. The HTTPS form signs a date and a nonce, and the HTTP form a digest of method,
 * path, query, selected headers and body. Both write the result to the authorization header. The
 * HTTP form must finish setting headers before it picks the names to sign, because the header
 * block and the list of signed names are both taken from that choice.
 */
#include "sdk/runtime/auth/orvel3_signer.h"

#include "engine/core/random.h"
#include "engine/core/text.h"
#include "sdk/runtime/auth/orvel4_signer.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/request_metrics.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <algorithm>

namespace Orvel::Runtime {

namespace Utils = Util::OrvelSDKUtils;

namespace {

// Must name the algorithm that ComputeHash is given; SignHttps passes the same setting to both.
// Any value other than HmacSHA1 is labelled HmacSHA256.
std::string AlgorithmName(SigningAlgorithm algorithm) {
  return algorithm == SigningAlgorithm::HmacSHA1 ? "HmacSHA1" : "HmacSHA256";
}

} // namespace

void Orvel3Signer::Sign(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                        const std::string& accessKeyId, const std::string& secretAccessKey) {
  // The addresses are compared: getting this same object back means that version 3 applies.
  // Another signer takes over the whole call, and nothing is added here afterwards.
  if (auto& signer = SelectSigner(request, config); &signer != this) {
    signer.Sign(request, config, metrics, accessKeyId, secretAccessKey);
  } else if (UseOrvel3Https) {
    SignHttps(request, config, metrics, accessKeyId, secretAccessKey);
  } else {
    SignHttp(request, metrics, accessKeyId, secretAccessKey);
  }
}

void Orvel3Signer::SignHttps(DefaultRequest& request, const ClientConfig& config, RequestMetrics* metrics,
                             const std::string& accessKeyId, const std::string& secretAccessKey) {
  // The nonce and date are joined with no separator and sent as headers below. They must go out
  // exactly as signed, as the signature is made from these very strings.
  const auto nonce = Engine::Random::Uuid();
  const auto date = Utils::FormattedCurrentTimestampRFC822();
  const auto stringToSign = date + nonce;
  if (metrics) metrics->AddProperty(Metric::StringToSign, stringToSign);
  const auto signature = ComputeHash(stringToSign, secretAccessKey, config.SignatureMethod);
  request.Headers[std::string(AuthorizationHeader)] =
      std::string(HTTPS_SCHEME) + " OrvelAccessKeyId=" + accessKeyId +
      ",Algorithm=" + AlgorithmName(config.SignatureMethod) +
      ",SignedHeaders=x-orvel-date;x-orvel-nonce,Signature=" + signature;
  request.Headers["x-orvel-nonce"] = nonce;
  request.Headers[std::string(Orvel4Signer::DateHeader)] = date;
}

void Orvel3Signer::SignHttp(DefaultRequest& request, RequestMetrics* metrics, const std::string& accessKeyId,
                            const std::string& secretAccessKey) {
  if (!request.Endpoint) throw OrvelClientException("The request has no endpoint to sign for.");
  // Either scheme is accepted, in any letter case, since the HTTP form can also be used over
  // HTTPS.
  const auto& scheme = request.Endpoint->Scheme;
  if (!Engine::Text::EqualsIgnoreCase(scheme, "http") && !Engine::Text::EqualsIgnoreCase(scheme, "https")) {
    throw OrvelServiceException("Unknown request endpoint protocol encountered while signing request: " + scheme);
  }
  const auto date = Utils::FormattedCurrentTimestampRFC822();
  request.Headers["Date"] = date;
  request.Headers[std::string(Orvel4Signer::DateHeader)] = date;
  // The old signature's name starts with "x-orvel", so if it were left from an earlier attempt it
  // would be picked as a header to sign.
  request.Headers.erase(std::string(AuthorizationHeader));
  request.Headers["host"] = request.Endpoint->Authority();

  const auto names = GetHeadersForStringToSign(request);
  const auto head = request.HttpMethod + "\n" + GetCanonicalizedResourcePath(request) + "\n" +
                    GetCanonicalizedQueryString(request) + "\n";
  const auto tail = "\n" + GetRequestPayload(request);
  const auto stringToSign = head + GetCanonicalizedHeadersForStringToSign(request, names) + tail;
  // The text is hashed first and the raw digest is then signed. This form uses HmacSHA256 whatever
  // the configured method is, and the header below states that as a fixed name.
  const auto bytes = CryptoUtil::ComputeSHA256Hash(stringToSign);
  if (metrics) {
    // The recorded text has the session token masked and therefore differs from the signed one. It
    // must not be used for the signature.
    metrics->AddProperty(Metric::StringToSign,
                         head + GetCanonicalizedHeadersForStringToSign(request, names, true) + tail);
  }
  const auto signature = ComputeHash(bytes, secretAccessKey, SigningAlgorithm::HmacSHA256);
  request.Headers[std::string(AuthorizationHeader)] = std::string(HTTP_SCHEME) + " OrvelAccessKeyId=" + accessKeyId +
                                                      ",Algorithm=HmacSHA256," + GetSignedHeadersComponent(names) +
                                                      ",Signature=" + signature;
}

std::vector<std::string> Orvel3Signer::GetHeadersForStringToSign(const DefaultRequest& request) {
  std::vector<std::string> names;
  for (const auto& [name, value] : request.Headers) {
    const auto lower = Engine::Text::ToLower(name);
    // Matching ignores case, but the name is kept as it was written. "Date" does not match; the
    // date is covered through the x-orvel date header.
    if (lower.starts_with("x-orvel") || lower == "content-encoding" || lower == "host") names.push_back(name);
  }
  std::ranges::stable_sort(names, [](const auto& a, const auto& b) { return LessHeaderName(a, b); });
  return names;
}

// Joins the endpoint's base path and the resource path with one slash: "/api" and "/v1/x" give
// "/api/v1/x". A base of "/" counts as empty, so "/v1" stays "/v1", and if nothing is left the
// path is "/".
std::string Orvel3Signer::GetCanonicalizedResourcePath(const DefaultRequest& request) {
  std::string path = request.ResourcePath.value_or("");
  if (request.Endpoint) {
    const std::string base = request.Endpoint->AbsolutePath == "/" ? "" : request.Endpoint->AbsolutePath;
    if (path.starts_with('/')) path.erase(0, 1);
    path = path.empty() ? base : base + "/" + path;
  }
  if (path.empty()) return "/";
  return request.MarshallerVersion > 1 ? Utils::ResolveResourcePath(path, request.PathResources)
                                       : Utils::UrlEncode(path, true);
}

std::string Orvel3Signer::GetCanonicalizedQueryString(const DefaultRequest& request) {
  auto pairs = request.Parameters.GetSortedParametersList();
  std::ranges::stable_sort(pairs, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string query;
  for (const auto& [name, value] : pairs) {
    // A parameter with no value is left out, while one with an empty value stays as "name=".
    if (!value) continue;
    if (!query.empty()) query += '&';
    query += Utils::UrlEncode(name, false) + "=" + Utils::UrlEncode(*value, false);
  }
  return query;
}

// Writes one "name:value" line per chosen header, with the name in lower case and the value as it
// stands. It walks the request's headers and not the list of names, so a name with no header adds
// no line.
std::string Orvel3Signer::GetCanonicalizedHeadersForStringToSign(const DefaultRequest& request,
                                                                 const std::vector<std::string>& names,
                                                                 bool maskToken) {
  std::string canonical;
  for (const auto& [name, value] : request.Headers) {
    const bool signed_ =
        std::ranges::any_of(names, [&](const auto& n) { return Engine::Text::EqualsIgnoreCase(n, name); });
    if (!signed_) continue;
    const auto lower = Engine::Text::ToLower(name);
    const bool masked = maskToken && lower == Orvel4Signer::SecurityTokenHeader && !value.empty();
    canonical += lower + ":" + (masked ? std::string("XXXXX") : value) + "\n";
  }
  return canonical;
}

// With no content the signed text simply ends after the newline that precedes the body.
std::string Orvel3Signer::GetRequestPayload(const DefaultRequest& request) {
  return request.Content.value_or("");
}

std::string Orvel3Signer::GetSignedHeadersComponent(const std::vector<std::string>& names) {
  return "SignedHeaders=" + Engine::Text::Join(names, ";");
}

} // namespace Orvel::Runtime
