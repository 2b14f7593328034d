#pragma once

#include "engine/core/errors.h"
#include "engine/core/math.h"

#include <glm/vec3.hpp>
#include <nlohmann/ordered_map.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The texts that parameter accessors turn into values. Numbers always use '.' as the decimal point, whatever the
/// machine's language, since the parameter file is written once for every player.
namespace Quillbrook::Core::Parameters::Parser {

/// A map that keeps its entries in the order of the text.
template <class Key, class Value>
using Dictionary = nlohmann::ordered_map<Key, Value>;

/// A number that does not fit its type.
struct OverflowError : Engine::FormatError {
  using FormatError::FormatError;
};

/// White space around, an optional sign and decimal digits. Throws `FormatError`, or `OverflowError` outside int32.
int32_t ParseInt(std::string_view text);

/// As `ParseInt`, with a decimal point, an exponent, and ',' between groups of three digits of the whole part.
float ParseFloat(std::string_view text);

/// Maps written as key:value pairs joined by '|', as in "gold:5|gems:2". The whole text is trimmed, its pieces are
/// not; an empty text is an empty map. Throws `FormatError` "string not properly delimited with one :" for a piece
/// that is not one pair, and `ArgumentError` "string contains two duplicate keys".
namespace StringDictParser {

Dictionary<int32_t, int32_t> ParseIntInt(const std::optional<std::string>& str);
Dictionary<std::string, int32_t> ParseStringInt(const std::optional<std::string>& str);
Dictionary<std::string, float> ParseStringFloat(const std::optional<std::string>& str);
Dictionary<std::string, std::string> ParseStringString(const std::optional<std::string>& str);

} // namespace StringDictParser

/// 3-vectors written x:y:z. Throws `FormatError` "string must have 3 elements delimited with :".
namespace Vector3Parser {

glm::ivec3 ParseVector3Int(std::string_view str);
Engine::Vec3 ParseVector3Float(std::string_view str);

} // namespace Vector3Parser

} // namespace Quillbrook::Core::Parameters::Parser
