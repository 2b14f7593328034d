#pragma once

#include "engine/core/event.h"
#include "engine/core/text.h"
#include "sdk/runtime/util/parameter_collection.h"

#include <any>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Orvel::Runtime {

class AbstractOrvelSigner;
class Orvel4SigningResult;
class OrvelServiceClient;
struct WebServiceRequestEventArgs;

using HeaderMap = std::map<std::string, std::string, Engine::Text::LessIgnoreCase>;

/// The base of every typed request of a service client.
class OrvelWebServiceRequest {
public:
  OrvelWebServiceRequest() = default;
  OrvelWebServiceRequest(const OrvelWebServiceRequest& other)
      : UseSignerV4(other.UseSignerV4), UserAgentAddition(other.UserAgentAddition) {}
  virtual ~OrvelWebServiceRequest() = default;

  bool UseSignerV4 = false;
  /// Appended to the user agent of calls made with this request.
  std::optional<std::string> UserAgentAddition;

  /// Raised before the client's own `BeforeRequestEvent`.
  Engine::Event<const OrvelServiceClient&, WebServiceRequestEventArgs&>& BeforeRequestEvent() { return beforeRequest; }
  std::map<std::string, std::any>& RequestState() { return requestState; }

  virtual bool Expect100Continue() const { return false; }
  virtual bool IncludeSHA256Header() const { return true; }
  /// A signer of the request's own, or null for the client's.
  virtual std::shared_ptr<AbstractOrvelSigner> CreateSigner() const { return nullptr; }

  /// The type's short name, as metrics and events name the request.
  std::string RequestName() const;

private:
  Engine::Event<const OrvelServiceClient&, WebServiceRequestEventArgs&> beforeRequest;
  std::map<std::string, std::any> requestState;
};

struct ResponseMetadata {
  std::optional<std::string> RequestId;
  std::map<std::string, std::string> Metadata;
};

/// The base of every typed response.
struct OrvelWebServiceResponse {
  virtual ~OrvelWebServiceResponse() = default;

  ResponseMetadata Metadata;
  int64_t ContentLength = 0;
  int HttpStatusCode = 0;
};

/// A parsed absolute URL.
struct Uri {
  std::string Scheme;
  std::string Host;
  int Port = 0;
  std::string AbsolutePath = "/";

  /// Throws `OrvelClientException` for text that is not an absolute http(s) URL.
  static Uri Parse(const std::string& text);

  bool IsDefaultPort() const { return Port == (Scheme == "https" ? 443 : 80); }
  std::string Authority() const;
  std::string AbsoluteUri() const;
  std::string ToString() const { return AbsoluteUri(); }
};

/// The wire form of one request, built by its operation's marshaller.
class DefaultRequest {
public:
  DefaultRequest(const OrvelWebServiceRequest& request, std::string serviceName);

  const std::string& RequestName() const { return requestName; }
  const std::string& ServiceName() const { return serviceName; }
  const OrvelWebServiceRequest& OriginalRequest() const { return *originalRequest; }

  HeaderMap Headers;
  ParameterCollection Parameters;
  std::map<std::string, std::optional<std::string>, Engine::Text::LessIgnoreCase> SubResources;
  std::map<std::string, std::string> PathResources;
  std::optional<Uri> Endpoint;
  std::optional<std::string> ResourcePath;
  std::optional<std::string> Content;
  /// A body too large to hold as text, read from where it stands when signed and when sent.
  std::shared_ptr<std::istream> ContentStream;
  /// Where the content stream stood before the first attempt; every attempt sends it from there.
  std::optional<std::istream::pos_type> OriginalStreamPosition;
  std::string HttpMethod = "POST";
  int MarshallerVersion = 1;
  bool SetContentFromParameters = false;
  std::string HostPrefix;
  bool UseSignerV4 = false;
  std::optional<std::string> AuthenticationRegion;
  std::optional<std::string> DeterminedSigningRegion;
  std::optional<std::string> AlternateEndpoint;
  std::optional<std::string> CanonicalResourcePrefix;
  bool Suppress404Exceptions = false;
  bool UseChunkEncoding = false;
  /// The version-4 signature of the latest attempt, which a chunk-encoded body continues chunk by chunk.
  std::shared_ptr<const Orvel4SigningResult> SigningResult;

  /// True also whenever the method is "GET".
  bool UseQueryString() const { return useQueryString || HttpMethod == "GET"; }
  void SetUseQueryString(bool value) { useQueryString = value; }

  void AddSubResource(const std::string& name, std::optional<std::string> value = std::nullopt) {
    SubResources[name] = std::move(value);
  }
  void AddPathResource(const std::string& name, std::string value) { PathResources[name] = std::move(value); }

  /// The header's value, or "" when absent.
  std::string GetHeaderValue(std::string_view name) const;

  bool MayContainRequestBody() const { return HttpMethod == "POST" || HttpMethod == "PUT" || HttpMethod == "PATCH"; }
  bool HasRequestBody() const { return MayContainRequestBody() && (ContentStream || Content || !Parameters.empty()); }
  bool IsRequestStreamRewindable() const { return true; }

  /// Puts the content stream back where it stood before the first attempt (noting that place on the first call), and
  /// gives the length from there to its end; none when the stream cannot be measured.
  std::optional<int64_t> RewindContentStream();

  /// Lower-case hex of the SHA-256 of the content stream from where it stood before the first attempt to its end;
  /// the stream is put back there afterwards. Nothing without a stream, or for one that cannot be read again.
  std::optional<std::string> ComputeContentStreamHash();

private:
  const OrvelWebServiceRequest* originalRequest;
  std::string serviceName;
  std::string requestName;
  bool useQueryString = false;
};

} // namespace Orvel::Runtime
