#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "sdk/runtime/auth/credentials.h"
#include "sdk/runtime/auth/signer.h"
#include "sdk/runtime/client/contexts.h"
#include "sdk/runtime/client/operation_info.h"
#include "sdk/runtime/client/pipeline.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/lru_cache.h"

#include <atomic>
#include <memory>
#include <span>
#include <stop_token>

namespace Orvel::Runtime {

template <class Request, class Response>
class JsonOperation;

/// What an asynchronous operation of a client completes with.
template <class T>
using Result = Engine::Task<std::shared_ptr<T>>;

/// What every service client offers.
class IOrvelService {
public:
  virtual ~IOrvelService() = default;
  virtual const ClientConfig& Config() const = 0;
  virtual void Dispose() = 0;
};

/// The base of the generated service clients: one configuration, placeholder credentials, the identity-header signer
/// and the handler chain, through which each operation runs as one call.
///
/// Clients live in `std::shared_ptr`s: a call holds its client and its request until it ends, so the caller may drop
/// either in flight. A call runs on the caller's thread up to its first wait and never needs the main thread.
class OrvelServiceClient : public std::enable_shared_from_this<OrvelServiceClient>, public virtual IOrvelService {
public:
  OrvelServiceClient(const OrvelServiceClient&) = delete;
  ~OrvelServiceClient() override = default;

  const ClientConfig& Config() const override { return *config; }
  std::shared_ptr<const ClientConfig> SharedConfig() const { return config; }
  const std::shared_ptr<OrvelCredentials>& Credentials() const { return credentials; }
  RuntimePipeline& Pipeline() { return *pipeline; }

  virtual const IServiceMetadata& ServiceMetadata() const;
  virtual bool SupportResponseLogging() const { return true; }
  /// The operations of the client, by name, for those who name them in text.
  virtual std::span<const OperationInfo> Operations() const { return {}; }

  Engine::Event<const OrvelServiceClient&, PreRequestEventArgs&> BeforeMarshallingEvent;
  Engine::Event<const OrvelServiceClient&, WebServiceRequestEventArgs&> BeforeRequestEvent;
  Engine::Event<const OrvelServiceClient&, WebServiceResponseEventArgs&> AfterResponseEvent;
  Engine::Event<const OrvelServiceClient&, WebServiceExceptionEventArgs&> ExceptionEvent;

  /// Runs one call. Completes with the response, with null when an exception handler swallowed the failure, or fails;
  /// with `Engine::Cancelled` when a stop is requested or the pool shuts down.
  template <class Response>
  Engine::Task<std::shared_ptr<Response>> InvokeAsync(std::shared_ptr<OrvelWebServiceRequest> request,
                                                      InvokeOptions options, std::stop_token stop = {}) {
    auto response = co_await Run(std::move(request), options, true, std::move(stop)).Anywhere();
    co_return std::dynamic_pointer_cast<Response>(response);
  }

  /// The same, blocking the calling thread, which may be the main thread.
  template <class Response>
  std::shared_ptr<Response> Invoke(std::shared_ptr<OrvelWebServiceRequest> request, InvokeOptions options) {
    const auto response = Run(std::move(request), options, false, {}).Get();
    if (response && !std::dynamic_pointer_cast<Response>(response)) {
      throw Engine::InvalidOperation("The response is not of the operation's type.");
    }
    return std::dynamic_pointer_cast<Response>(response);
  }

  /// Runs one operation of a generated client on the call's own copy of its request.
  template <class Request, class Response>
  Result<Response> InvokeAsync(const JsonOperation<Request, Response>& operation, Request request,
                               std::stop_token stop = {}) {
    return InvokeAsync<Response>(std::make_shared<Request>(std::move(request)), operation.Options(), std::move(stop));
  }

  template <class Request, class Response>
  std::shared_ptr<Response> Invoke(const JsonOperation<Request, Response>& operation, Request request) {
    return Invoke<Response>(std::make_shared<Request>(std::move(request)), operation.Options());
  }

  /// Ends the client: later calls throw `Engine::Disposed`; calls in flight go on. Harmless twice.
  void Dispose() override;
  bool IsDisposed() const { return disposed; }

  /// Copies this client's region or service-URL region, `UseHttp` and proxy settings into another configuration.
  void CloneConfig(ClientConfig& newConfig) const;

  /// The URL of a wire request: the endpoint, then the resolved path and the query.
  static std::string ComposeUrl(const DefaultRequest& request);

protected:
  /// Validates the configuration (throwing `OrvelClientException`) and builds the chain.
  explicit OrvelServiceClient(std::shared_ptr<const ClientConfig> config);

  virtual std::shared_ptr<AbstractOrvelSigner> CreateSigner() const = 0;
  virtual void CustomizeRuntimePipeline(RuntimePipeline&) {}
  virtual bool ProcessExceptionHandlers(ExecutionContext& context, const std::exception_ptr& error);

  /// Call from the most derived constructor, once the virtual operations are in place.
  void Initialize();

private:
  Engine::Task<std::shared_ptr<OrvelWebServiceResponse>> Run(std::shared_ptr<OrvelWebServiceRequest> request,
                                                             InvokeOptions options, bool isAsync, std::stop_token stop);

  void ProcessPreRequestHandlers(ExecutionContext& context);
  void ProcessRequestHandlers(ExecutionContext& context);
  void ProcessResponseHandlers(ExecutionContext& context);

  std::atomic<bool> disposed = false;
  std::shared_ptr<Logger> logger;
  std::shared_ptr<const ClientConfig> config;
  std::shared_ptr<OrvelCredentials> credentials;
  std::shared_ptr<AbstractOrvelSigner> signer;
  std::unique_ptr<RuntimePipeline> pipeline;
  /// Endpoints found by endpoint discovery, which no operation of ours uses.
  std::unique_ptr<LruCache<std::string, std::string>> discoveredEndpoints;
};

} // namespace Orvel::Runtime
