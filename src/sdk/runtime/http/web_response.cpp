#include "sdk/runtime/http/web_response.h"

#include "engine/core/errors.h"

namespace Orvel::Runtime {

const std::string& HttpResponseBody::OpenResponse() const {
  const std::lock_guard lock(mutex);
  if (disposed) throw Engine::Disposed("Cannot access a disposed object. Object name: 'HttpWebResponseBody'.");
  return transformed ? *transformed : raw;
}

void HttpResponseBody::TransformContent(const std::function<std::string(const std::string&)>& transform) {
  std::string result = transform(OpenResponse());
  const std::lock_guard lock(mutex);
  transformed = std::move(result);
}

void HttpResponseBody::Dispose() {
  const std::lock_guard lock(mutex);
  disposed = true;
}

HttpClientResponseData::HttpClientResponseData(int status,
                                               const std::vector<std::pair<std::string, std::string>>& received,
                                               std::string bytes)
    : status(status), allHeaders(received), body(std::move(bytes)) {
  for (const auto& [name, value] : received) {
    if (headers.emplace(name, value).second) names.push_back(name);
  }
  if (const auto length = headers.find("Content-Length"); length != headers.end()) {
    contentLength = Engine::Text::ParseNumber<int64_t>(length->second).value_or(0);
  }
  if (const auto type = headers.find("Content-Type"); type != headers.end()) {
    const auto media = Engine::Text::Trim(std::string_view(type->second).substr(0, type->second.find(';')));
    if (!media.empty()) contentType = std::string(media);
  }
}

std::string HttpClientResponseData::GetHeaderValue(std::string_view name) const {
  const auto found = headers.find(name);
  return found != headers.end() ? found->second : std::string();
}

bool HttpClientResponseData::IsHeaderPresent(std::string_view name) const {
  return headers.contains(name);
}

} // namespace Orvel::Runtime
