#pragma once

#include "engine/core/text.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Runtime {

/// The body of one HTTP answer. A transform, such as Brotli decoding, replaces what later readers see.
class HttpResponseBody {
public:
  explicit HttpResponseBody(std::string bytes) : raw(std::move(bytes)) {}

  /// The body as it now reads: transformed once a transform ran. Throws `Engine::Disposed` after `Dispose`.
  const std::string& OpenResponse() const;

  void TransformContent(const std::function<std::string(const std::string&)>& transform);

  void Dispose();

private:
  mutable std::mutex mutex;
  std::string raw;
  std::optional<std::string> transformed;
  bool disposed = false;
};

/// An HTTP answer as the handlers see it: status, headers whose names ignore case, and the body.
class IWebResponseData {
public:
  virtual ~IWebResponseData() = default;

  virtual int StatusCode() const = 0;
  virtual bool IsSuccessStatusCode() const = 0;
  /// The media type without parameters, or nothing.
  virtual const std::optional<std::string>& ContentType() const = 0;
  /// The transferred length as declared, 0 when absent.
  virtual int64_t ContentLength() const = 0;
  /// The first value of a header, or "" when it is absent.
  virtual std::string GetHeaderValue(std::string_view name) const = 0;
  virtual bool IsHeaderPresent(std::string_view name) const = 0;
  virtual std::vector<std::string> GetHeaderNames() const = 0;
  virtual HttpResponseBody& ResponseBody() = 0;
};

/// The answer of the transport.
class HttpClientResponseData : public IWebResponseData {
public:
  /// `headers` in the order received, as (name, value); a repeated name keeps its first value.
  HttpClientResponseData(int status, const std::vector<std::pair<std::string, std::string>>& headers, std::string body);

  int StatusCode() const override { return status; }
  bool IsSuccessStatusCode() const override { return status >= 200 && status <= 299; }
  const std::optional<std::string>& ContentType() const override { return contentType; }
  int64_t ContentLength() const override { return contentLength; }
  std::string GetHeaderValue(std::string_view name) const override;
  bool IsHeaderPresent(std::string_view name) const override;
  std::vector<std::string> GetHeaderNames() const override { return names; }
  HttpResponseBody& ResponseBody() override { return body; }
  /// Every header line, repeated names included, as (name, value) in the order received.
  const std::vector<std::pair<std::string, std::string>>& AllHeaders() const { return allHeaders; }

private:
  int status;
  std::vector<std::pair<std::string, std::string>> allHeaders;
  std::optional<std::string> contentType;
  int64_t contentLength = 0;
  std::map<std::string, std::string, Engine::Text::LessIgnoreCase> headers;
  std::vector<std::string> names;
  HttpResponseBody body;
};

} // namespace Orvel::Runtime
