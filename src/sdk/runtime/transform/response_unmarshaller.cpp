#include "sdk/runtime/transform/response_unmarshaller.h"

#include "sdk/runtime/http/web_response.h"

namespace Orvel::Runtime {

namespace {

std::optional<std::string> RequestIdOf(const JsonUnmarshallerContext& context) {
  const auto& response = context.WebResponseData();
  if (!response || !response->IsHeaderPresent("x-orvel-RequestId")) return std::nullopt;
  return response->GetHeaderValue("x-orvel-RequestId");
}

} // namespace

std::shared_ptr<OrvelWebServiceResponse> JsonResponseUnmarshaller::Unmarshall(JsonUnmarshallerContext& context) const {
  const auto requestId = RequestIdOf(context);
  try {
    auto response = UnmarshallResponse(context);
    response->Metadata.RequestId = requestId;
    if (const auto& data = context.WebResponseData()) {
      response->ContentLength = data->ContentLength();
      response->HttpStatusCode = data->StatusCode();
    }
    return response;
  } catch (...) {
    const auto& data = context.WebResponseData();
    throw OrvelUnmarshallingException(requestId, context.CurrentPath(), std::nullopt, std::current_exception(),
                                      data ? data->StatusCode() : 0);
  }
}

std::exception_ptr JsonResponseUnmarshaller::UnmarshallException(JsonUnmarshallerContext& context,
                                                                 std::exception_ptr inner, int statusCode) const {
  auto error = UnmarshallErrorResponse(context);
  error.InnerException = std::move(inner);
  error.StatusCode = statusCode;
  auto exception = UnmarshallError(context, std::move(error));
  try {
    std::rethrow_exception(exception);
  } catch (OrvelServiceException& service) {
    service.SetRequestId(RequestIdOf(context));
  } catch (...) {
  }
  return exception;
}

namespace {

JsonUnmarshallerContext& AsJson(UnmarshallerContext& context) {
  auto* json = dynamic_cast<JsonUnmarshallerContext*>(&context);
  if (!json) throw Engine::InvalidOperation("Unsupported UnmarshallerContext");
  return *json;
}

} // namespace

std::shared_ptr<OrvelWebServiceResponse> JsonResponseUnmarshaller::Unmarshall(UnmarshallerContext& context) const {
  return Unmarshall(AsJson(context));
}

std::exception_ptr JsonResponseUnmarshaller::UnmarshallException(UnmarshallerContext& context, std::exception_ptr inner,
                                                                 int statusCode) const {
  return UnmarshallException(AsJson(context), std::move(inner), statusCode);
}

bool JsonResponseUnmarshaller::ShouldReadEntireResponse(const IWebResponseData& response, bool readEntireResponse) {
  return readEntireResponse && response.ContentType() != std::optional<std::string>("application/octet-stream");
}

} // namespace Orvel::Runtime
