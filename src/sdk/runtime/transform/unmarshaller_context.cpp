#include "sdk/runtime/transform/unmarshaller_context.h"

#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/http/web_response.h"

#include <zlib.h>

#include <algorithm>

namespace Orvel::Runtime {

UnmarshallerContext::UnmarshallerContext(std::string body, bool maintainResponseBody,
                                         std::shared_ptr<IWebResponseData> response, bool isException)
    : raw(std::move(body)), response(std::move(response)), isException(isException) {
  if (isException) {
    kept = raw;
  } else if (maintainResponseBody) {
    kept = raw.substr(0, size_t(std::max(0, OrvelConfigs::LoggingSettings().LogResponsesSizeLimit)));
  }
  // A body that was decoded on the way is not the one the CRC was taken of.
  if (this->response && this->response->GetHeaderValue("Content-Encoding").empty()) {
    const auto declared = Engine::Text::ParseNumber<int64_t>(this->response->GetHeaderValue("Content-Length"));
    if (declared && *declared == this->response->ContentLength()) {
      announcedCrc = Engine::Text::ParseNumber<uint32_t>(this->response->GetHeaderValue("x-orvel-crc32"));
    }
  }
}

UnmarshallerContext::~UnmarshallerContext() = default;

bool UnmarshallerContext::TestExpression(std::string_view expression) const {
  return expression == "." || std::string_view(CurrentPath()).ends_with(expression);
}

bool UnmarshallerContext::TestExpression(std::string_view expression, int startingDepth) const {
  if (expression == ".") return true;
  int target = startingDepth;
  if (!expression.starts_with('@')) target += int(std::ranges::count(expression, '/'));
  const std::string& path = CurrentPath();
  return target == CurrentDepth() && path.size() > expression.size() &&
         path[path.size() - expression.size() - 1] == '/' && std::string_view(path).ends_with(expression);
}

void UnmarshallerContext::ValidateCRC32IfAvailable() const {
  if (!announcedCrc) return;
  const auto computed = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(raw.data()), uInt(raw.size())));
  if (computed != *announcedCrc) {
    throw Engine::IoError(
        "CRC value returned with response does not match the computed CRC value for the returned response body.");
  }
}

} // namespace Orvel::Runtime
