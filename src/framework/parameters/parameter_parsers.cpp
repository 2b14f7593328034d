/*
 * Turns the text of parameter fields into whole numbers, floats, key-value maps and 3-vectors. The
 * number parsers check the text by hand before they call std::from_chars, which alone would stop
 * quietly at the first character it cannot use. Maps and vectors split on their separators and
 * send each part through a number parser or keep it as text, so an error in one part ends the
 * whole parse with an exception.
 */
#include "framework/parameters/parameter_parsers.h"

#include "engine/core/format.h"
#include "engine/core/text.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace Quillbrook::Core::Parameters::Parser {

namespace {

// The cast matters because std::isdigit is undefined for negative values, which a plain char may
// hold for bytes above 127.
bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

template <class Key, class Value, class ParseKey, class ParseValue>
Dictionary<Key, Value> Parse(const std::optional<std::string>& str, ParseKey parseKey, ParseValue parseValue) {
  Dictionary<Key, Value> dictionary;
  const std::string_view text = str ? Engine::Text::Trim(*str) : std::string_view();
  if (text.empty()) return dictionary;
  for (const std::string& piece : Engine::Text::Split(text, '|')) {
    const std::vector<std::string> parts = Engine::Text::Split(piece, ':');
    if (parts.size() != 2) throw Engine::FormatError("string not properly delimited with one :");
    Key key = parseKey(parts[0]);
    // Keys are compared after parsing, so "1:5|01:6" is a duplicate for whole-number keys but not
    // for text keys. The check comes before the value is parsed; without it, emplace would keep
    // the first value and silently drop the second.
    if (dictionary.find(key) != dictionary.end()) throw Engine::ArgumentError("string contains two duplicate keys");
    dictionary.emplace(std::move(key), parseValue(parts[1]));
  }
  return dictionary;
}

std::string AsText(std::string_view text) {
  return std::string(text);
}

} // namespace

int32_t ParseInt(std::string_view text) {
  std::string_view number = Engine::Text::Trim(text);
  const bool negative = number.starts_with('-');
  // One sign is taken off here, so that the digit test rejects a second one, as in "+-5".
  if (negative || number.starts_with('+')) number.remove_prefix(1);
  if (number.empty() || !std::ranges::all_of(number, IsDigit)) {
    throw Engine::FormatError(Engine::Format("\"{0}\" is not a whole number.", text));
  }
  // Only a minus goes back, as from_chars accepts no leading plus. It must be there before the
  // conversion: -2147483648 fits, while 2147483648 alone would not.
  const std::string digits = (negative ? "-" : "") + std::string(number);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    throw OverflowError(Engine::Format("\"{0}\" does not fit a 32-bit whole number.", text));
  }
  return value;
}

