#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Runtime {

class IWebResponseData;

/// What the JSON and the XML readers of an answer share: the body as far as it is kept for logs and errors, the
/// response it came with, its CRC check, and the tests of the current path that generated readers are written with.
class UnmarshallerContext {
public:
  UnmarshallerContext(const UnmarshallerContext&) = delete;
  UnmarshallerContext& operator=(const UnmarshallerContext&) = delete;
  virtual ~UnmarshallerContext();

  /// Advances to the next node; false at the end of the input.
  virtual bool Read() = 0;
  /// The text of the current node; null where there is none.
  virtual std::optional<std::string> ReadText() const = 0;
  virtual int CurrentDepth() const = 0;
  virtual const std::string& CurrentPath() const = 0;
  virtual bool IsStartElement() const = 0;
  virtual bool IsEndElement() const = 0;
  virtual bool IsStartOfDocument() const = 0;

  /// Reads, and then whether the depth is still at least `targetDepth`.
  bool ReadAtDepth(int targetDepth) { return Read() && CurrentDepth() >= targetDepth; }

  /// "." always matches; otherwise whether the current path ends with `expression`.
  bool TestExpression(std::string_view expression) const;
  /// Whether `expression` names a member directly inside the element that began at `startingDepth`; an expression
  /// that begins with "@" (an attribute) stays at that depth.
  bool TestExpression(std::string_view expression, int startingDepth) const;

  const std::shared_ptr<IWebResponseData>& WebResponseData() const { return response; }
  bool IsException() const { return isException; }
  /// The body as far as it is kept: whole for an error body; otherwise, when it is maintained, up to the logging
  /// limit; else nothing. For quoting in errors and logs.
  const std::string& ResponseBody() const { return kept; }
  /// The raw body, for a second context over the same answer.
  const std::string& RawBody() const { return raw; }

  /// Throws `Engine::IoError` when the answer announced a CRC-32 that the body does not have.
  void ValidateCRC32IfAvailable() const;

protected:
  UnmarshallerContext(std::string body, bool maintainResponseBody, std::shared_ptr<IWebResponseData> response,
                      bool isException);

private:
  std::string raw;
  std::string kept;
  std::shared_ptr<IWebResponseData> response;
  bool isException;
  std::optional<uint32_t> announcedCrc;
};

} // namespace Orvel::Runtime
