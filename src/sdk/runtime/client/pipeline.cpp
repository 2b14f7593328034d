/*
 * Runs a service call through a chain of handlers, outermost first, which share one
 * ExecutionContext. A handler does its work, awaits CallInner to pass the call inward, and
 * whatever follows that await runs on the way back. The pipeline owns the outermost handler and
 * each handler owns the next through InnerHandler, while OuterHandler is a plain pointer back, so
 * both links must change together. Order matters: marshalling has to come before endpoint,
 * credentials and signing, and credentials before signing.
 */
#include "sdk/runtime/client/pipeline.h"

#include "engine/core/scope_exit.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/http/web_response.h"

#include <brotli/decode.h>

namespace Orvel::Runtime {

Engine::Task<> PipelineHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  co_await CallInner(std::move(context)).Anywhere();
}

Engine::Task<> PipelineHandler::CallInner(std::shared_ptr<ExecutionContext> context) {
  // This is a plain function that returns the inner task, so the error is thrown at the call and
  // not at the await. The innermost handler must therefore finish the call itself.
  if (!InnerHandler) throw Engine::InvalidOperation("Cannot invoke InnerHandler. InnerHandler is not set.");
  return InnerHandler->InvokeAsync(std::move(context));
}

void PipelineHandler::LogMetrics(ExecutionContext& context, Logger& logger) {
  const auto& request = context.RequestContext;
  if (!request.ClientConfig || !request.ClientConfig->LogMetrics) return;
  if (const auto errors = request.Metrics.GetErrors(); !errors.empty()) {
    logger.InfoFormat("Request metrics errors: {0}", errors);
  }
  logger.InfoFormat("Request metrics: {0}", request.Metrics.ToString());
}

RuntimePipeline::RuntimePipeline(std::vector<std::shared_ptr<PipelineHandler>> handlers, std::shared_ptr<Logger> logger)
    : logger(std::move(logger)) {
  if (handlers.empty()) throw Engine::ArgumentError("Value cannot be null. (Parameter 'handlers')");
  // Tests the member, because the parameter of the same name has already been moved from.
  if (!this->logger) throw Engine::ArgumentError("Value cannot be null. (Parameter 'logger')");
  // Each handler added becomes the new outermost one, so the list runs from innermost to
  // outermost: {A, B, C} is invoked as C, B, A.
  for (auto& handler : handlers)
    AddHandler(std::move(handler));
}

void RuntimePipeline::ThrowIfDisposed() const {
  if (disposed) throw Engine::Disposed("Cannot access a disposed object. Object name: 'RuntimePipeline'.");
}

void RuntimePipeline::AddHandler(std::shared_ptr<PipelineHandler> handler) {
  if (!handler) throw Engine::ArgumentError("Value cannot be null. (Parameter 'handler')");
  ThrowIfDisposed();
  // The handler may bring a chain of its own, and the present chain is hung on its inner end.
  // Adding X with Y inside it to A, B gives X, Y, A, B.
  PipelineHandler* innermost = handler.get();
  while (innermost->InnerHandler)
    innermost = innermost->InnerHandler.get();
  if (outermost) {
    // The back pointer is set while outermost still holds the handler, since the next line empties
    // it.
    outermost->OuterHandler = innermost;
    innermost->InnerHandler = std::move(outermost);
  }
  handler->Log = logger;
  outermost = std::move(handler);
}

PipelineHandler* RuntimePipeline::Find(const std::type_info& type) const {
  for (PipelineHandler* at = outermost.get(); at; at = at->InnerHandler.get()) {
    // Only the exact class matches, not a class derived from it, and the outermost match wins.
    if (typeid(*at) == type) return at;
  }
  throw Engine::InvalidOperation("Cannot find a handler of type " + Engine::ShortTypeName(type));
}

void RuntimePipeline::InsertInside(PipelineHandler& at, std::shared_ptr<PipelineHandler> handler) {
  // The old inner handler is detached first, so it survives when the link is overwritten at the
  // end. Inserting X with Y inside it at A in the chain A, B gives A, X, Y, B.
  auto next = std::move(at.InnerHandler);
  handler->OuterHandler = &at;
  PipelineHandler* innermost = handler.get();
  while (innermost->InnerHandler)
    innermost = innermost->InnerHandler.get();
  if (next) {
    next->OuterHandler = innermost;
    innermost->InnerHandler = std::move(next);
  }
  handler->Log = logger;
  at.InnerHandler = std::move(handler);
}

