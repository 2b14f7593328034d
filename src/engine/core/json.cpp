/*
 * Wraps the JSON library so that callers of `ParseJson` see malformed text, excessive nesting and
 * oversized numbers alike as `FormatError`.
 */
#include "engine/core/json.h"

#include "engine/core/format.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr int deepestJson = 128;

FormatError MalformedAt(std::string_view text, size_t bytesRead) {
  const std::string_view before = text.substr(0, std::max<size_t>(bytesRead, 1) - 1);
  const size_t lineStart = before.rfind('\n') + 1;
  return FormatError(Format("Malformed JSON at line {0}, column {1}.", std::ranges::count(before, '\n') + 1,
                            before.size() - lineStart + 1));
}

} // namespace

Json ParseJson(std::string_view text, JsonComments comments) {
  const auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
    if (depth > deepestJson) throw FormatError(Format("JSON is nested more than {0} deep.", deepestJson));
    return true;
  };
  try {
    return Json::parse(text, limitDepth, true, comments == JsonComments::Allowed);
  } catch (const Json::parse_error& error) {
    throw MalformedAt(text, error.byte);
  } catch (const Json::out_of_range&) {
    throw FormatError("A number in the JSON is too large.");
  }
}

std::string WriteJson(const Json& json, int indent) {
  // Invalid UTF-8 in a string is written as the replacement character instead of throwing.
  return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace Engine
