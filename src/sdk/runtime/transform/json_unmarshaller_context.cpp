#include "sdk/runtime/transform/json_unmarshaller_context.h"

#include "engine/core/enum_names.h"
#include "engine/core/format.h"
#include "sdk/runtime/errors/exceptions.h"

#include <nlohmann/json.hpp>

namespace Orvel::Runtime {

namespace {

/// Deeper than any answer of ours, and shallow enough to keep every reader of the tokens safe.
constexpr int maximumNesting = 256;

class TokenCollector : public nlohmann::json_sax<nlohmann::json> {
public:
  struct Item {
    JsonToken kind;
    std::string text;
  };

  std::vector<Item> items;
  std::string fault;

  bool null() override { return Add(JsonToken::Null, {}); }
  bool boolean(bool value) override { return Add(JsonToken::Boolean, value ? "True" : "False"); }
  bool number_integer(number_integer_t value) override {
    const bool small = value >= INT32_MIN && value <= INT32_MAX;
    return Add(small ? JsonToken::Int : JsonToken::Long, std::to_string(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    const auto kind = value <= uint64_t(INT32_MAX)    ? JsonToken::Int
                      : value <= uint64_t(UINT32_MAX) ? JsonToken::UInt
                      : value <= uint64_t(INT64_MAX)  ? JsonToken::Long
                                                      : JsonToken::ULong;
    return Add(kind, std::to_string(value));
  }
  bool number_float(number_float_t value, const string_t&) override {
    return Add(JsonToken::Double, fmt::format("{}", value));
  }
  bool string(string_t& value) override { return Add(JsonToken::String, value); }
  bool binary(binary_t&) override { return Add(JsonToken::Null, {}); }
  bool start_object(std::size_t) override { return Open(JsonToken::ObjectStart); }
  bool key(string_t& value) override { return Add(JsonToken::PropertyName, value); }
  bool end_object() override { return Close(JsonToken::ObjectEnd); }
  bool start_array(std::size_t) override { return Open(JsonToken::ArrayStart); }
  bool end_array() override { return Close(JsonToken::ArrayEnd); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) override {
    fault = Engine::Format("The answer is not well-formed JSON at byte {0}.", position);
    return false;
  }

private:
  bool Add(JsonToken kind, std::string text) {
    items.push_back({kind, std::move(text)});
    return true;
  }
  bool Open(JsonToken kind) {
    if (++nesting > maximumNesting) {
      fault = Engine::Format("The answer nests deeper than {0} levels.", maximumNesting);
      return false;
    }
    return Add(kind, {});
  }
  bool Close(JsonToken kind) {
    --nesting;
    return Add(kind, {});
  }

  int nesting = 0;
};

} // namespace

JsonUnmarshallerContext::JsonUnmarshallerContext(std::string body, bool maintainResponseBody,
                                                 std::shared_ptr<IWebResponseData> response, bool isException)
    : UnmarshallerContext(std::move(body), maintainResponseBody, std::move(response), isException) {
  Tokenize();
}

JsonUnmarshallerContext::~JsonUnmarshallerContext() = default;

void JsonUnmarshallerContext::Tokenize() {
  TokenCollector collector;
  nlohmann::json::sax_parse(RawBody(), &collector, nlohmann::json::input_format_t::json, false);
  for (auto& item : collector.items)
    tokens.push_back({item.kind, std::move(item.text)});
  if (!collector.fault.empty()) fault = std::make_exception_ptr(Engine::FormatError(collector.fault));
}

bool JsonUnmarshallerContext::Read() {
  if (wasPeeked) {
    wasPeeked = false;
    return current.has_value();
  }
  if (position >= tokens.size()) {
    current.reset();
    if (fault && !RawBody().empty()) std::rethrow_exception(fault);
    return false;
  }
  current = tokens[position].kind;
  UpdatePath();
  ++position;
  return true;
}

bool JsonUnmarshallerContext::Peek(JsonToken token) {
  if (wasPeeked) return current == token;
  if (!Read()) return false;
  wasPeeked = true;
  return current == token;
}

int JsonUnmarshallerContext::Peek() const {
  for (const char c : RawBody()) {
    if (!std::isspace(static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
  }
  return -1;
}

void JsonUnmarshallerContext::UpdatePath() {
  const auto push = [&](bool delimiter, std::string value) {
    path += value;
    stack.push_back({delimiter, std::move(value)});
    if (delimiter) ++depth;
  };
  const auto pop = [&] {
    path.resize(path.size() - stack.back().value.size());
    if (stack.back().delimiter) --depth;
    stack.pop_back();
  };
  switch (*current) {
  case JsonToken::ObjectStart:
  case JsonToken::ArrayStart: push(true, "/"); break;
  case JsonToken::ObjectEnd:
  case JsonToken::ArrayEnd:
    if (!stack.empty() && stack.back().delimiter) {
      pop();
      if (!stack.empty() && !stack.back().delimiter) pop();
    }
    break;
  case JsonToken::PropertyName: push(false, tokens[position].text); break;
  case JsonToken::None: break;
  default:
    if (!stack.empty() && !stack.back().delimiter) pop();
    break;
  }
}

std::optional<std::string> JsonUnmarshallerContext::ReadText() const {
  switch (current.value_or(JsonToken::None)) {
  case JsonToken::Null: return std::nullopt;
  case JsonToken::String:
  case JsonToken::PropertyName:
  case JsonToken::Int:
  case JsonToken::UInt:
  case JsonToken::Long:
  case JsonToken::ULong:
  case JsonToken::Double:
  case JsonToken::Boolean: return tokens[position - 1].text;
  default:
    throw OrvelClientException("We expected a VALUE token but got: " +
                               (current ? std::string(Engine::EnumName(*current)) : std::string()));
  }
}

JsonToken JsonUnmarshallerContext::CurrentTokenType() const {
  if (!current) throw Engine::InvalidOperation("The reader has no current token.");
  return *current;
}

} // namespace Orvel::Runtime
