#include "sdk/runtime/http/transport.h"

#include "engine/core/log.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/http_client_factory.h"
#include "sdk/runtime/http/transfer_queue.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <shared_mutex>
#include <thread>

namespace Orvel::Runtime {

namespace {

constexpr long defaultTimeoutMs = 100'000;

struct Transfer {
  HttpRequestMessage request;
  HttpClientSettings settings;
  Engine::TaskSource<std::shared_ptr<HttpClientResponseData>> source;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::vector<std::pair<std::string, std::string>> received;
  std::string body;
  size_t answerLimit = MaximumAnswerBytes;
  bool tooLarge = false;
  std::exception_ptr readFailure;          ///< what the body stream threw, which ends the send as it is
  std::istream::pos_type streamStart = -1; ///< where a body stream stood, for a redirect that sends it again
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (headerList) curl_slist_free_all(headerList);
    if (easy) curl_easy_cleanup(easy);
  }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  while (line.ends_with('\n') || line.ends_with('\r'))
    line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    transfer.received.clear(); // A redirect or an interim answer came before this one.
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    transfer.received.emplace_back(std::string(Engine::Text::Trim(line.substr(0, colon))),
                                   std::string(Engine::Text::Trim(line.substr(colon + 1))));
  }
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (transfer.body.size() + size * count > transfer.answerLimit) {
    transfer.tooLarge = true;
    return 0;
  }
  transfer.body.append(data, size * count);
  return size * count;
}

size_t OnRead(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  auto& stream = *transfer.request.BodyStream;
  try {
    stream.read(data,
                std::streamsize(std::min(size * count, transfer.request.BodyStreamBufferSize.value_or(size * count))));
  } catch (...) {
    transfer.readFailure = std::current_exception();
    return CURL_READFUNC_ABORT;
  }
  if (stream.bad()) return CURL_READFUNC_ABORT;
  return size_t(stream.gcount());
}

int OnSeek(void* user, curl_off_t offset, int origin) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (origin != SEEK_SET || transfer.streamStart == std::istream::pos_type(-1)) return CURL_SEEKFUNC_CANTSEEK;
  auto& stream = *transfer.request.BodyStream;
  stream.clear();
  stream.seekg(transfer.streamStart + std::streamoff(offset));
  return stream ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

WebExceptionStatus StatusOf(CURLcode code) {
  switch (code) {
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY: return WebExceptionStatus::NameResolutionFailure;
  case CURLE_COULDNT_CONNECT: return WebExceptionStatus::ConnectFailure;
  case CURLE_OPERATION_TIMEDOUT: return WebExceptionStatus::Timeout;
  case CURLE_SEND_ERROR: return WebExceptionStatus::SendFailure;
  case CURLE_GOT_NOTHING: return WebExceptionStatus::ConnectionClosed;
  case CURLE_RECV_ERROR:
  case CURLE_PARTIAL_FILE: return WebExceptionStatus::ReceiveFailure;
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR: return WebExceptionStatus::TrustFailure;
  case CURLE_SSL_CONNECT_ERROR: return WebExceptionStatus::SecureChannelFailure;
  case CURLE_TOO_MANY_REDIRECTS:
  case CURLE_UNSUPPORTED_PROTOCOL:
  case CURLE_WEIRD_SERVER_REPLY: return WebExceptionStatus::ProtocolError;
  default: return WebExceptionStatus::UnknownError;
  }
}

/// The one thread that runs every transfer, over one multi handle that keeps the connections.
class Transport {
public:
  static Transport& Instance() {
    static auto& transport = *new Transport;
    return transport;
  }

  void Start(std::shared_ptr<Transfer> transfer) {
    queue.Start(std::move(transfer));
    curl_multi_wakeup(multi);
  }

