#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Runtime {

class IWebResponseData;

/// The kinds of token that the JSON reader reports.
enum class JsonToken {
  None = 0,
  ObjectStart = 1,
  PropertyName = 2,
  ObjectEnd = 3,
  ArrayStart = 4,
  ArrayEnd = 5,
  Int = 6,
  UInt = 7,
  Long = 8,
  ULong = 9,
  Double = 10,
  String = 11,
  Boolean = 12,
  Null = 13,
};

/// Reads one JSON answer token by token, keeping the path of the current position ("/results//seed") and its depth,
/// so that a generated unmarshaller can pick the members it knows and pass over the rest, however they nest.
///
/// A malformed or too deeply nested body reads normally up to the fault, where `Read` throws `Engine::FormatError`.
class JsonUnmarshallerContext {
public:
  /// `body` is the whole (decoded) answer. For an error body every byte is kept for `ResponseBody`; otherwise, when
  /// `maintainResponseBody`, the first bytes up to the logging limit.
  JsonUnmarshallerContext(std::string body, bool maintainResponseBody, std::shared_ptr<IWebResponseData> response,
                          bool isException);
  JsonUnmarshallerContext(const JsonUnmarshallerContext&) = delete;
  ~JsonUnmarshallerContext();

  /// Advances to the next token; false at the end of the input.
  bool Read();
  /// Reads, and then whether the depth is still at least `targetDepth`.
  bool ReadAtDepth(int targetDepth) { return Read() && CurrentDepth() >= targetDepth; }
  /// Whether the next token is of that kind, without consuming it.
  bool Peek(JsonToken token);
  /// The next non-blank character of the raw body, or -1 at its end.
  int Peek() const;

  /// The text of the current value or property name; null for JSON null. Throws `OrvelClientException` for a token
  /// that is no value.
  std::optional<std::string> ReadText() const;

  JsonToken CurrentTokenType() const;
  /// False before the first token and after the last.
  bool HasCurrentToken() const { return current.has_value(); }
  int CurrentDepth() const { return depth; }
  const std::string& CurrentPath() const { return path; }

  bool IsStartElement() const { return current == JsonToken::ObjectStart; }
  bool IsEndElement() const { return current == JsonToken::ObjectEnd; }
  bool IsStartOfDocument() const { return !current && position == 0 && !tokens.empty(); }

  /// "." always matches; otherwise whether the current path ends with `expression`.
  bool TestExpression(std::string_view expression) const;
  /// Whether `expression` names a member directly inside the object that began at `startingDepth`.
  bool TestExpression(std::string_view expression, int startingDepth) const;

  const std::shared_ptr<IWebResponseData>& WebResponseData() const { return response; }
  bool IsException() const { return isException; }
  /// The body as far as it is kept (see the constructor); for quoting in errors and logs.
  const std::string& ResponseBody() const { return kept; }
  /// The raw body, for a second context over the same error.
  const std::string& RawBody() const { return raw; }

  /// Throws `Engine::IoError` when the answer announced a CRC-32 that the body does not have.
  void ValidateCRC32IfAvailable() const;

private:
  struct Token {
    JsonToken kind;
    std::string text;
  };

  void Tokenize();
  void UpdatePath();

  std::string raw;
  std::string kept;
  std::shared_ptr<IWebResponseData> response;
  bool isException;
  std::optional<uint32_t> announcedCrc;

  std::vector<Token> tokens;
  std::exception_ptr fault;
  size_t position = 0;
  std::optional<JsonToken> current;
  bool wasPeeked = false;

  struct Segment {
    bool delimiter;
    std::string value;
  };
  std::vector<Segment> stack;
  std::string path;
  int depth = 0;
};

} // namespace Orvel::Runtime
