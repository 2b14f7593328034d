/*
 * Trims, compares, replaces and splits text byte by byte, and converts between UTF-8 and code
 * points. Working on bytes is sound for UTF-8, because ASCII bytes never occur inside a longer
 * sequence. `Decode` takes code points off the front one at a time until the text is used up.
 */
#include "engine/core/text.h"

#include <algorithm>
#include <bit>

namespace Engine::Text {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Takes one code point off the front of a text that is not empty.
char32_t TakeCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  // The leading one bits tell the length: none for ASCII, two to four for a longer sequence. A
  // single one marks a continuation byte, which cannot lead.
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return replacementCharacter;

  char32_t point = lead & (0x7F >> length);
  for (int taken = 1; taken < length; ++taken) {
    // The byte that breaks the sequence stays in the text, since it may begin the next code point.
    if (text.empty() || (text.front() & 0xC0) != 0x80) return replacementCharacter;
    point = point << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }

  // Refuses a point spelled with more bytes than it needs: 0xC0 0x80 decodes to 0, below the 0x80
  // that two bytes start at.
  constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return point < smallestOfLength[length] || point > 0x10FFFF || surrogate ? replacementCharacter : point;
}

} // namespace

std::string_view Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return text.substr(0, 0);
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Lower);
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Upper);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, Lower, Lower);
}

bool LessIgnoreCase::operator()(std::string_view a, std::string_view b) const {
  return std::ranges::lexicographical_compare(a, b, {}, Lower, Lower);
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // An empty `from` would be found at the front for ever. Text already put in is not searched
  // again, so `to` may contain `from`.
  for (size_t found; !from.empty() && (found = text.find(from)) != std::string_view::npos;) {
    result.append(text.substr(0, found)).append(to);
    text.remove_prefix(found + from.size());
  }
  return result.append(text);
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (size_t found; (found = text.find(separator)) != std::string_view::npos;) {
    pieces.emplace_back(text.substr(0, found));
    text.remove_prefix(found + 1);
  }
  // What follows the last separator is a piece too, so an empty text gives one empty piece.
  pieces.emplace_back(text);
  return pieces;
}

std::u32string Decode(std::string_view text) {
  std::u32string codePoints;
  while (!text.empty())
    codePoints.push_back(TakeCodePoint(text));
  return codePoints;
}

std::string Encode(std::u32string_view codePoints) {
  constexpr unsigned leadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  std::string text;
  for (const char32_t point : codePoints) {
    // Counts the continuation bytes. U+20AC needs two: the lead is 0xE0 | 0x2, then come 0x82 and
    // 0xAC.
    int following = (point >= 0x80) + (point >= 0x800) + (point >= 0x10000);
    text.push_back(static_cast<char>(leadMarks[following] | point >> 6 * following));
    while (following-- > 0)
      text.push_back(static_cast<char>(0x80 | (point >> 6 * following & 0x3F)));
  }
  return text;
}

} // namespace Engine::Text
