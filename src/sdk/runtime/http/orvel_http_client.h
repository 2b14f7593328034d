#pragma once

#include "sdk/runtime/http/transport.h"

#include <chrono>
#include <exception>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace Orvel::Runtime {

/// A stream sent as the body of a request, with the content headers that describe it.
class OrvelStreamContent {
public:
  explicit OrvelStreamContent(std::shared_ptr<std::istream> content);
  /// Reads at most `bufferSize` bytes of the stream at a time; throws `Engine::ArgumentError` below 1.
  OrvelStreamContent(std::shared_ptr<std::istream> content, int bufferSize);

  /// Adds a value of the header, as given; a value with a line break fails only when the body is sent.
  void AddHttpContentHeader(const std::string& name, const std::string& value);
  /// Removes every value of the header; names ignore case.
  void RemoveHttpContentHeader(const std::string& name);

  /// The content headers, in the order added.
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers; }
  const std::optional<size_t>& BufferSize() const { return bufferSize; }
  /// Throws `Engine::Disposed` after `Dispose`.
  const std::shared_ptr<std::istream>& Stream() const;

  /// Lets go of the stream.
  void Dispose();

private:
  std::shared_ptr<std::istream> stream;
  std::optional<size_t> bufferSize;
  std::vector<std::pair<std::string, std::string>> headers;
};

/// A plain HTTP client over one transport client, for requests outside any service client's pipeline: relative
/// addresses against a base address, and a time-out and a limit on answers of its own. Disposing it calls off the
/// requests it still has on their way.
class OrvelHttpClient {
public:
  /// For each header of an answer: its name, its values in order, and the answer's status.
  struct ResponseHeader {
    std::string Name;
    std::vector<std::string> Values;
    int StatusCode = 0;

    bool operator==(const ResponseHeader&) const = default;
  };

  /// Over a transport client of its own, without a proxy.
  OrvelHttpClient();
  /// Over a transport client of its own, through `proxy` when `useProxy` is set.
  OrvelHttpClient(std::optional<std::string> proxy, bool useProxy);
  /// Over `handler`, which it lets go of when disposed unless `disposeHandler` is false. Throws
  /// `Engine::ArgumentError` for a null handler.
  explicit OrvelHttpClient(std::shared_ptr<HttpClient> handler, bool disposeHandler = true);
  OrvelHttpClient(const OrvelHttpClient&) = delete;
  OrvelHttpClient& operator=(const OrvelHttpClient&) = delete;
  ~OrvelHttpClient();

  /// Where relative addresses are resolved from. Setting throws `OrvelClientException` for one that is not an
  /// absolute http(s) address.
  std::optional<std::string> BaseAddress() const;
  void SetBaseAddress(std::optional<std::string> address);

  /// 100 s unless set. Accepts `ClientConfig::InfiniteTimeout` and 1 ms to `ClientConfig::MaxTimeout`, else throws
  /// `Engine::ArgumentError`.
  std::chrono::milliseconds Timeout() const;
  void SetTimeout(std::chrono::milliseconds timeout);

  /// The longest answer body read; a longer one fails with `Engine::IoError`. Accepts 1 to `MaximumAnswerBytes`
  /// (the default), else throws `Engine::ArgumentError`.
  size_t MaxResponseContentBufferSize() const;
  void SetMaxResponseContentBufferSize(size_t bytes);

  /// The body of a GET, as a stream. A status outside 2xx fails with `HttpErrorResponseException`.
  Engine::Task<std::unique_ptr<std::istream>> GetStreamAsync(const std::string& uri);

  /// A PUT of the content, with each header as given after the content's own; the answer whatever its status. A
  /// header that holds a line break or NUL fails with `OrvelClientException` before anything is sent.
  Engine::Task<std::shared_ptr<HttpClientResponseData>>
  PutRequestUriAsync(const std::string& uri, const OrvelStreamContent& content,
                     const std::vector<std::pair<std::string, std::string>>& headers);

  /// Sends a request of that method without a body and gives each header of the answer, whatever its status. Throws
  /// `Engine::ArgumentError` for a method that is not a plain word.
  Engine::Task<std::vector<ResponseHeader>> GetResponseHeadersAsync(const std::string& method, const std::string& url);

  /// Calls off the requests on their way; later calls throw `Engine::Disposed`. Once; also on destruction.
  void Dispose();

  /// Whether the error is a failed HTTP exchange: a network failure, or an answer with an error status.
  static bool IsHttpInnerException(const std::exception_ptr& error);

private:
  /// The request's address resolved, and the client's time-out and limit, with the handler that sends it.
  std::pair<std::shared_ptr<HttpClient>, HttpRequestMessage> Prepare(std::string method, const std::string& uri) const;

  mutable std::mutex mutex;
  std::shared_ptr<HttpClient> handler;
  bool disposeHandler = true;
  bool disposed = false;
  std::stop_source stop;
  std::optional<std::string> baseAddress;
  std::chrono::milliseconds timeout{100'000};
  size_t maxResponseContentBufferSize = MaximumAnswerBytes;
};

} // namespace Orvel::Runtime
