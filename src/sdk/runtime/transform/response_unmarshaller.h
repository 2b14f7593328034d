#pragma once

#include "sdk/runtime/client/request.h"
#include "sdk/runtime/errors/error_response.h"
#include "sdk/runtime/transform/json_unmarshaller_context.h"

#include <memory>

namespace Orvel::Runtime {

/// Turns a typed request into its wire form.
class IRequestMarshaller {
public:
  virtual ~IRequestMarshaller() = default;
  virtual std::unique_ptr<DefaultRequest> Marshall(const OrvelWebServiceRequest& request) const = 0;
};

/// Reads the answer of one operation: a typed response from a success, the service's exception from an error.
class JsonResponseUnmarshaller {
public:
  virtual ~JsonResponseUnmarshaller() = default;

  /// Sets the request id from "x-orvel-RequestId"; any failure becomes `OrvelUnmarshallingException` with the path
  /// that was reached.
  std::shared_ptr<OrvelWebServiceResponse> Unmarshall(JsonUnmarshallerContext& context) const;

  /// The exception to throw for an error answer, with its request id set.
  std::exception_ptr UnmarshallException(JsonUnmarshallerContext& context, std::exception_ptr inner,
                                         int statusCode) const;

  /// The same for any context; the answers of these services are JSON, so another kind of context fails with
  /// `Engine::InvalidOperation`.
  std::shared_ptr<OrvelWebServiceResponse> Unmarshall(UnmarshallerContext& context) const;
  std::exception_ptr UnmarshallException(UnmarshallerContext& context, std::exception_ptr inner, int statusCode) const;

  /// Whether the pipeline keeps the body for logging.
  static bool ShouldReadEntireResponse(const IWebResponseData& response, bool readEntireResponse);

protected:
  virtual std::shared_ptr<OrvelWebServiceResponse> UnmarshallResponse(JsonUnmarshallerContext& context) const = 0;
  virtual std::exception_ptr UnmarshallError(JsonUnmarshallerContext& context, ErrorResponse error) const = 0;
};

/// The options of one call: how its request is written and its answer read.
struct InvokeOptions {
  const IRequestMarshaller* RequestMarshaller = nullptr;
  const JsonResponseUnmarshaller* ResponseUnmarshaller = nullptr;
};

} // namespace Orvel::Runtime
