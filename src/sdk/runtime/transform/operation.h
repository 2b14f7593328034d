#pragma once

#include "sdk/runtime/transform/members.h"
#include "sdk/runtime/transform/response_unmarshaller.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel::Runtime {

/// What all operations of one service share on the wire.
struct ServiceDescription {
  std::string_view RequestName; ///< "Orvel.Quaywright"
  std::string_view ApiVersion;  ///< the value of "x-orvel-api-version"
  ErrorFactory BaseError;       ///< the service's base exception
};

/// One error code of an operation and the exception that it becomes.
struct ErrorCode {
  std::string_view Code;
  ErrorFactory Make;
};

template <class E>
ErrorCode Code(std::string_view code) {
  return {code, &MakeServiceError<E>};
}

/// One operation of a generated client, as a table row: its path, whether its request carries a payload and its
/// response a body, and its error codes. It writes the wire request and reads the answer from the members tables of
/// the request's payload and of the response.
template <class Request, class Response>
class JsonOperation : public IRequestMarshaller, public JsonResponseUnmarshaller {
public:
  using AddParameters = std::function<void(const Request&, DefaultRequest&)>;

  JsonOperation(const ServiceDescription& service, std::string_view path, std::vector<ErrorCode> codes = {},
                AddParameters parameters = nullptr)
      : service(service), path(path), codes(std::move(codes)), parameters(std::move(parameters)) {}

  InvokeOptions Options() const { return {this, this}; }

  std::unique_ptr<DefaultRequest> Marshall(const OrvelWebServiceRequest& base) const override {
    const auto* typed = dynamic_cast<const Request*>(&base);
    if (!typed) throw Engine::InvalidOperation("The request is not of the operation's type.");
    const Request& request = *typed;
    auto wire = std::make_unique<DefaultRequest>(request, std::string(service.RequestName));
    wire->Headers["Content-Type"] = "application/json";
    wire->Headers["x-orvel-api-version"] = std::string(service.ApiVersion);
    wire->HttpMethod = "POST";
    if (parameters) parameters(request, *wire);
    wire->ResourcePath = std::string(path);
    wire->MarshallerVersion = 2;
    if constexpr (requires { request.Payload; }) {
      if (!request.Payload) throw OrvelClientException("The request has no payload, so it was not sent.");
      wire->Content = Engine::WriteJson(WriteMembers(*request.Payload));
    }
    if (parameters) wire->SetUseQueryString(true);
    return wire;
  }

protected:
  std::shared_ptr<OrvelWebServiceResponse> UnmarshallResponse(JsonUnmarshallerContext& context) const override {
    auto response = std::make_shared<Response>();
    if constexpr (Described<Response>) {
      context.Read();
      if (context.HasCurrentToken() && context.CurrentTokenType() != JsonToken::Null) ReadMembers(context, *response);
    }
    return response;
  }

  std::exception_ptr UnmarshallError(JsonUnmarshallerContext& context, ErrorResponse error) const override {
    for (const auto& code : codes) {
      if (error.Code != code.Code) continue;
      // The code's own reader passes over a JSON error body once more, without keeping anything of it.
      JsonUnmarshallerContext copy(context.RawBody(), false, context.WebResponseData(), true);
      if (copy.Peek() != '<' && copy.Read()) {
        const int depth = copy.CurrentDepth();
        while (copy.ReadAtDepth(depth)) {
        }
      }
      return code.Make(error);
    }
    return service.BaseError(error);
  }

private:
  const ServiceDescription& service;
  std::string_view path;
  std::vector<ErrorCode> codes;
  AddParameters parameters;
};

} // namespace Orvel::Runtime
