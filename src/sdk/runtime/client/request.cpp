/*
 * Holds what a call needs to describe itself on the wire: named parameters, the parsed endpoint,
 * headers and an optional body stream. A body stream can be sent more than once because its first
 * position is noted once and then kept; both measuring and hashing go back to it. Failures to
 * measure or hash come back as an empty optional, while malformed URLs and repeated parameter
 * names throw.
 */
#include "sdk/runtime/client/request.h"

#include "engine/core/type_name.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <openssl/evp.h>

#include <algorithm>

namespace Orvel::Runtime {

void ParameterCollection::Add(const std::string& name, std::optional<std::string> value) {
  // `emplace` leaves an existing entry untouched, so a repeated name throws without changing the
  // stored value, whichever overload stored it.
  if (!values.emplace(name, std::move(value)).second) {
    throw Engine::ArgumentError("An item with the same key has already been added. Key: " + name);
  }
}

void ParameterCollection::Add(const std::string& name, std::vector<std::string> list) {
  if (!values.emplace(name, std::move(list)).second) {
    throw Engine::ArgumentError("An item with the same key has already been added. Key: " + name);
  }
}

// A list under "k" holding "b" and "a" gives (k, a) and (k, b); an empty list gives no pair, but a
// single value that is null still gives one.
std::vector<std::pair<std::string, std::optional<std::string>>> ParameterCollection::GetSortedParametersList() const {
  std::vector<std::pair<std::string, std::optional<std::string>>> pairs;
  for (const auto& [name, value] : values) {
    if (const auto* single = std::get_if<std::optional<std::string>>(&value)) {
      pairs.emplace_back(name, *single);
    } else {
      // Sorts a copy, as the stored list must keep its own order.
      auto sorted = std::get<std::vector<std::string>>(value);
      std::ranges::sort(sorted);
      for (auto& item : sorted)
        pairs.emplace_back(name, std::move(item));
    }
  }
  return pairs;
}

std::optional<int64_t> DefaultRequest::RewindContentStream() {
  if (!ContentStream) return std::nullopt;
  std::istream& stream = *ContentStream;
  // An earlier read to the end leaves the fail bit set, and `tellg` would then answer -1.
  stream.clear();
  // Noted on the first call only, so a retry starts where the first attempt did and not where the
  // last one stopped. A 100-byte stream first standing at 20 measures 80 every time.
  if (!OriginalStreamPosition) OriginalStreamPosition = stream.tellg();
  const auto start = *OriginalStreamPosition;
  if (start == std::istream::pos_type(-1)) return std::nullopt;
  stream.seekg(0, std::ios::end);
  const auto end = stream.tellg();
  stream.clear();
  stream.seekg(start);
  if (end == std::istream::pos_type(-1) || !stream) return std::nullopt;
  return int64_t(end - start);
}

std::optional<std::string> DefaultRequest::ComputeContentStreamHash() {
  if (!ContentStream) return std::nullopt;
  RewindContentStream();
  std::istream& stream = *ContentStream;
  stream.clear();
  const auto start = stream.tellg();
  if (start == std::istream::pos_type(-1)) return std::nullopt;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  char buffer[16384];
  // The last block is usually short, which makes `read` fail although bytes arrived, hence the
  // look at `gcount`: 20000 bytes are hashed as 16384 and then 3616.
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    EVP_DigestUpdate(digest.get(), buffer, static_cast<size_t>(stream.gcount()));
  }
  // A read error also ends the loop; only a stream read to its end may give a hash, never a part
  // of one.
  const bool whole = stream.eof() && !stream.bad();
  stream.clear();
  stream.seekg(start);
  if (!whole || !stream) return std::nullopt;
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_DigestFinal_ex(digest.get(), bytes, &length) != 1) return std::nullopt;
  return Util::OrvelSDKUtils::ToHex(std::string_view(reinterpret_cast<const char*>(bytes), length), true);
}

std::string OrvelWebServiceRequest::RequestName() const {
  return Engine::ShortTypeName(typeid(*this));
}

// After the scheme, "Host:8443/a?x=1" gives host "host", port 8443 and path "/a"; query and
// fragment are dropped.
Uri Uri::Parse(const std::string& text) {
  Uri uri;
  const auto scheme = text.find("://");
  if (scheme == std::string::npos) throw OrvelClientException("The URL \"" + text + "\" is not absolute.");
  uri.Scheme = Engine::Text::ToLower(text.substr(0, scheme));
  if (uri.Scheme != "http" && uri.Scheme != "https") {
    throw OrvelClientException("The URL \"" + text + "\" is neither http nor https.");
  }
  const auto rest = text.substr(scheme + 3);
  const auto slash = rest.find_first_of("/?#");
  const auto authority = rest.substr(0, slash);
  // With "host?x=1" the first separator is the question mark itself, so the path comes out empty
  // and the next line makes it "/".
  uri.AbsolutePath = slash == std::string::npos ? "/" : rest.substr(slash, rest.find_first_of("?#", slash) - slash);
  if (uri.AbsolutePath.empty()) uri.AbsolutePath = "/";
  uri.Port = uri.Scheme == "https" ? 443 : 80;
  // A bracketed IPv6 host has colons of its own, so the port is looked for only after the closing
  // bracket. The brackets stay in `Host`.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string::npos) throw OrvelClientException("The URL \"" + text + "\" has a malformed host.");
    uri.Host = authority.substr(0, close + 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') {
      uri.Port = Engine::Text::ParseNumber<int>(authority.substr(close + 2)).value_or(-1);
    }
  } else {
    const auto colon = authority.rfind(':');
    uri.Host = authority.substr(0, colon);
    // A port that does not parse becomes -1, which the range check below turns into the exception.
    if (colon != std::string::npos) uri.Port = Engine::Text::ParseNumber<int>(authority.substr(colon + 1)).value_or(-1);
  }
  uri.Host = Engine::Text::ToLower(uri.Host);
  if (uri.Host.empty() || uri.Port <= 0 || uri.Port > 65535) {
    throw OrvelClientException("The URL \"" + text + "\" has no valid host and port.");
  }
  return uri;
}

std::string Uri::Authority() const {
  return IsDefaultPort() ? Host : Host + ":" + std::to_string(Port);
}

std::string Uri::AbsoluteUri() const {
  return Scheme + "://" + Authority() + AbsolutePath;
}

// Keeps only a plain pointer to `request`, which must outlive this object; the name is copied.
DefaultRequest::DefaultRequest(const OrvelWebServiceRequest& request, std::string serviceName)
    : UseSignerV4(request.UseSignerV4), originalRequest(&request), serviceName(std::move(serviceName)),
      requestName(request.RequestName()) {}

std::string DefaultRequest::GetHeaderValue(std::string_view name) const {
  const auto found = Headers.find(name);
  return found != Headers.end() ? found->second : std::string();
}

} // namespace Orvel::Runtime