  void Cancel(const std::shared_ptr<Transfer>& transfer) {
    queue.Cancel(transfer);
    curl_multi_wakeup(multi);
  }

private:
  Transport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    std::thread([this] { Run(); }).detach();
  }

  void Run() {
    for (;;) {
      AddStarting();
      DropCancelled();
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  void AddStarting() {
    for (auto& transfer : queue.TakeStarting()) {
      if (Configure(*transfer) && curl_multi_add_handle(multi, transfer->easy) == CURLM_OK) {
        active.emplace(transfer->easy, std::move(transfer));
      } else {
        transfer->source.SetFailure(std::make_exception_ptr(
            WebException("The request could not be set up for sending.", WebExceptionStatus::UnknownError)));
      }
    }
  }

  void DropCancelled() {
    for (const auto& transfer : queue.TakeCancelled()) {
      if (active.erase(transfer->easy) != 0) curl_multi_remove_handle(multi, transfer->easy);
      transfer->source.SetCancelled();
    }
  }

  void Finish(CURL* easy, CURLcode result) {
    const auto found = active.find(easy);
    if (found == active.end()) return;
    const auto transfer = found->second;
    active.erase(found);
    curl_multi_remove_handle(multi, easy);
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      transfer->source.SetResult(
          std::make_shared<HttpClientResponseData>(int(status), transfer->received, std::move(transfer->body)));
    } else if (transfer->readFailure) {
      transfer->source.SetFailure(transfer->readFailure);
    } else if (transfer->tooLarge) {
      transfer->source.SetFailure(std::make_exception_ptr(
          Engine::IoError(Engine::Format("The answer is larger than {0} bytes.", transfer->answerLimit))));
    } else {
      const std::string detail = *transfer->errorText ? transfer->errorText : curl_easy_strerror(result);
      transfer->source.SetFailure(std::make_exception_ptr(
          WebException("The request to " + transfer->request.Url + " failed: " + detail, StatusOf(result))));
    }
  }

  static bool Configure(Transfer& transfer) {
    CURL* easy = transfer.easy = curl_easy_init();
    if (!easy) return false;
    const auto& request = transfer.request;
    const auto& settings = transfer.settings;
    curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    const bool secure = Engine::Text::ToLower(request.Url).starts_with("https:");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings.AllowAutoRedirect ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 50L);
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    long timeout = defaultTimeoutMs;
    if (const auto& limit = request.Timeout ? request.Timeout : settings.Timeout)
      timeout = *limit == ClientConfig::InfiniteTimeout ? 0 : long(limit->count());
    transfer.answerLimit = std::min(request.MaxAnswerBytes.value_or(MaximumAnswerBytes), MaximumAnswerBytes);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_PROXY, settings.Proxy.value_or("").c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (settings.ProxyCredentials) {
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, settings.ProxyCredentials->UserName.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, settings.ProxyCredentials->Password.c_str());
    }
    if (const auto trusted = OrvelConfigs::CertificateAuthorityFile()) {
      curl_easy_setopt(easy, CURLOPT_CAINFO, trusted->c_str());
    }
    if (request.Method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else if (request.Method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.Method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); // An answer to it has no body to wait for.
    } else {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
    }
    if (request.BodyStream) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      if (request.Method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, OnRead);
      curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
      transfer.streamStart = request.BodyStream->tellg();
      curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, OnSeek);
      curl_easy_setopt(easy, CURLOPT_SEEKDATA, &transfer);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.BodyStreamLength.value_or(-1)));
    } else if (request.Body || request.Method == "POST") {
      const auto& body = request.Body ? *request.Body : std::string();
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    // libcurl's own "Accept" and "Expect", and the form type that it gives a body of no stated type, would change
    // what we send.
    transfer.headerList = curl_slist_append(transfer.headerList, "Accept:");
    transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    const bool typed = std::ranges::any_of(request.Headers, [](const auto& header) {
      return Engine::Text::EqualsIgnoreCase(header.first, "Content-Type");
    });
    if (!typed) transfer.headerList = curl_slist_append(transfer.headerList, "Content-Type:");
    for (const auto& [name, value] : request.Headers) {
      const auto line = value.empty() ? name + ";" : name + ": " + value;
      transfer.headerList = curl_slist_append(transfer.headerList, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    return true;
  }

  CURLM* multi = nullptr;
  TransferQueue<Transfer> queue;
  std::map<CURL*, std::shared_ptr<Transfer>> active; // Only the transport thread touches it.
};

} // namespace

HttpClientSettings HttpClientSettings::Of(const ClientConfig& config) {
  return {.AllowAutoRedirect = config.AllowAutoRedirect,
          .Timeout = config.Timeout(),
          .MaxConnectionsPerServer = config.MaxConnectionsPerServer,
          .Proxy = config.GetWebProxy(),
          .ProxyCredentials = config.ProxyCredentials()};
}

Engine::Task<std::shared_ptr<HttpClientResponseData>> HttpClient::SendAsync(HttpRequestMessage request,
                                                                            std::stop_token stop) {
  Engine::ThrowIfCancelled(stop);
  auto transfer = std::make_shared<Transfer>();
  transfer->request = std::move(request);
  transfer->settings = settings;
  const auto task = transfer->source.GetTask();
  auto& transport = Transport::Instance();
  transport.Start(transfer);
  const std::stop_callback onStop(stop, [&transport, weak = std::weak_ptr(transfer)] {
    if (const auto held = weak.lock()) transport.Cancel(held);
  });
  transfer.reset();
  co_return co_await task.Anywhere();
}

namespace {

std::shared_ptr<HttpClient> MakeClient(const ClientConfig& config) {
  if (config.HttpClients) return config.HttpClients->CreateHttpClient(config);
  return std::make_shared<HttpClient>(HttpClientSettings::Of(config));
}

} // namespace

HttpClientCache::HttpClientCache(const ClientConfig& config, int size) {
  for (int i = 0; i < std::max(1, size); ++i)
    clients.push_back(MakeClient(config));
}

std::shared_ptr<HttpClient> HttpClientCache::GetNextClient() {
  if (clients.size() == 1) return clients.front();
  return clients[turn.fetch_add(1) % clients.size()];
}

namespace {

struct SharedCaches {
  std::shared_mutex mutex;
  std::map<std::string, std::shared_ptr<HttpClientCache>> byKey;
};

SharedCaches& Caches() {
  static auto& caches = *new SharedCaches;
  return caches;
}

} // namespace

std::shared_ptr<HttpClient> HttpRequestMessageFactory::ClientFor() {
  if (!ClientConfig::CacheHttpClients(*config)) return MakeClient(*config);
  std::shared_ptr<HttpClientCache> chosen;
  {
    const std::lock_guard lock(mutex);
    if (!cache) {
      if (!ClientConfig::UseGlobalHttpClientCache(*config)) {
        cache = std::make_shared<HttpClientCache>(*config, config->HttpClientCacheSize());
      } else {
        const auto key = ClientConfig::CreateConfigUniqueString(*config);
        auto& caches = Caches();
        {
          const std::shared_lock read(caches.mutex);
          if (const auto found = caches.byKey.find(key); found != caches.byKey.end()) cache = found->second;
        }
        if (!cache) {
          const std::unique_lock write(caches.mutex);
          auto& slot = caches.byKey[key];
          if (!slot) slot = std::make_shared<HttpClientCache>(*config, config->HttpClientCacheSize());
          cache = slot;
        }
      }
    }
    chosen = cache;
  }
  return chosen->GetNextClient();
}

} // namespace Orvel::Runtime
