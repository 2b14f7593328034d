#pragma once

#include "sdk/runtime/client/pipeline.h"
#include "sdk/runtime/http/transport.h"

namespace Orvel::Runtime {

/// Throws `OrvelClientException` for a header whose name or value holds a line break or NUL, with which it would
/// write further headers of its own.
void ThrowIfHeaderBreaksLine(std::string_view name, std::string_view value);

/// The innermost handler: sends the wire request and keeps the answer. A status outside 2xx becomes an
/// `HttpErrorResponseException`, except a 3xx when redirects are off.
class HttpHandler : public PipelineHandler {
public:
  explicit HttpHandler(std::shared_ptr<const ClientConfig> config) : factory(std::move(config)) {}

  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;

  /// The HTTP message of a wire request. Throws `OrvelClientException` for a header that holds a line break or NUL.
  static HttpRequestMessage CreateRequestMessage(DefaultRequest& request);

private:
  HttpRequestMessageFactory factory;
};

} // namespace Orvel::Runtime
