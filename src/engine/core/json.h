#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Engine {

/// JSON whose members keep their order. A header that only names the type includes "engine/core/json_fwd.h".
using Json = nlohmann::ordered_json;

enum class JsonComments { Refused, Allowed };

/// Throws `FormatError`, with line and column, for malformed text, and for nesting deep enough to endanger the stack.
/// The message never quotes the text, which may hold a secret.
Json ParseJson(std::string_view text, JsonComments comments = JsonComments::Refused);

/// Compact unless `indent` is given. Bytes that are not UTF-8 are replaced, so this never fails.
std::string WriteJson(const Json& json, int indent = -1);

} // namespace Engine
