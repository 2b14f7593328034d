#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Orvel {

namespace Runtime {
class ClientConfig;
class HttpClient;
} // namespace Runtime

/// Makes the HTTP clients of the transport in place of the built-in ones, and says how they are to be shared.
class HttpClientFactory {
public:
  virtual ~HttpClientFactory() = default;

  virtual std::shared_ptr<Runtime::HttpClient> CreateHttpClient(const Runtime::ClientConfig& config) = 0;
  /// Whether clients are kept and shared between service clients.
  virtual bool UseSDKHttpClientCaching(const Runtime::ClientConfig&) { return true; }
  /// Whether a client is let go after its request.
  virtual bool DisposeHttpClientsAfterUse(const Runtime::ClientConfig& config) {
    return !UseSDKHttpClientCaching(config);
  }
  /// The key under which clients are shared process-wide; nothing for a cache of the service client's own.
  virtual std::optional<std::string> GetConfigUniqueString(const Runtime::ClientConfig&) { return std::nullopt; }
};

} // namespace Orvel