void RuntimePipeline::InsertBefore(const std::type_info& type, std::shared_ptr<PipelineHandler> handler) {
  if (!handler) throw Engine::ArgumentError("Value cannot be null. (Parameter 'handler')");
  ThrowIfDisposed();
  // The outermost handler has nothing outside it to insert into, so this case amounts to adding.
  // The dereference relies on the chain never being empty, which the constructor and Remove
  // ensure.
  if (const PipelineHandler& first = *outermost; typeid(first) == type) {
    AddHandler(std::move(handler));
    return;
  }
  // Looks one handler ahead, because the insertion needs the handler just outside the match.
  for (PipelineHandler* at = outermost.get(); at->InnerHandler; at = at->InnerHandler.get()) {
    if (const PipelineHandler& next = *at->InnerHandler; typeid(next) == type) {
      InsertInside(*at, std::move(handler));
      return;
    }
  }
  throw Engine::InvalidOperation("Cannot find a handler of type " + Engine::ShortTypeName(type));
}

void RuntimePipeline::InsertAfter(const std::type_info& type, std::shared_ptr<PipelineHandler> handler) {
  if (!handler) throw Engine::ArgumentError("Value cannot be null. (Parameter 'handler')");
  ThrowIfDisposed();
  InsertInside(*Find(type), std::move(handler));
}

void RuntimePipeline::Remove(const std::type_info& type) {
  ThrowIfDisposed();
  PipelineHandler* found = Find(type);
  // Keeps at least one handler in the chain, which InvokeAsync and InsertBefore dereference
  // without a test.
  if (found == outermost.get() && !found->InnerHandler) {
    throw Engine::InvalidOperation(
        "The pipeline contains a single handler, cannot remove the only handler in the pipeline.");
  }
  // Both neighbours are taken out of the found handler before it is unlinked, because the
  // assignments below drop the pipeline's ownership of it and may destroy it.
  auto inner = std::move(found->InnerHandler);
  PipelineHandler* outer = std::exchange(found->OuterHandler, nullptr);
  if (inner) inner->OuterHandler = outer;
  if (outer) {
    outer->InnerHandler = std::move(inner);
  } else {
    outermost = std::move(inner);
  }
}

void RuntimePipeline::Replace(const std::type_info& type, std::shared_ptr<PipelineHandler> handler) {
  if (!handler) throw Engine::ArgumentError("Value cannot be null. (Parameter 'handler')");
  ThrowIfDisposed();
  PipelineHandler* found = Find(type);
  // Overwrites whatever the new handler held inside it, so unlike AddHandler this puts in a single
  // handler and not a chain.
  handler->InnerHandler = std::move(found->InnerHandler);
  if (handler->InnerHandler) handler->InnerHandler->OuterHandler = handler.get();
  handler->OuterHandler = std::exchange(found->OuterHandler, nullptr);
  handler->Log = logger;
  if (handler->OuterHandler) {
    // The move is only a cast until the assignment itself runs, so handler can still be used to
    // find the target on the left.
    handler->OuterHandler->InnerHandler = std::move(handler);
  } else {
    outermost = std::move(handler);
  }
}

// Lists the handlers from outermost to innermost. The pointers own nothing and are good only while
// the handlers stay alive.
std::vector<PipelineHandler*> RuntimePipeline::Handlers() const {
  std::vector<PipelineHandler*> list;
  for (PipelineHandler* at = outermost.get(); at; at = at->InnerHandler.get())
    list.push_back(at);
  return list;
}

Engine::Task<> RuntimePipeline::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  ThrowIfDisposed();
  return outermost->InvokeAsync(std::move(context));
}

void RuntimePipeline::Dispose() {
  // Only raises the flag: later calls and changes to the chain throw, while the handlers stay in
  // place and a running call is not stopped.
  disposed = true;
}

Engine::Task<> MetricsHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  auto& metrics = context->RequestContext.Metrics;
  metrics.AddProperty(Metric::AsyncCall, context->RequestContext.IsAsync ? "True" : "False");
  auto timing = metrics.StartEvent(Metric::ClientExecuteTime);
  // Runs when the call ends, by an exception too. The timing is closed before logging so that the
  // total time is part of the logged metrics.
  const Engine::ScopeExit log([&] {
    timing.Dispose();
    LogMetrics(*context, *Log);
  });
  // Passes a copy of the pointer, because the closing log still reads the context.
  co_await CallInner(context).Anywhere();
}

Engine::Task<> ErrorCallbackHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  std::exception_ptr failure;
  try {
    co_await CallInner(context).Anywhere();
  } catch (...) {
    failure = std::current_exception();
  }
  // Without a callback the failure goes on outward. With one, true rethrows it, and false swallows
  // it so that the call ends as if it had succeeded.
  if (failure && (!OnError || OnError(*context, failure))) std::rethrow_exception(failure);
}

