/*
 * Builds a client's handler chain and runs each operation through it. The constructor checks the
 * configuration, then `Initialize` creates the signer and the chain, and only after that can `Run`
 * be used. `Run` puts the request, configuration and stop token of a call into a fresh context,
 * sends it down the chain and returns the response left there. Callback handlers in the chain lead
 * back into the client's `Process...` methods, which raise its events. `ComposeUrl` stands apart
 * and turns a wire request into its URL text.
 */
#include "sdk/runtime/client/service_client.h"

#include "engine/async/pool.h"
#include "engine/core/type_name.h"
#include "sdk/runtime/client/pipeline_customizers.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/error_handler.h"
#include "sdk/runtime/errors/retry_policy.h"
#include "sdk/runtime/http/http_handler.h"
#include "sdk/runtime/http/web_response.h"
#include "sdk/runtime/util/sdk_utils.h"

namespace Orvel::Runtime {

RequestContext::RequestContext(bool enableMetrics, std::shared_ptr<AbstractOrvelSigner> clientSigner)
    : clientSigner(std::move(clientSigner)) {
  // Tests the member, since the parameter of the same name has already been moved from.
  if (!this->clientSigner) throw Engine::ArgumentError("Value cannot be null. (Parameter 'clientSigner')");
  Metrics.SetEnabled(enableMetrics);
}

// The request is asked anew at each call and its own signer wins over the client's.
std::shared_ptr<AbstractOrvelSigner> RequestContext::Signer() const {
  if (OriginalRequest) {
    if (auto own = OriginalRequest->CreateSigner()) return own;
  }
  return clientSigner;
}

OrvelServiceClient::OrvelServiceClient(std::shared_ptr<const ClientConfig> config) {
  if (!config) throw Engine::ArgumentError("Value cannot be null. (Parameter 'config')");
  logger = config->DisableLogging ? Logger::EmptyLogger() : Logger::GetLogger(typeid(*this));
  // Must come before the move below, which empties the parameter; a configuration that fails
  // validation is never stored.
  config->Validate();
  this->config = std::move(config);
  // Every client holds the same placeholder keys: the identity-header signer ignores them, but the signing handler
  // signs only a call that has credentials.
  credentials = std::make_shared<BasicOrvelCredentials>("x", "x");
  ExceptionEvent.Add(&OrvelConfigs::HandleExceptionEvent);
}

// Separate from the constructor because `CreateSigner`, `SupportResponseLogging` and
// `CustomizeRuntimePipeline` are virtual, and a base constructor cannot reach a derived class's
// overrides.
void OrvelServiceClient::Initialize() {
  signer = CreateSigner();
  // A limit of zero or less becomes 1; a negative one cast straight to `size_t` would be huge.
  discoveredEndpoints =
      std::make_unique<LruCache<std::string, std::string>>(size_t(std::max(1, config->EndpointDiscoveryCacheLimit)));
  auto policy = MakeRetryPolicy(*config);
  // Listed innermost first, so a call enters at `MetricsHandler` and reaches `HttpHandler` last.
  // The place relative to `RetryHandler` matters: handlers listed before it lie inside and take
  // part in each attempt, such as credentials and signing, while those after it, such as
  // marshalling and endpoint resolution, run once a call. The lambdas hold a plain `this`, which
  // works because the client owns the chain and `Run` keeps the client alive.
  std::vector<std::shared_ptr<PipelineHandler>> handlers = {
      std::make_shared<HttpHandler>(config),
      std::make_shared<BrotliCompressionHandler>(),
      std::make_shared<Unmarshaller>(SupportResponseLogging()),
      std::make_shared<ErrorHandler>(),
      std::make_shared<CallbackHandler>(nullptr,
                                        [this](ExecutionContext& context) { ProcessResponseHandlers(context); }),
      std::make_shared<Signer>(),
      std::make_shared<EndpointDiscoveryHandler>(),
      std::make_shared<CredentialsRetriever>(credentials),
      std::make_shared<RetryHandler>(std::move(policy)),
      std::make_shared<CallbackHandler>([this](ExecutionContext& context) { ProcessRequestHandlers(context); },
                                        nullptr),
      std::make_shared<EndpointResolver>(),
      std::make_shared<Marshaller>(),
      std::make_shared<CallbackHandler>([this](ExecutionContext& context) { ProcessPreRequestHandlers(context); },
                                        nullptr),
      std::make_shared<ErrorCallbackHandler>([this](ExecutionContext& context, const std::exception_ptr& error) {
        return ProcessExceptionHandlers(context, error);
      }),
      std::make_shared<MetricsHandler>(),
  };
  pipeline = std::make_unique<RuntimePipeline>(std::move(handlers), logger);
  // The client's own changes come first, so registered customizers see the chain with those
  // already made.
  CustomizeRuntimePipeline(*pipeline);
  RuntimePipelineCustomizerRegistry::Instance().ApplyCustomizations(typeid(*this), *pipeline);
}

const IServiceMetadata& OrvelServiceClient::ServiceMetadata() const {
  // `Run` stores the address of this object in the context, so an override must also return
  // something that outlives the call.
  static const Runtime::ServiceMetadata metadata;
  return metadata;
}

void OrvelServiceClient::Dispose() {
  // The exchange lets just one caller through, even when several threads dispose at once.
  if (disposed.exchange(true)) return;
  if (pipeline) pipeline->Dispose();
}

// The parameters are taken by value so that the coroutine's frame owns them; references could
// dangle after the first wait.
Engine::Task<std::shared_ptr<OrvelWebServiceResponse>>
OrvelServiceClient::Run(std::shared_ptr<OrvelWebServiceRequest> request, InvokeOptions options, bool isAsync,
                        std::stop_token stop) {
  if (disposed) {
    throw Engine::Disposed("Cannot access a disposed object. Object name: '" + Engine::FullTypeName(typeid(*this)) +
                           "'.");
  }
  // Holds the client until the call ends. It throws `std::bad_weak_ptr` for a client that no
  // `shared_ptr` owns.
  const auto self = shared_from_this();
  auto context = std::make_shared<ExecutionContext>(config->LogMetrics, signer);
  auto& call = context->RequestContext;
  call.ClientConfig = config;
  call.OriginalRequest = std::move(request);
  call.Options = options;
  call.IsAsync = isAsync;
  // Once the pool shuts down the program is ending, and nothing is left to take an answer: the call is cancelled as
  // when its caller asks, so that it is neither waited for nor tried again.
  std::stop_source ending;
  // Copies of a `stop_source` share one state, so either callback below stops the same token.
  const auto end = [ending]() mutable { ending.request_stop(); };
  // If the stop was already requested, the callback runs right here and the call starts out
  // cancelled. Both callbacks are unregistered when the coroutine's locals are destroyed.
  const std::stop_callback byCaller(stop, end);
  const std::stop_callback byShutdown(Engine::Pool::Stopping(), end);
  call.CancellationToken = ending.get_token();
  call.ServiceMetaData = &ServiceMetadata();
  co_await pipeline->InvokeAsync(context).Anywhere();
  co_return context->ResponseContext.Response;
}

void OrvelServiceClient::ProcessPreRequestHandlers(ExecutionContext& context) {
  if (!BeforeMarshallingEvent.HasHandlers()) return;
  PreRequestEventArgs args{*context.RequestContext.OriginalRequest};
  BeforeMarshallingEvent(*this, args);
}

// Runs after the marshaller and endpoint resolver, so the wire request exists, and before the
// signer. Lying outside the retry handler, it raises the events once a call, not once an attempt.
void OrvelServiceClient::ProcessRequestHandlers(ExecutionContext& context) {
  auto& request = *context.RequestContext.Request;
  WebServiceRequestEventArgs args{request.Headers, request.Parameters, request.ServiceName(), request.Endpoint,
                                  *context.RequestContext.OriginalRequest};
  // Both events get the same `args` object, so the client's handlers see what the request's
  // handlers changed in it.
  context.RequestContext.OriginalRequest->BeforeRequestEvent()(*this, args);
  BeforeRequestEvent(*this, args);
}

// Runs only after the inner handlers succeeded, with the unmarshaller among them.
void OrvelServiceClient::ProcessResponseHandlers(ExecutionContext& context) {
  if (!AfterResponseEvent.HasHandlers()) return;
  auto& request = *context.RequestContext.Request;
  std::map<std::string, std::string> headers;
  // Without an HTTP response the handlers get an empty header map.
  if (const auto& http = context.ResponseContext.HttpResponse) {
    for (const auto& name : http->GetHeaderNames())
      headers[name] = http->GetHeaderValue(name);
  }
  WebServiceResponseEventArgs args{request.Headers,
                                   std::move(headers),
                                   request.Parameters,
                                   request.ServiceName(),
                                   request.Endpoint,
                                   *context.RequestContext.OriginalRequest,
                                   context.ResponseContext.Response.get()};
  AfterResponseEvent(*this, args);
}

// Returns whether the failure is to be thrown on; with no handler it is. When a handler clears
// `ShouldRethrow`, the call can complete with a null response.
bool OrvelServiceClient::ProcessExceptionHandlers(ExecutionContext& context, const std::exception_ptr& error) {
  if (!ExceptionEvent.HasHandlers()) return true;
  WebServiceExceptionEventArgs args;
  // A failure before or during marshalling may leave no wire request; these fields then keep their
  // initial values, so handlers have to allow for that.
  if (const auto& request = context.RequestContext.Request) {
    args.Headers = &request->Headers;
    args.Parameters = &request->Parameters;
    args.ServiceName = &request->ServiceName();
    args.Endpoint = &request->Endpoint;
    args.Request = context.RequestContext.OriginalRequest.get();
  }
  args.Exception = error;
  ExceptionEvent(*this, args);
  return args.ShouldRethrow;
}

void OrvelServiceClient::CloneConfig(ClientConfig& newConfig) const {
  // A service URL takes precedence over the region. If no region is found for it, `newConfig`
  // keeps the region it had, and this client's own region is not tried.
  if (!config->ServiceURL().value_or("").empty()) {
    if (const auto region = RegionEndpoint::FindRegion(*config->ServiceURL())) newConfig.SetRegionEndpoint(region);
  } else if (const auto region = config->GetRegionEndpoint()) {
    newConfig.SetRegionEndpoint(region);
  }
  newConfig.UseHttp = config->UseHttp;
  newConfig.SetProxyCredentials(config->ProxyCredentials());
  newConfig.SetProxyHost(config->ProxyHost());
  newConfig.SetProxyPort(config->ProxyPort());
}

std::string OrvelServiceClient::ComposeUrl(const DefaultRequest& request) {
  namespace Utils = Util::OrvelSDKUtils;
  std::string path = request.ResourcePath.value_or("");
  // The slash between endpoint and path is added at the end, so a leading one here would double
  // it.
  if (path.starts_with('/')) path.erase(0, 1);
  // Captures `path` by reference and is called before the path is resolved or encoded, so the
  // check and the message both use the path as the request gave it.
  const auto refuseBidi = [&] {
    const bool inResources = std::ranges::any_of(
        request.PathResources, [](const auto& entry) { return Utils::HasBidiControlCharacters(entry.second); });
    if (Utils::HasBidiControlCharacters(path) || inResources) {
      throw OrvelClientException(
          "Target resource path [" + Engine::Text::Join(Utils::SplitResourcePathIntoSegments(path, {}), "/") +
          "] has bidirectional characters, which are not supported by the URI type and cannot be handled by the SDK.");
    }
  };
  if (request.MarshallerVersion > 1) {
    refuseBidi();
    path = Utils::ResolveResourcePath(path, request.PathResources);
  }
  std::string query;
  char delimiter = '?';
  // A subresource without a value is written as its bare name: "a" without one and "b" with "2"
  // give "?a&b=2". Query parameters then go on with "&", or start with "?" if there was no
  // subresource.
  for (const auto& [name, value] : request.SubResources) {
    query += delimiter + name;
    if (value) query += "=" + *value;
    delimiter = '&';
  }
  if (request.UseQueryString() && !request.Parameters.empty()) {
    query += delimiter + Utils::GetParametersAsString(request.Parameters);
  }
  if (request.MarshallerVersion <= 1) {
    refuseBidi();
    path = Utils::ProtectEncodedSlashUrlEncode(path, true);
  }
  const std::string text = path + query;
  if (!request.Endpoint) throw OrvelClientException("The request has no endpoint.");
  const auto base = request.Endpoint->AbsoluteUri();
  // Ensures a slash at the join: a base ending in "/v1" or in "/v1/" with the text "items" gives
  // "/v1/items" both times. With an empty path and a query, the first gives "/v1/?x=1".
  return base.ends_with('/') || text.starts_with('/') ? base + text : base + "/" + text;
}

} // namespace Orvel::Runtime
