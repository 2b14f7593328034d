#pragma once

#include "engine/core/errors.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Small blocking HTTP operations and pauses of the credential and region providers, which run off the request
/// pipeline. Safe on any thread; never on the main thread of a game, which nothing here is called from.
namespace Orvel::Util::OrvelSDKUtils {

/// An HTTP exchange that ended with a status outside 2xx, or failed below HTTP (status 0).
class HttpRequestError : public Engine::Error {
public:
  HttpRequestError(const std::string& message, std::exception_ptr inner, int statusCode)
      : Engine::Error(message, std::move(inner)), statusCode(statusCode) {}

  int StatusCode() const { return statusCode; }

private:
  int statusCode;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

/// One request; a body is sent only when `content` is not empty. A zero timeout keeps the default one. Returns the
/// body text of a 2xx answer, else throws `HttpRequestError` with the status.
std::string ExecuteHttpRequest(const std::string& uri, const std::string& requestType, const std::string& content,
                               std::chrono::milliseconds timeout, const std::optional<std::string>& proxy,
                               const Headers& headers);

/// One GET, read as text.
std::string DownloadStringContent(const std::string& uri, std::chrono::milliseconds timeout = {},
                                  const std::optional<std::string>& proxy = std::nullopt);

/// Blocks the calling thread. Tests replace the pause to record it instead.
void Sleep(std::chrono::milliseconds duration);
void SetSleep(std::function<void(std::chrono::milliseconds)> sleep);

} // namespace Orvel::Util::OrvelSDKUtils