Engine::Task<> CallbackHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  if (OnPreInvoke) OnPreInvoke(*context);
  co_await CallInner(context).Anywhere();
  // Skipped when the inner call throws, so it sees only calls that came back normally.
  if (OnPostInvoke) OnPostInvoke(*context);
}

Engine::Task<> Marshaller::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  auto& call = context->RequestContext;
  call.Request = call.Options.RequestMarshaller->Marshall(*call.OriginalRequest);
  auto& request = *call.Request;
  request.AuthenticationRegion = call.ClientConfig->AuthenticationRegion;
  // An asynchronous call from a paginator ends in " ClientAsync Paginator", as the addition brings
  // its own leading space.
  request.Headers["User-Agent"] = call.ClientConfig->UserAgent() + " " + (call.IsAsync ? "ClientAsync" : "ClientSync") +
                                  call.OriginalRequest->UserAgentAddition.value_or("");
  const auto method = Engine::Text::ToUpper(request.HttpMethod);
  // A content type chosen by the request marshaller is kept. Otherwise a POST gets the JSON type
  // if its parameters go in the query string, and the form type if not.
  if (method != "GET" && method != "DELETE" && method != "HEAD" && !request.Headers.contains("Content-Type")) {
    request.Headers["Content-Type"] =
        request.UseQueryString() ? "application/x-orvel-json-1.0" : "application/x-www-form-urlencoded; charset=utf-8";
  }
  co_await CallInner(context).Anywhere();
}

Engine::Task<> EndpointResolver::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  auto& call = context->RequestContext;
  auto& request = *call.Request;
  // An endpoint that is already set is left alone, which also keeps the host prefix from being
  // added twice. With prefix "data." and host "svc" the host becomes "data.svc".
  if (!request.Endpoint) {
    request.Endpoint = Uri::Parse(call.ClientConfig->DetermineServiceURL());
    if (!call.ClientConfig->DisableHostPrefixInjection && !request.HostPrefix.empty()) {
      request.Endpoint->Host = request.HostPrefix + request.Endpoint->Host;
    }
  }
  co_await CallInner(context).Anywhere();
}

Engine::Task<> CredentialsRetriever::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  auto& call = context->RequestContext;
  // Cleared first so that credentials from an earlier pass cannot linger when none are fetched
  // now.
  call.ImmutableCredentials.reset();
  if (Credentials && !dynamic_cast<AnonymousOrvelCredentials*>(Credentials.get())) {
    auto timing = call.Metrics.StartEvent(Metric::CredentialsRequestTime);
    call.ImmutableCredentials = Credentials->GetCredentials();
  }
  co_await CallInner(context).Anywhere();
}

Engine::Task<> Signer::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  auto& call = context->RequestContext;
  // Without credentials the request goes on unsigned. With them, a request already signed is
  // signed again only if ResignRetries is set.
  if ((!call.IsSigned || call.ClientConfig->ResignRetries) && call.ImmutableCredentials) {
    auto timing = call.Metrics.StartEvent(Metric::RequestSigningTime);
    const auto signer = call.Signer();
    const auto& credentials = *call.ImmutableCredentials;
    // The token goes into the request before Sign is called, so the signer works on a request that
    // contains it. Where it goes depends on the protocol: a parameter for query strings, a header
    // for REST.
    if (credentials.UseToken() && !dynamic_cast<NullSigner*>(signer.get())) {
      switch (signer->Protocol()) {
      case ClientProtocol::QueryStringProtocol:
        call.Request->Parameters.Add("SecurityToken", credentials.Token());
        break;
      case ClientProtocol::RestProtocol: call.Request->Headers["x-orvel-security-token"] = credentials.Token(); break;
      default: throw Engine::FormatError("Cannot determine protocol");
      }
    }
    signer->Sign(*call.Request, *call.ClientConfig, &call.Metrics, credentials.AccessKey(), credentials.SecretKey());
    // Reached only if signing did not throw, so a failed attempt does not count as signed.
    call.IsSigned = true;
  }
  co_await CallInner(context).Anywhere();
}

