#pragma once

#include "engine/async/task.h"
#include "engine/core/type_name.h"
#include "sdk/runtime/client/contexts.h"
#include "sdk/runtime/util/logger.h"

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Orvel::Runtime {

/// One link of a client's chain of handlers: it works on the call's contexts on the way in, passes the call to its
/// inner handler, and works on the outcome on the way out. Handlers keep no state of a call; one chain serves all of
/// a client's calls at once. Every await inside the chain resumes on the pool, never on the caller's thread.
class PipelineHandler {
public:
  virtual ~PipelineHandler() = default;

  virtual Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context);

  std::shared_ptr<Logger> Log = Logger::EmptyLogger();
  std::shared_ptr<PipelineHandler> InnerHandler;
  PipelineHandler* OuterHandler = nullptr;

protected:
  Engine::Task<> CallInner(std::shared_ptr<ExecutionContext> context);
  /// Logs the call's metrics when its configuration asks for it.
  static void LogMetrics(ExecutionContext& context, Logger& logger);
};

/// A client's handler chain. The handler added last is outermost.
class RuntimePipeline {
public:
  /// Throws `Engine::ArgumentError` for an empty list or a null logger.
  RuntimePipeline(std::vector<std::shared_ptr<PipelineHandler>> handlers, std::shared_ptr<Logger> logger);
  RuntimePipeline(const RuntimePipeline&) = delete;

  /// `handler`, with whatever chain it heads, wraps the current chain.
  void AddHandler(std::shared_ptr<PipelineHandler> handler);

  /// Puts `handler` directly outside (before) or inside (after) the first handler of exactly type `T`.
  template <class T>
  void AddHandlerBefore(std::shared_ptr<PipelineHandler> handler) {
    InsertBefore(typeid(T), std::move(handler));
  }
  template <class T>
  void AddHandlerAfter(std::shared_ptr<PipelineHandler> handler) {
    InsertAfter(typeid(T), std::move(handler));
  }
  template <class T>
  void RemoveHandler() {
    Remove(typeid(T));
  }
  template <class T>
  void ReplaceHandler(std::shared_ptr<PipelineHandler> handler) {
    Replace(typeid(T), std::move(handler));
  }

  const std::shared_ptr<PipelineHandler>& Handler() const { return outermost; }
  /// From outermost to innermost.
  std::vector<PipelineHandler*> Handlers() const;

  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context);

  void Dispose();

private:
  void ThrowIfDisposed() const;
  PipelineHandler* Find(const std::type_info& type) const;
  void InsertInside(PipelineHandler& at, std::shared_ptr<PipelineHandler> handler);
  void InsertBefore(const std::type_info& type, std::shared_ptr<PipelineHandler> handler);
  void InsertAfter(const std::type_info& type, std::shared_ptr<PipelineHandler> handler);
  void Remove(const std::type_info& type);
  void Replace(const std::type_info& type, std::shared_ptr<PipelineHandler> handler);

  std::shared_ptr<Logger> logger;
  std::shared_ptr<PipelineHandler> outermost;
  std::atomic<bool> disposed = false;
};

// The standard handlers, outermost first.

/// Times the whole call and logs its metrics, also on failure.
class MetricsHandler : public PipelineHandler {
public:
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;
};

/// Hands a failure to the client's exception handlers, which may swallow it.
class ErrorCallbackHandler : public PipelineHandler {
public:
  explicit ErrorCallbackHandler(std::function<bool(ExecutionContext&, const std::exception_ptr&)> onError)
      : OnError(std::move(onError)) {}
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;

  std::function<bool(ExecutionContext&, const std::exception_ptr&)> OnError;
};

/// Runs an action before the inner call and one after a successful inner call.
class CallbackHandler : public PipelineHandler {
public:
  CallbackHandler(std::function<void(ExecutionContext&)> onPreInvoke,
                  std::function<void(ExecutionContext&)> onPostInvoke)
      : OnPreInvoke(std::move(onPreInvoke)), OnPostInvoke(std::move(onPostInvoke)) {}
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;

  std::function<void(ExecutionContext&)> OnPreInvoke, OnPostInvoke;
};

/// Builds the wire request and its "User-Agent".
class Marshaller : public PipelineHandler {
public:
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;
};

/// Sets the request's endpoint from the configuration.
class EndpointResolver : public PipelineHandler {
public:
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;
};

/// Fetches the call's credentials.
class CredentialsRetriever : public PipelineHandler {
public:
  explicit CredentialsRetriever(std::shared_ptr<OrvelCredentials> credentials) : Credentials(std::move(credentials)) {}
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;

  std::shared_ptr<OrvelCredentials> Credentials;
};

/// Endpoint discovery: no operation of ours asks for it, so it passes the call on.
class EndpointDiscoveryHandler : public PipelineHandler {};

/// Signs the first attempt, or every attempt when the configuration asks to sign retries again.
class Signer : public PipelineHandler {
public:
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;
};

/// Reads a successful answer into the typed response.
class Unmarshaller : public PipelineHandler {
public:
  explicit Unmarshaller(bool supportsResponseLogging) : supportsResponseLogging(supportsResponseLogging) {}
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;

private:
  bool supportsResponseLogging;
};

/// Asks for "br" answers and decodes them before they are read.
class BrotliCompressionHandler : public PipelineHandler {
public:
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;
};

/// Decodes a whole Brotli stream; throws `Engine::FormatError` for bytes that are not one.
std::string DecodeBrotli(const std::string& bytes);

} // namespace Orvel::Runtime