float ParseFloat(std::string_view text) {
  const std::string_view number = Engine::Text::Trim(text);
  const auto malformed = [&] { return Engine::FormatError(Engine::Format("\"{0}\" is not a number.", text)); };
  std::string cleaned;
  size_t at = 0;
  // Tests the bound before the character, so the steps below may ask for more at the end of the
  // text.
  const auto next = [&](auto accepted) { return at < number.size() && accepted(number[at]); };
  const auto sign = [](char c) { return c == '+' || c == '-'; };

  // Steps past either sign but keeps only a minus. From here "-1,234.5e2" becomes "-1234.5e2" in
  // cleaned, which is -123450.
  if (next(sign) && number[at++] == '-') cleaned += '-';
  int mantissaDigits = 0;
  // Group separators stand between groups of three digits of the whole part, so that "0,5" is no five.
  while (next([&](char c) { return IsDigit(c) || (c == ',' && mantissaDigits > 0); })) {
    if (number[at] == ',') {
      // Takes one character more than a group to see that it ends after three digits: "1,234"
      // passes, "1,2345" and "12," do not.
      const std::string_view group = number.substr(at + 1, 4);
      if (group.size() < 3 || !std::ranges::all_of(group.substr(0, 3), IsDigit) ||
          (group.size() == 4 && IsDigit(group[3]))) {
        throw malformed();
      }
    } else {
      cleaned += number[at];
      ++mantissaDigits;
    }
    ++at;
  }
  if (next([](char c) { return c == '.'; })) {
    cleaned += number[at++];
    for (; next(IsDigit); ++mantissaDigits)
      cleaned += number[at++];
  }
  // Digits on either side of the point will do, so "5." and ".5" pass and "." does not.
  if (mantissaDigits == 0) throw malformed();
  if (next([](char c) { return c == 'e' || c == 'E'; })) {
    cleaned += number[at++];
    if (next(sign)) cleaned += number[at++];
    int exponentDigits = 0;
    for (; next(IsDigit); ++exponentDigits)
      cleaned += number[at++];
    if (exponentDigits == 0) throw malformed();
  }
  if (at != number.size()) throw malformed();

  double value = 0;
  const auto [end, error] = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
  if (error != std::errc() && error != std::errc::result_out_of_range) throw malformed();
  if (error == std::errc::result_out_of_range) {
    // Too small for a double is zero, as the float's own arithmetic would make it; too large is an error.
    const std::string_view magnitude = std::string_view(cleaned).substr(cleaned.starts_with('-') ? 1 : 0);
    const size_t exponent = magnitude.find_first_of("eE");
    const std::string_view whole = magnitude.substr(0, magnitude.find_first_of(".eE"));
    const bool tiny = (exponent != std::string_view::npos && magnitude.substr(exponent + 1).starts_with('-')) ||
                      std::ranges::all_of(whole, [](char c) { return c == '0'; });
    if (tiny) return 0.0f;
  }
  // A double holds far larger values than a float: 1e39 converts without error above and is caught
  // by the comparison.
  if (error == std::errc::result_out_of_range || std::abs(value) > FLT_MAX) {
    throw OverflowError(Engine::Format("\"{0}\" does not fit a 32-bit floating-point number.", text));
  }
  return static_cast<float>(value);
}

namespace StringDictParser {

Dictionary<int32_t, int32_t> ParseIntInt(const std::optional<std::string>& str) {
  return Parse<int32_t, int32_t>(str, ParseInt, ParseInt);
}

Dictionary<std::string, int32_t> ParseStringInt(const std::optional<std::string>& str) {
  // Text keys keep their white space while numbers drop it, so "gold : 5" gives the key "gold "
  // and the value 5.
  return Parse<std::string, int32_t>(str, AsText, ParseInt);
}

Dictionary<std::string, float> ParseStringFloat(const std::optional<std::string>& str) {
  return Parse<std::string, float>(str, AsText, ParseFloat);
}

Dictionary<std::string, std::string> ParseStringString(const std::optional<std::string>& str) {
  return Parse<std::string, std::string>(str, AsText, AsText);
}

} // namespace StringDictParser

namespace Vector3Parser {

namespace {

std::vector<std::string> ThreeParts(std::string_view str) {
  std::vector<std::string> parts = Engine::Text::Split(str, ':');
  if (parts.size() != 3) throw Engine::FormatError("string must have 3 elements delimited with :");
  return parts;
}

} // namespace

glm::ivec3 ParseVector3Int(std::string_view str) {
  const auto parts = ThreeParts(str);
  // ParseInt trims each part, and braces evaluate left to right, so the first bad part is the one
  // reported.
  return {ParseInt(parts[0]), ParseInt(parts[1]), ParseInt(parts[2])};
}

Engine::Vec3 ParseVector3Float(std::string_view str) {
  const auto parts = ThreeParts(str);
  return {ParseFloat(parts[0]), ParseFloat(parts[1]), ParseFloat(parts[2])};
}

} // namespace Vector3Parser

} // namespace Quillbrook::Core::Parameters::Parser
