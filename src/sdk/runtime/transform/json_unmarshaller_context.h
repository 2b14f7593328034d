#pragma once

#include "sdk/runtime/transform/unmarshaller_context.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Runtime {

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
class JsonUnmarshallerContext final : public UnmarshallerContext {
public:
  /// `body` is the whole (decoded) answer. For an error body every byte is kept for `ResponseBody`; otherwise, when
  /// `maintainResponseBody`, the first bytes up to the logging limit.
  JsonUnmarshallerContext(std::string body, bool maintainResponseBody, std::shared_ptr<IWebResponseData> response,
                          bool isException);
  ~JsonUnmarshallerContext() override;

  /// Advances to the next token; false at the end of the input.
  bool Read() override;
  /// Whether the next token is of that kind, without consuming it.
  bool Peek(JsonToken token);
  /// The next non-blank character of the raw body, or -1 at its end.
  int Peek() const;

  /// The text of the current value or property name; null for JSON null. Throws `OrvelClientException` for a token
  /// that is no value.
  std::optional<std::string> ReadText() const override;

  JsonToken CurrentTokenType() const;
  /// False before the first token and after the last.
  bool HasCurrentToken() const { return current.has_value(); }
  int CurrentDepth() const override { return depth; }
  const std::string& CurrentPath() const override { return path; }

  bool IsStartElement() const override { return current == JsonToken::ObjectStart; }
  bool IsEndElement() const override { return current == JsonToken::ObjectEnd; }
  bool IsStartOfDocument() const override { return !current && position == 0 && !tokens.empty(); }

private:
  struct Token {
    JsonToken kind;
    std::string text;
  };

  void Tokenize();
  void UpdatePath();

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
