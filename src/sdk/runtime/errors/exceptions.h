#pragma once

#include "engine/core/errors.h"

#include <memory>
#include <optional>
#include <string>

namespace Orvel::Runtime {

class IWebResponseData;

/// Who the backend blames for a failed call.
enum class ErrorType { Sender = 0, Receiver = 1, Unknown = 2 };

/// What a service says about retrying its error.
struct RetryableDetails {
  bool Throttling = false;
};

/// The name of an HTTP status, such as "NotFound", or its number when it has none.
std::string HttpStatusName(int status);

/// The backend answered a call with an error. Each service derives its own errors from this one.
class OrvelServiceException : public Engine::Error {
public:
  explicit OrvelServiceException(const std::string& message = {}, std::exception_ptr inner = nullptr,
                                 int statusCode = 0)
      : Engine::Error(message, std::move(inner)), statusCode(statusCode) {}

  /// A missing message becomes the generic one that names the code and the status.
  OrvelServiceException(const std::optional<std::string>& message, std::exception_ptr inner, ErrorType errorType,
                        std::optional<std::string> errorCode, std::optional<std::string> requestId, int statusCode);

  /// "Error making request with Error Code {0} and Http Status Code {1}. ..."
  static std::string BuildGenericErrorMessage(const std::optional<std::string>& errorCode, int statusCode);

  ErrorType Type() const { return errorType; }
  const std::optional<std::string>& ErrorCode() const { return errorCode; }
  const std::optional<std::string>& RequestId() const { return requestId; }
  int StatusCode() const { return statusCode; }

  void SetType(ErrorType value) { errorType = value; }
  void SetErrorCode(std::optional<std::string> value) { errorCode = std::move(value); }
  void SetRequestId(std::optional<std::string> value) { requestId = std::move(value); }
  void SetStatusCode(int value) { statusCode = value; }

  /// Whether and how the service asks for a retry; no error of our services does.
  virtual std::optional<RetryableDetails> Retryable() const { return std::nullopt; }

private:
  ErrorType errorType = ErrorType::Unknown;
  std::optional<std::string> errorCode;
  std::optional<std::string> requestId;
  int statusCode = 0;
};

/// An answer could not be read.
class OrvelUnmarshallingException : public OrvelServiceException {
public:
  OrvelUnmarshallingException(std::optional<std::string> requestId, std::optional<std::string> lastKnownLocation,
                              std::optional<std::string> responseBody, std::exception_ptr inner, int statusCode = 0,
                              const std::optional<std::string>& message = std::nullopt);

  const std::optional<std::string>& LastKnownLocation() const { return lastKnownLocation; }
  const std::optional<std::string>& ResponseBody() const { return responseBody; }

private:
  std::optional<std::string> lastKnownLocation;
  std::optional<std::string> responseBody;
};

/// A date in an answer could not be read.
class OrvelDateTimeUnmarshallingException : public OrvelUnmarshallingException {
public:
  OrvelDateTimeUnmarshallingException(std::optional<std::string> requestId, std::optional<std::string> location,
                                      std::optional<std::string> responseBody, std::string invalidDateTimeToken,
                                      std::exception_ptr inner)
      : OrvelUnmarshallingException(std::move(requestId), std::move(location), std::move(responseBody),
                                    std::move(inner)),
        InvalidDateTimeToken(std::move(invalidDateTimeToken)) {}

  std::string InvalidDateTimeToken;
};

/// A problem on our side of a call: configuration, a value that cannot be sent, an unexpected token.
struct OrvelClientException : Engine::Error {
  using Engine::Error::Error;
};

/// A request could not be signed.
struct SignatureException : Engine::Error {
  using Engine::Error::Error;
};

/// The HTTP exchange ended with a status outside 2xx. The error handler turns it into the service's error.
class HttpErrorResponseException : public Engine::Error {
public:
  explicit HttpErrorResponseException(std::shared_ptr<IWebResponseData> response,
                                      const std::string& message = "The server answered with an error status.",
                                      std::exception_ptr inner = nullptr)
      : Engine::Error(message, std::move(inner)), response(std::move(response)) {}

  const std::shared_ptr<IWebResponseData>& Response() const { return response; }

private:
  std::shared_ptr<IWebResponseData> response;
};

/// How a network exchange failed, when it failed below HTTP.
enum class WebExceptionStatus {
  ConnectFailure,
  ConnectionClosed,
  KeepAliveFailure,
  NameResolutionFailure,
  ReceiveFailure,
  SendFailure,
  Timeout,
  TrustFailure,
  SecureChannelFailure,
  ProtocolError,
  UnknownError,
};

/// The network failed below HTTP: no connection, a cut one, a time-out, an untrusted certificate.
class WebException : public Engine::Error {
public:
  WebException(const std::string& message, WebExceptionStatus status, std::exception_ptr inner = nullptr)
      : Engine::Error(message, std::move(inner)), status(status) {}

  WebExceptionStatus Status() const { return status; }

private:
  WebExceptionStatus status;
};

/// Tests of HTTP status classes.
namespace Extensions {

inline bool Is2xx(int code) {
  return code >= 200 && code < 300;
}

inline bool Is4xx(int code) {
  return code >= 400 && code < 500;
}

inline bool Is5xx(int code) {
  return code >= 500;
}

template <class Response>
bool Is2xxStatus(const Response& response) {
  return Is2xx(response.HttpStatusCode);
}

template <class Response>
bool Is4xxStatus(const Response& response) {
  return Is4xx(response.HttpStatusCode);
}

template <class Response>
bool Is5xxStatus(const Response& response) {
  return Is5xx(response.HttpStatusCode);
}

} // namespace Extensions

/// The HTTP status that an error carries, or one of its causes; nothing when none does.
std::optional<int> DetermineHttpStatusCode(const std::exception_ptr& error);

/// Whether `error`, or one of its causes, is an `E`.
template <class E>
bool HasInner(const std::exception_ptr& error) {
  for (auto at = Engine::InnerError(error); at; at = Engine::InnerError(at)) {
    if (Engine::ErrorAs<E>(at)) return true;
  }
  return false;
}

} // namespace Orvel::Runtime

namespace Orvel::Runtime {

/// The body with the value of every "token" member replaced, for logs and error messages: an answer may carry the
/// session token.
std::string MaskSecrets(std::string_view body);

} // namespace Orvel::Runtime
