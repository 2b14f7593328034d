#include "sdk/runtime/util/http_utils.h"

#include "sdk/runtime/http/transport.h"

#include <mutex>
#include <thread>

namespace Orvel::Util::OrvelSDKUtils {

namespace {

struct Pause {
  std::mutex mutex;
  std::function<void(std::chrono::milliseconds)> sleep;
};

Pause& SharedPause() {
  static auto& pause = *new Pause;
  return pause;
}

} // namespace

std::string ExecuteHttpRequest(const std::string& uri, const std::string& requestType, const std::string& content,
                               std::chrono::milliseconds timeout, const std::optional<std::string>& proxy,
                               const Headers& headers) {
  Runtime::HttpClientSettings settings;
  if (timeout > std::chrono::milliseconds::zero()) settings.Timeout = timeout;
  settings.Proxy = proxy;
  Runtime::HttpClient client(settings);
  Runtime::HttpRequestMessage message;
  message.Method = requestType;
  message.Url = uri;
  message.Headers = headers;
  if (!content.empty()) {
    message.Body = content;
    message.Headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  }
  std::shared_ptr<Runtime::HttpClientResponseData> response;
  try {
    response = client.SendAsync(std::move(message), {}).Get();
  } catch (const std::exception& error) {
    throw HttpRequestError(error.what(), std::current_exception(), 0);
  }
  const int status = response->StatusCode();
  if (status < 200 || status > 299) {
    const auto message = "Response status code does not indicate success: " + std::to_string(status) + ".";
    throw HttpRequestError(message, std::make_exception_ptr(Engine::IoError(message)), status);
  }
  return response->ResponseBody().OpenResponse();
}

std::string DownloadStringContent(const std::string& uri, std::chrono::milliseconds timeout,
                                  const std::optional<std::string>& proxy) {
  return ExecuteHttpRequest(uri, "GET", "", timeout, proxy, {});
}

void Sleep(std::chrono::milliseconds duration) {
  auto& pause = SharedPause();
  std::unique_lock lock(pause.mutex);
  const auto sleep = pause.sleep;
  lock.unlock();
  if (sleep) {
    sleep(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

void SetSleep(std::function<void(std::chrono::milliseconds)> sleep) {
  auto& pause = SharedPause();
  const std::lock_guard lock(pause.mutex);
  pause.sleep = std::move(sleep);
}

} // namespace Orvel::Util::OrvelSDKUtils
