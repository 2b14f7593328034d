/*
 * Runs the rest of the pipeline and sorts out what it throws. A failure is logged and added to the
 * metrics; an HTTP error answer is then read by the call's own unmarshaller into a typed exception
 * that replaces the first one. The one error answer that ends without an exception is a suppressed
 * 404. Failures of other kinds are rethrown as they came.
 */
#include "sdk/runtime/errors/error_handler.h"

#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/http/web_response.h"

namespace Orvel::Runtime {

Engine::Task<> ErrorHandler::InvokeAsync(std::shared_ptr<ExecutionContext> context) {
  std::exception_ptr failure;
  try {
    co_await CallInner(context).Anywhere();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (const auto& http = context->ResponseContext.HttpResponse) http->ResponseBody().Dispose();
  // False means the failure is settled, so the call ends normally with what ResponseContext holds.
  if (ProcessException(*context, failure)) std::rethrow_exception(failure);
}

bool ErrorHandler::ProcessException(ExecutionContext& context, const std::exception_ptr& failure) {
  const auto type = Engine::ErrorTypeName(failure);
  // A name without a dot is kept whole, because npos + 1 wraps to 0; "A.B" is logged as "B".
  Log->Error(failure, "An exception of type {0} was handled in ErrorHandler.", type.substr(type.rfind('.') + 1));
  context.RequestContext.Metrics.AddProperty(Metric::Exception, Engine::DescribeError(failure));
  if (const auto* http = Engine::ErrorAs<HttpErrorResponseException>(failure)) {
    return HandleHttpErrorResponse(context, *http, failure);
  }
  return true;
}

// Returns only for a suppressed 404, with false. The other paths throw, either the service's
// exception or what went wrong while it was made.
bool ErrorHandler::HandleHttpErrorResponse(ExecutionContext& context, const HttpErrorResponseException& error,
                                           const std::exception_ptr& failure) {
  auto& call = context.RequestContext;
  const auto response = error.Response();
  // Declared outside the inner try so that its handler and the log below can quote the body; it
  // stays empty when the body could not be decoded.
  std::optional<JsonUnmarshallerContext> reader;
  std::exception_ptr exception;
  try {
    // A body that does not decode is reported like any other unreadable error body, with the answer's status.
    std::exception_ptr undecodable;
    if (Engine::Text::ToLower(response->GetHeaderValue("content-encoding")) == "br") {
      try {
        response->ResponseBody().TransformContent(DecodeBrotli);
      } catch (const Engine::FormatError&) {
        undecodable = std::current_exception();
      }
    }
    if (!undecodable && response->StatusCode() == 404 && call.Request && call.Request->Suppress404Exceptions) {
      try {
        JsonUnmarshallerContext body(response->ResponseBody().OpenResponse(), false, response, false);
        context.ResponseContext.Response = call.Options.ResponseUnmarshaller->Unmarshall(body);
      } catch (...) {
        Log->Debug(std::current_exception(), "Failed to unmarshall 404 response when it was suppressed.");
      }
      // The 404 stays suppressed even when its body could not be read; ResponseContext.Response
      // then keeps its former value.
      return false;
    }
    call.Metrics.AddProperty(Metric::StatusCode, std::to_string(response->StatusCode()));
    try {
      // Thrown inside this try so that the last handler wraps it with the request id and the
      // status.
      if (undecodable) std::rethrow_exception(undecodable);
      reader.emplace(response->ResponseBody().OpenResponse(), true, response, true);
      exception = call.Options.ResponseUnmarshaller->UnmarshallException(*reader, failure, response->StatusCode());
    } catch (const OrvelServiceException&) {
      // Errors that already have a type skip the wrapping and go to the outer handler, which logs
      // and rethrows them.
      throw;
    } catch (const OrvelClientException&) {
      throw;
    } catch (...) {
      const auto requestId = response->IsHeaderPresent("x-orvel-RequestId")
                                 ? std::optional(response->GetHeaderValue("x-orvel-RequestId"))
                                 : std::nullopt;
      // The wrapper is an OrvelServiceException too, so it passes through the metrics and the log
      // below like a parsed error.
      exception = std::make_exception_ptr(OrvelUnmarshallingException(
          requestId, std::nullopt, reader ? std::optional(MaskSecrets(reader->ResponseBody())) : std::nullopt,
          std::current_exception(), response->StatusCode()));
    }
    if (const auto* service = Engine::ErrorAs<OrvelServiceException>(exception)) {
      call.Metrics.AddProperty(Metric::OrvelRequestID, service->RequestId());
      call.Metrics.AddProperty(Metric::OrvelErrorCode, service->ErrorCode());
    }
    if (call.ClientConfig->LogResponse || OrvelConfigs::ResponseLogging() != ResponseLoggingOption::Never) {
      Log->Error(exception, "Received error response: [{0}]", reader ? MaskSecrets(reader->ResponseBody()) : "");
    }
  } catch (...) {
    Log->Error(std::current_exception(), "Failed to unmarshall a service error response.");
    throw;
  }
  response->ResponseBody().Dispose();
  std::rethrow_exception(exception);
}

} // namespace Orvel::Runtime
