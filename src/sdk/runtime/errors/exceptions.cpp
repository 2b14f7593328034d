/*
 * Builds the texts of the service exceptions, finds the HTTP status in a chain of causes, and
 * masks session tokens in bodies that are to be logged. The constructors compose their message
 * first, from the same values that they then store, so what() and the getters agree at
 * construction. Later calls of the setters do not change the message.
 */
#include "sdk/runtime/errors/exceptions.h"

#include "engine/core/format.h"
#include "engine/core/text.h"
#include "sdk/runtime/http/web_response.h"

#include <map>

namespace Orvel::Runtime {

std::string HttpStatusName(int status) {
  static const std::map<int, std::string_view> names = {
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {204, "NoContent"},
      {301, "MovedPermanently"},
      {302, "Found"},
      {304, "NotModified"},
      {307, "TemporaryRedirect"},
      {308, "PermanentRedirect"},
      {400, "BadRequest"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "NotFound"},
      {405, "MethodNotAllowed"},
      {408, "RequestTimeout"},
      {409, "Conflict"},
      {413, "RequestEntityTooLarge"},
      {421, "MisdirectedRequest"},
      {429, "TooManyRequests"},
      {500, "InternalServerError"},
      {501, "NotImplemented"},
      {502, "BadGateway"},
      {503, "ServiceUnavailable"},
      {504, "GatewayTimeout"},
  };
  const auto found = names.find(status);
  // A status outside the table is shown as its number, so 418 gives "418".
  return found != names.end() ? std::string(found->second) : std::to_string(status);
}

std::string OrvelServiceException::BuildGenericErrorMessage(const std::optional<std::string>& errorCode,
                                                            int statusCode) {
  return Engine::Format("Error making request with Error Code {0} and Http Status Code {1}. No further error "
                        "information was returned by the service.",
                        errorCode.value_or(""), HttpStatusName(statusCode));
}

// Only an unset message is replaced by the generic one; an empty message stays empty. The base
// class is initialised before the members, so errorCode is still intact when the generic text is
// built from it.
OrvelServiceException::OrvelServiceException(const std::optional<std::string>& message, std::exception_ptr inner,
                                             ErrorType errorType, std::optional<std::string> errorCode,
                                             std::optional<std::string> requestId, int statusCode)
    : Engine::Error(message ? *message : BuildGenericErrorMessage(errorCode, statusCode), std::move(inner)),
      errorType(errorType), errorCode(std::move(errorCode)), requestId(std::move(requestId)), statusCode(statusCode) {}

namespace {

// Joins only the parts that are known. With request id "r1", status 404 and nothing else, the text
// ends in "Request ID: r1, HTTP Status Code: 404 NotFound".
std::string UnmarshallingMessage(const std::optional<std::string>& requestId,
                                 const std::optional<std::string>& location, const std::optional<std::string>& body,
                                 int statusCode, const std::optional<std::string>& message) {
  std::string text = "Error unmarshalling response back from Orvel.";
  if (message) text += " " + *message;
  std::vector<std::string> parts;
  if (requestId && !requestId->empty()) parts.push_back("Request ID: " + *requestId);
  if (body && !body->empty()) parts.push_back("Response Body: " + *body);
  if (location && !location->empty()) parts.push_back("Last Parsed Path: " + *location);
  // Zero stands for an unknown status and is left out.
  if (statusCode != 0)
    parts.push_back(Engine::Format("HTTP Status Code: {0} {1}", statusCode, HttpStatusName(statusCode)));
  if (!parts.empty()) text += " " + Engine::Text::Join(parts, ", ");
  return text;
}

} // namespace

// The text is built from the parameters before they are moved into the members. No error code is
// set, which matters to RetryPolicy::IsClockskew: it also examines service errors without a code.
OrvelUnmarshallingException::OrvelUnmarshallingException(std::optional<std::string> requestId,
                                                         std::optional<std::string> lastKnownLocation,
                                                         std::optional<std::string> responseBody,
                                                         std::exception_ptr inner, int statusCode,
                                                         const std::optional<std::string>& message)
    : OrvelServiceException(UnmarshallingMessage(requestId, lastKnownLocation, responseBody, statusCode, message),
                            std::move(inner), statusCode),
      lastKnownLocation(std::move(lastKnownLocation)), responseBody(std::move(responseBody)) {
  SetRequestId(std::move(requestId));
}

// Walks from the error itself to its innermost cause, and the first status found wins. A service
// error with status 0 has none of its own, so the search goes on to its causes.
std::optional<int> DetermineHttpStatusCode(const std::exception_ptr& error) {
  for (auto at = error; at; at = Engine::InnerError(at)) {
    if (const auto* service = Engine::ErrorAs<OrvelServiceException>(at); service && service->StatusCode() != 0) {
      return service->StatusCode();
    }
    if (const auto* http = Engine::ErrorAs<HttpErrorResponseException>(at); http && http->Response()) {
      return http->Response()->StatusCode();
    }
  }
  return std::nullopt;
}

} // namespace Orvel::Runtime

namespace Orvel::Runtime {

// Copies the text in pieces and puts "***" in place of each string value of the key. In {"token":
// "abc"} the colon is at 8, the opening quote at 10 and the closing one at 14; copying resumes at
// 15 and gives {"token": "***"}.
std::string MaskSecrets(std::string_view body) {
  // One pass over the text: bodies can be long, and a value can be cut short where the body was truncated.
  constexpr std::string_view key = "\"token\"";
  const auto skipBlanks = [&](size_t at) {
    while (at < body.size() && std::string_view(" \t\r\n").find(body[at]) != std::string_view::npos)
      ++at;
    return at;
  };
  std::string masked;
  size_t copied = 0;
  for (size_t at = body.find(key); at != std::string_view::npos; at = body.find(key, at)) {
    at += key.size();
    const size_t colon = skipBlanks(at);
    // The key's text without a colon after it is not a member name. The position is already past
    // the key, so the search moves on.
    if (colon >= body.size() || body[colon] != ':') continue;
    const size_t open = skipBlanks(colon + 1);
    if (open >= body.size() || body[open] != '"') continue;
    size_t close = open + 1;
    // A backslash takes the next character with it, so an escaped quote does not end the value.
    while (close < body.size() && body[close] != '"')
      close += body[close] == '\\' ? 2 : 1;
    masked.append(body.substr(copied, open - copied)).append("\"***\"");
    // A value cut short leaves close at or past the end of the body; the limit keeps the substr
    // calls in range, and the cut value is still masked.
    copied = at = std::min(close + 1, body.size());
  }
  return masked.append(body.substr(copied));
}

} // namespace Orvel::Runtime
