/*
 * Parses an error body, JSON or XML, into an ErrorResponse. The JSON reader hands a body that
 * starts with '<' to the XML reader; otherwise it combines the body's members with the error
 * headers. Both readers keep what they got before a malformed part and end by filling in a
 * message. InnerException and StatusCode keep their defaults here, so a caller that needs them
 * must set them.
 */
#include "sdk/runtime/errors/error_response.h"

#include "engine/core/text.h"
#include "sdk/runtime/http/web_response.h"
#include "sdk/runtime/transform/xml_unmarshaller_context.h"

namespace Orvel::Runtime {

namespace {

// Keeps a message that has text; else builds one from the code and the body, whichever exist. Code
// "Denied" with an empty body gives "The service returned an error with Error Code Denied."
void FillMissingMessage(ErrorResponse& error, const std::string& body) {
  if (error.Message && !error.Message->empty()) return;
  const bool hasCode = error.Code && !error.Code->empty();
  if (!hasCode && body.empty()) {
    error.Message = "The service returned an error. See inner exception for details.";
  } else if (!hasCode) {
    // The message ends up in exceptions and logs, so the tokens in the body are masked first.
    error.Message = "The service returned an error with HTTP Body: " + MaskSecrets(body);
  } else if (body.empty()) {
    error.Message = "The service returned an error with Error Code " + *error.Code + ".";
  } else {
    error.Message =
        "The service returned an error with Error Code " + *error.Code + " and HTTP Body: " + MaskSecrets(body);
  }
}

// An empty or unfamiliar text gives Unknown instead of an error, and case does not matter:
// "sender" is Sender.
ErrorType ParseErrorType(std::string_view text) {
  for (const auto type : {ErrorType::Sender, ErrorType::Receiver, ErrorType::Unknown}) {
    if (Engine::Text::EqualsIgnoreCase(text, Engine::EnumName(type))) return type;
  }
  return ErrorType::Unknown;
}

} // namespace

ErrorResponse UnmarshallErrorResponse(XmlUnmarshallerContext& context) {
  ErrorResponse error;
  try {
    while (context.Read()) {
      if (!context.IsStartElement()) continue;
      if (context.TestExpression("Error/Type")) {
        error.Type = ParseErrorType(context.ReadText().value_or(""));
      } else if (context.TestExpression("Error/Code")) {
        error.Code = context.ReadText();
      } else if (context.TestExpression("Error/Message")) {
        error.Message = context.ReadText();
      } else if (context.TestExpression("RequestId")) {
        error.RequestId = context.ReadText();
      }
    }
  } catch (const Engine::FormatError&) {
    // A malformed body ends the reading; what was read so far stands.
  }
  // Runs after a malformed body too, so the message is never left empty.
  FillMissingMessage(error, context.ResponseBody());
  return error;
}

ErrorResponse UnmarshallErrorResponse(JsonUnmarshallerContext& context) {
  const std::string& body = context.ResponseBody();
  if (context.Peek() == '<') {
    // The XML reader starts over from the raw body. This path returns early, so the header rules
    // further down do not apply to it.
    XmlUnmarshallerContext xml(context.RawBody(), false, context.WebResponseData(), true);
    return UnmarshallErrorResponse(xml);
  }

  std::optional<std::string> type, message, code;
  try {
    while (context.Read()) {
      std::optional<std::string>* target = context.TestExpression("__type")    ? &type
                                           : context.TestExpression("message") ? &message
                                           : context.TestExpression("code")    ? &code
                                                                               : nullptr;
      // The reader must stand on the property's name; the extra Read then moves it to the value.
      if (!target || context.CurrentTokenType() != JsonToken::PropertyName || !context.Read()) continue;
      const auto kind = context.CurrentTokenType();
      // An object or array as the value is passed over. If a property occurs twice, the later text
      // wins.
      if (kind != JsonToken::ObjectStart && kind != JsonToken::ArrayStart && kind != JsonToken::ObjectEnd &&
          kind != JsonToken::ArrayEnd && kind != JsonToken::PropertyName) {
        *target = context.ReadText();
      }
    }
  } catch (const Engine::FormatError&) {
    // A malformed body ends the reading; what was read so far stands.
  }

  ErrorResponse error;
  const auto& response = context.WebResponseData();
  // The code comes from "__type", else from the header up to its first ':', else from "code". A
  // header "Denied:more" gives "Denied".
  error.Code = type;
  if (error.Code.value_or("").empty() && response) {
    if (const auto header = response->GetHeaderValue("x-orvel-ErrorType"); !header.empty()) {
      error.Code = header.substr(0, header.find(':'));
    }
  }
  if (error.Code.value_or("").empty()) error.Code = code;
  error.Message = message;
  if (response) {
    // A message in the header replaces the one from the body.
    if (const auto header = response->GetHeaderValue("x-orvel-error-message"); !header.empty()) error.Message = header;
  }
  // Drops a namespace: "a.b#Denied" becomes "Denied", and a code without '#' stays whole. Must
  // come before FillMissingMessage, which quotes the code.
  if (error.Code) error.Code = error.Code->substr(error.Code->rfind('#') + 1);
  FillMissingMessage(error, body);
  if (response && response->IsHeaderPresent("x-orvel-RequestId")) {
    error.RequestId = response->GetHeaderValue("x-orvel-RequestId");
  }
  return error;
}

} // namespace Orvel::Runtime
