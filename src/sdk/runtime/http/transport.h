#pragma once

#include "engine/async/task.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/http/web_response.h"

#include <atomic>
#include <chrono>
#include <istream>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace Orvel::Runtime {

/// One HTTP request as the transport sends it.
struct HttpRequestMessage {
  std::string Method = "POST";
  std::string Url;
  /// In order; a header is sent as given, so the caller checks values first.
  std::vector<std::pair<std::string, std::string>> Headers;
  std::optional<std::string> Body;
  /// A body read from where the stream stands to its end while it is sent, in place of `Body`. Its length when
  /// known; otherwise it goes out in chunks.
  std::shared_ptr<std::istream> BodyStream;
  std::optional<int64_t> BodyStreamLength;
  /// At most this many bytes are read from the body stream at a time.
  std::optional<size_t> BodyStreamBufferSize;
  /// In place of the client's time-out.
  std::optional<std::chrono::milliseconds> Timeout;
  /// An answer whose body is longer fails; unset, and never above: `MaximumAnswerBytes`.
  std::optional<size_t> MaxAnswerBytes;
};

/// Far above any answer of ours; a larger one is refused rather than filling the memory.
inline constexpr size_t MaximumAnswerBytes = 64u << 20;

/// What one HTTP client is set up with.
struct HttpClientSettings {
  bool AllowAutoRedirect = true;
  /// Unset: 100 seconds. `ClientConfig::InfiniteTimeout`: none.
  std::optional<std::chrono::milliseconds> Timeout;
  std::optional<int> MaxConnectionsPerServer;
  std::optional<std::string> Proxy;
  std::optional<NetworkCredentials> ProxyCredentials;

  static HttpClientSettings Of(const ClientConfig& config);
};

/// Sends requests over libcurl: certificates checked, connections kept and reused, no content decoding or headers of
/// its own, a default time-out, loopback never through a proxy, and never a redirect from HTTPS to HTTP. The
/// transfers of every client run on one transport thread; a send holds no other thread while it waits.
class HttpClient {
public:
  explicit HttpClient(HttpClientSettings settings) : settings(std::move(settings)) {}

  /// Completes with the answer, whatever its status; fails with `WebException` when the network does, with
  /// `Engine::Cancelled` when a stop is requested, and with `Engine::IoError` for an answer over its limit.
  Engine::Task<std::shared_ptr<HttpClientResponseData>> SendAsync(HttpRequestMessage request, std::stop_token stop);

  const HttpClientSettings& Settings() const { return settings; }

private:
  HttpClientSettings settings;
};

/// A fixed set of HTTP clients, handed out in turn.
class HttpClientCache {
public:
  HttpClientCache(const ClientConfig& config, int size);

  std::shared_ptr<HttpClient> GetNextClient();
  size_t Size() const { return clients.size(); }

private:
  std::vector<std::shared_ptr<HttpClient>> clients;
  std::atomic<uint64_t> turn = 0;
};

/// Chooses the HTTP client of each request of one service client: from a cache shared by every client with the same
/// settings, from a cache of its own when a proxy is set, or a new one when the configuration caches nothing.
class HttpRequestMessageFactory {
public:
  explicit HttpRequestMessageFactory(std::shared_ptr<const ClientConfig> config) : config(std::move(config)) {}

  std::shared_ptr<HttpClient> ClientFor();

private:
  std::shared_ptr<const ClientConfig> config;
  std::mutex mutex;
  std::shared_ptr<HttpClientCache> cache;
};

} // namespace Orvel::Runtime
