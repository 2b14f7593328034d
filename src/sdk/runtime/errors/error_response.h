#pragma once

#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/transform/json_unmarshaller_context.h"

#include <functional>
#include <optional>
#include <string>

namespace Orvel::Runtime {

class XmlUnmarshallerContext;

/// An error answer, parsed.
struct ErrorResponse {
  ErrorType Type = ErrorType::Unknown;
  std::optional<std::string> Code;
  std::optional<std::string> Message;
  std::optional<std::string> RequestId;
  std::exception_ptr InnerException;
  int StatusCode = 0;
};

/// Reads an error body ("__type", "message", "code", or an XML body) and the error headers.
ErrorResponse UnmarshallErrorResponse(JsonUnmarshallerContext& context);
/// Reads an XML error body: "Error/Type", "Error/Code", "Error/Message" and "RequestId".
ErrorResponse UnmarshallErrorResponse(XmlUnmarshallerContext& context);

/// Makes the exception of one error code from a parsed error.
using ErrorFactory = std::function<std::exception_ptr(const ErrorResponse&)>;

template <class E>
std::exception_ptr MakeServiceError(const ErrorResponse& error) {
  return std::make_exception_ptr(
      E(error.Message, error.InnerException, error.Type, error.Code, error.RequestId, error.StatusCode));
}

} // namespace Orvel::Runtime
