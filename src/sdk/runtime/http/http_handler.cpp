#include "sdk/runtime/http/http_handler.h"

#include "sdk/runtime/auth/chunked_upload_wrapper_stream.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/util/sdk_utils.h"

namespace Orvel::Runtime {

namespace {

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

void ThrowIfHeaderBreaksLine(std::string_view name, std::string_view value) {
  if (HoldsLineBreak(name) || HoldsLineBreak(value)) {
    throw OrvelClientException("The header \"" +
                               Engine::Text::Replace(Engine::Text::Replace(name, "\r", "\\r"), "\n", "\\n") +
                               "\" holds a line break or NUL, so the request was not sent.");
  }
}

HttpRequestMessage HttpHandler::CreateRequestMessage(DefaultRequest& request) {
  HttpRequestMessage message;
  message.Url = OrvelServiceClient::ComposeUrl(request);
  message.Method = request.HttpMethod;
  if (request.MayContainRequestBody()) {
    if (request.SetContentFromParameters || (!request.Content && !request.ContentStream)) {
      if (!request.UseQueryString()) {
        request.Content = Util::OrvelSDKUtils::GetParametersAsString(request);
        request.SetContentFromParameters = true;
      } else {
        request.Content = std::string();
      }
    }
    if (request.Content) {
      request.Headers["Content-Length"] = std::to_string(request.Content->size());
      message.Body = request.Content;
    } else {
      const auto length = request.RewindContentStream();
      if (length && !request.Headers.contains("Content-Length"))
        request.Headers["Content-Length"] = std::to_string(*length);
      message.BodyStream = request.ContentStream;
      if (request.UseChunkEncoding && request.SigningResult) {
        message.BodyStream =
            std::make_shared<ChunkedUploadWrapperStream>(request.ContentStream, *request.SigningResult);
      }
      if (const auto declared = Engine::Text::ParseNumber<int64_t>(request.GetHeaderValue("Content-Length")))
        message.BodyStreamLength = declared;
    }
    if (!request.Headers.contains("Content-Type")) {
      throw Engine::InvalidOperation("A request with a body needs a \"Content-Type\" header.");
    }
  }
  for (const auto& [name, value] : request.Headers) {
    ThrowIfHeaderBreaksLine(name, value);
    message.Headers.emplace_back(name, value);
  }
  return message;
}

Engine::Task<> HttpHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  auto& call = context->RequestContext;
  auto& request = *call.Request;
  call.Metrics.AddProperty(Metric::ServiceName, request.ServiceName());
  call.Metrics.AddProperty(Metric::ServiceEndpoint, request.Endpoint ? request.Endpoint->AbsoluteUri() : "");
  call.Metrics.AddProperty(Metric::MethodName, request.RequestName());
  auto message = CreateRequestMessage(request);
  if (message.Body && !message.Body->empty())
    call.Metrics.AddProperty(Metric::RequestSize, std::to_string(message.Body->size()));

  std::shared_ptr<HttpClientResponseData> response;
  {
    auto timing = call.Metrics.StartEvent(Metric::HttpRequestTime);
    response = co_await factory.ClientFor()->SendAsync(std::move(message), call.CancellationToken).Anywhere();
  }
  const int status = response->StatusCode();
  const bool redirect = !call.ClientConfig->AllowAutoRedirect && status >= 300 && status <= 399;
  if (!redirect && !response->IsSuccessStatusCode()) {
    throw HttpErrorResponseException(response, Engine::Format("The server answered with the status {0}.", status));
  }
  context->ResponseContext.HttpResponse = response;
}

} // namespace Orvel::Runtime
