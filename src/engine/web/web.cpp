#include "engine/web/web.h"

#include "engine/async/pool.h"
#include "engine/core/format.h"
#include "engine/core/text.h"

#include <curl/curl.h>

#include <mutex>

namespace Engine::Web {

namespace {

std::mutex caMutex;
std::filesystem::path caFile;

struct Transfer {
  std::string body;
  std::map<std::string, std::string> headers;
  std::stop_token stop;
  /// A transfer holds a worker of the pool, so it ends when the pool shuts down too.
  std::stop_token poolStopping = Pool::Stopping();
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->body.append(data, size * count);
  return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  const std::string_view line(data, size * count);
  if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    static_cast<Transfer*>(user)->headers[Text::ToLower(Text::Trim(line.substr(0, colon)))] =
        std::string(Text::Trim(line.substr(colon + 1)));
  }
  return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  return transfer.stop.stop_requested() || transfer.poolStopping.stop_requested() ? 1 : 0;
}

struct Upload {
  std::string body;
  std::map<std::string, std::string> headers;
};

Response Fetch(const std::string& url, std::chrono::milliseconds timeout, std::stop_token stop,
               const Upload* upload = nullptr) {
  static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  Response response;
  if (!initialized) {
    response.error = "The network library could not start.";
    return response;
  }
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  Transfer transfer{.stop = std::move(stop)};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  if (upload) {
    for (const auto& [name, value] : upload->headers)
      headers.reset(curl_slist_append(headers.release(), (name + ": " + value).c_str()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, upload->body.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload->body.size()));
  }
  {
    const std::lock_guard lock(caMutex);
    if (!caFile.empty()) curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.c_str());
  }
  const CURLcode code = curl_easy_perform(curl.get());
  if (code == CURLE_ABORTED_BY_CALLBACK) throw Cancelled("The transfer of " + url + " was cancelled.");
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
  const char* finalUrl = nullptr;
  curl_easy_getinfo(curl.get(), CURLINFO_EFFECTIVE_URL, &finalUrl);
  response.finalUrl = finalUrl ? finalUrl : url;
  response.body = std::move(transfer.body);
  response.headers = std::move(transfer.headers);
  if (code != CURLE_OK) {
    response.error = Format("{0} could not be fetched: {1}.", url, std::string(curl_easy_strerror(code)));
  } else if (response.status >= 400) {
    response.error = Format("{0} answered with status {1}.", url, response.status);
  }
  return response;
}

} // namespace

Task<Response> Get(std::string url, std::chrono::milliseconds timeout, std::stop_token stop) {
  return Pool::Run([url = std::move(url), timeout, stop] { return Fetch(url, timeout, stop); }, stop);
}

Task<Response> Post(std::string url, std::string body, std::map<std::string, std::string> headers,
                    std::chrono::milliseconds timeout, std::stop_token stop) {
  return Pool::Run([url = std::move(url), upload = Upload{std::move(body), std::move(headers)}, timeout,
                    stop] { return Fetch(url, timeout, stop, &upload); },
                   stop);
}

void SetCaFile(std::filesystem::path file) {
  const std::lock_guard lock(caMutex);
  caFile = std::move(file);
}

} // namespace Engine::Web