Engine::Task<> Unmarshaller::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  // The inner call comes first, since this handler works on the answer it leaves in the context.
  co_await CallInner(context).Anywhere();
  auto& call = context->RequestContext;
  const auto http = context->ResponseContext.HttpResponse;
  // Without an answer there is nothing to read, and the call must not pass for one that succeeded.
  if (!http) throw OrvelServiceException("The Web Response for a successful request is null!");
  // For an error status the typed response stays unset and the body is not read here.
  if (!http->IsSuccessStatusCode()) co_return;

  auto processing = call.Metrics.StartEvent(Metric::ResponseProcessingTime);
  const auto& config = *call.ClientConfig;
  // The body is kept for logging or full reading only if this service supports response logging
  // and at least one of the three settings asks for it.
  const bool maintain = supportsResponseLogging && (config.LogResponse || config.ReadEntireResponse ||
                                                    OrvelConfigs::ResponseLogging() != ResponseLoggingOption::Never);
  // Declared outside the try so that the last catch can still quote the body. It is empty there if
  // opening the response was what failed.
  std::optional<JsonUnmarshallerContext> reader;
  try {
    reader.emplace(http->ResponseBody().OpenResponse(),
                   JsonResponseUnmarshaller::ShouldReadEntireResponse(*http, maintain), http, false);
    std::shared_ptr<OrvelWebServiceResponse> response;
    {
      auto timing = call.Metrics.StartEvent(Metric::ResponseUnmarshallTime);
      response = call.Options.ResponseUnmarshaller->Unmarshall(*reader);
    }
    call.Metrics.AddProperty(Metric::StatusCode, std::to_string(http->StatusCode()));
    call.Metrics.AddProperty(Metric::BytesProcessed, std::to_string(http->ContentLength()));
    if (response->Metadata.RequestId) call.Metrics.AddProperty(Metric::OrvelRequestID, response->Metadata.RequestId);
    if (supportsResponseLogging &&
        (config.LogResponse || OrvelConfigs::ResponseLogging() == ResponseLoggingOption::Always)) {
      Log->DebugFormat("Received response (truncated to {0} bytes): [{1}]",
                       OrvelConfigs::LoggingSettings().LogResponsesSizeLimit, MaskSecrets(reader->ResponseBody()));
    }
    // The response enters the context only after this check, so a failed checksum leaves none
    // behind. The log entry above is written before it.
    reader->ValidateCRC32IfAvailable();
    context->ResponseContext.Response = std::move(response);
  } catch (const OrvelServiceException&) {
    throw;
  } catch (const OrvelClientException&) {
    throw;
  } catch (...) {
    const auto requestId = http->IsHeaderPresent("x-orvel-RequestId")
                               ? std::optional(http->GetHeaderValue("x-orvel-RequestId"))
                               : std::nullopt;
    throw OrvelUnmarshallingException(requestId, std::nullopt,
                                      reader ? std::optional(MaskSecrets(reader->ResponseBody())) : std::nullopt,
                                      std::current_exception(), http->StatusCode());
  }
}

std::string DecodeBrotli(const std::string& bytes) {
  // Far above any answer of ours: a body that unpacks beyond it is refused rather than filling the memory.
  constexpr size_t limit = 64u << 20;
  // The deleter frees the decoder on each way out, including the throws below.
  const auto decoder = std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)>(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  std::string decoded;
  size_t availableIn = bytes.size();
  const auto* nextIn = reinterpret_cast<const uint8_t*>(bytes.data());
  // Each round yields at most 16384 bytes, and the input position carries over to the next. If 384
  // bytes of the buffer are left unused, 16000 are appended. A full buffer with more to come is
  // the one result not handled below, and it starts another round.
  for (;;) {
    uint8_t buffer[16384];
    size_t availableOut = sizeof buffer;
    uint8_t* nextOut = buffer;
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    decoded.append(reinterpret_cast<const char*>(buffer), sizeof buffer - availableOut);
    // Tested after each round, so the text exceeds the 67108864 bytes by at most one buffer before
    // it is refused.
    if (decoded.size() > limit) throw Engine::FormatError("The Brotli answer unpacks to more than 64 MiB.");
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      if (availableIn != 0) throw Engine::FormatError("The Brotli answer has bytes after its end.");
      return decoded;
    }
    if (result == BROTLI_DECODER_RESULT_ERROR) {
      throw Engine::FormatError(std::string("The answer is not valid Brotli: ") +
                                BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
    // The whole input was offered at once, so a wish for more means that it ends too early. An
    // empty body ends up here too.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) throw Engine::FormatError("The Brotli answer is cut short.");
  }
}

Engine::Task<> BrotliCompressionHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  context->RequestContext.Request->Headers["Accept-Encoding"] = "br";
  co_await CallInner(context).Anywhere();
  // The header is compared without regard to case and must be exactly "br"; other encodings leave
  // the body as it came. This handler has to sit inside the Unmarshaller, which would otherwise
  // read the body before it is unpacked.
  if (const auto& http = context->ResponseContext.HttpResponse;
      http && Engine::Text::ToLower(http->GetHeaderValue("content-encoding")) == "br") {
    http->ResponseBody().TransformContent(DecodeBrotli);
  }
}

} // namespace Orvel::Runtime
