#include "sdk/runtime/http/orvel_http_client.h"

#include "engine/core/format.h"
#include "sdk/runtime/client/request.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/http_handler.h"

#include <algorithm>
#include <sstream>

namespace Orvel::Runtime {

OrvelStreamContent::OrvelStreamContent(std::shared_ptr<std::istream> content) : stream(std::move(content)) {
  if (!stream) throw Engine::ArgumentError("Value cannot be null. (Parameter 'content')");
}

OrvelStreamContent::OrvelStreamContent(std::shared_ptr<std::istream> content, int bufferSize)
    : OrvelStreamContent(std::move(content)) {
  if (bufferSize <= 0) {
    throw Engine::ArgumentError(
        Engine::Format("The buffer size must be 1 or more, not {0}. (Parameter 'bufferSize')", bufferSize));
  }
  this->bufferSize = size_t(bufferSize);
}

void OrvelStreamContent::AddHttpContentHeader(const std::string& name, const std::string& value) {
  headers.emplace_back(name, value);
}

void OrvelStreamContent::RemoveHttpContentHeader(const std::string& name) {
  std::erase_if(headers, [&](const auto& header) { return Engine::Text::EqualsIgnoreCase(header.first, name); });
}

const std::shared_ptr<std::istream>& OrvelStreamContent::Stream() const {
  if (!stream) throw Engine::Disposed("Cannot access a disposed object. Object name: 'OrvelStreamContent'.");
  return stream;
}

void OrvelStreamContent::Dispose() {
  stream.reset();
}

namespace {

/// The length from where the stream stands to its end, which is where it is left; none when it cannot be measured.
std::optional<int64_t> RemainingLength(std::istream& stream) {
  const auto start = stream.tellg();
  if (start == std::istream::pos_type(-1)) return std::nullopt;
  stream.seekg(0, std::ios::end);
  const auto end = stream.tellg();
  stream.seekg(start);
  if (end == std::istream::pos_type(-1) || !stream) {
    stream.clear();
    stream.seekg(start);
    return std::nullopt;
  }
  return int64_t(end - start);
}

std::string Resolve(const std::string& uri, const std::optional<std::string>& base) {
  if (uri.find("://") != std::string::npos) return uri;
  if (!base) {
    throw Engine::InvalidOperation("The address \"" + uri + "\" is relative and the client has no base address.");
  }
  const auto root = Uri::Parse(*base);
  const auto origin = root.Scheme + "://" + root.Authority();
  if (uri.starts_with('/')) return origin + uri;
  if (uri.empty() || uri.starts_with('?')) return origin + root.AbsolutePath + uri;
  return origin + root.AbsolutePath.substr(0, root.AbsolutePath.rfind('/') + 1) + uri;
}

Engine::Task<std::shared_ptr<HttpClientResponseData>> Send(std::shared_ptr<HttpClient> handler,
                                                           HttpRequestMessage message, std::stop_token stop) {
  co_return co_await handler->SendAsync(std::move(message), stop).Anywhere();
}

Engine::Task<std::unique_ptr<std::istream>> ReadStream(Engine::Task<std::shared_ptr<HttpClientResponseData>> sent,
                                                       std::string url) {
  const auto response = co_await sent.Anywhere();
  if (!response->IsSuccessStatusCode()) {
    throw HttpErrorResponseException(response,
                                     Engine::Format("The request to {0} ended with the status {1} ({2}).", url,
                                                    response->StatusCode(), HttpStatusName(response->StatusCode())));
  }
  co_return std::make_unique<std::istringstream>(response->ResponseBody().OpenResponse());
}

Engine::Task<std::vector<OrvelHttpClient::ResponseHeader>>
GroupHeaders(Engine::Task<std::shared_ptr<HttpClientResponseData>> sent) {
  const auto response = co_await sent.Anywhere();
  std::vector<OrvelHttpClient::ResponseHeader> grouped;
  for (const auto& [name, value] : response->AllHeaders()) {
    const auto same = std::ranges::find_if(grouped, [&](const OrvelHttpClient::ResponseHeader& one) {
      return Engine::Text::EqualsIgnoreCase(one.Name, name);
    });
    if (same != grouped.end()) {
      same->Values.push_back(value);
    } else {
      grouped.push_back({name, {value}, response->StatusCode()});
    }
  }
  co_return grouped;
}

} // namespace

OrvelHttpClient::OrvelHttpClient() : OrvelHttpClient(std::nullopt, false) {}

OrvelHttpClient::OrvelHttpClient(std::optional<std::string> proxy, bool useProxy)
    : handler(std::make_shared<HttpClient>(HttpClientSettings{.Proxy = useProxy ? std::move(proxy) : std::nullopt})) {}

OrvelHttpClient::OrvelHttpClient(std::shared_ptr<HttpClient> handler, bool disposeHandler)
    : handler(std::move(handler)), disposeHandler(disposeHandler) {
  if (!this->handler) throw Engine::ArgumentError("Value cannot be null. (Parameter 'handler')");
}

OrvelHttpClient::~OrvelHttpClient() {
  Dispose();
}

std::optional<std::string> OrvelHttpClient::BaseAddress() const {
  const std::lock_guard lock(mutex);
  return baseAddress;
}

void OrvelHttpClient::SetBaseAddress(std::optional<std::string> address) {
  if (address) Uri::Parse(*address);
  const std::lock_guard lock(mutex);
  baseAddress = std::move(address);
}

std::chrono::milliseconds OrvelHttpClient::Timeout() const {
  const std::lock_guard lock(mutex);
  return timeout;
}

void OrvelHttpClient::SetTimeout(std::chrono::milliseconds value) {
  if (value != ClientConfig::InfiniteTimeout &&
      (value <= std::chrono::milliseconds(0) || value > ClientConfig::MaxTimeout)) {
    throw Engine::ArgumentError(
        Engine::Format("The time-out must be infinite or 1 to {0} ms, not {1} ms. (Parameter 'value')",
                       ClientConfig::MaxTimeout.count(), value.count()));
  }
  const std::lock_guard lock(mutex);
  timeout = value;
}

size_t OrvelHttpClient::MaxResponseContentBufferSize() const {
  const std::lock_guard lock(mutex);
  return maxResponseContentBufferSize;
}

void OrvelHttpClient::SetMaxResponseContentBufferSize(size_t bytes) {
  if (bytes == 0 || bytes > MaximumAnswerBytes) {
    throw Engine::ArgumentError(Engine::Format("The buffer size must be 1 to {0} bytes, not {1}. (Parameter 'value')",
                                               MaximumAnswerBytes, bytes));
  }
  const std::lock_guard lock(mutex);
  maxResponseContentBufferSize = bytes;
}

std::pair<std::shared_ptr<HttpClient>, HttpRequestMessage> OrvelHttpClient::Prepare(std::string method,
                                                                                    const std::string& uri) const {
  const std::lock_guard lock(mutex);
  if (disposed) throw Engine::Disposed("Cannot access a disposed object. Object name: 'OrvelHttpClient'.");
  HttpRequestMessage message{.Method = std::move(method), .Url = Resolve(uri, baseAddress)};
  message.Timeout = timeout;
  message.MaxAnswerBytes = maxResponseContentBufferSize;
  return {handler, std::move(message)};
}

Engine::Task<std::unique_ptr<std::istream>> OrvelHttpClient::GetStreamAsync(const std::string& uri) {
  auto [sender, message] = Prepare("GET", uri);
  auto url = message.Url;
  return ReadStream(Send(std::move(sender), std::move(message), stop.get_token()), std::move(url));
}

Engine::Task<std::shared_ptr<HttpClientResponseData>>
OrvelHttpClient::PutRequestUriAsync(const std::string& uri, const OrvelStreamContent& content,
                                    const std::vector<std::pair<std::string, std::string>>& headers) {
  auto [sender, message] = Prepare("PUT", uri);
  message.BodyStream = content.Stream();
  message.BodyStreamBufferSize = content.BufferSize();
  for (const auto& header : content.Headers())
    message.Headers.push_back(header);
  for (const auto& header : headers)
    message.Headers.push_back(header);
  std::optional<int64_t> declared;
  for (const auto& [name, value] : message.Headers) {
    ThrowIfHeaderBreaksLine(name, value);
    if (Engine::Text::EqualsIgnoreCase(name, "Content-Length")) declared = Engine::Text::ParseNumber<int64_t>(value);
  }
  message.BodyStreamLength = declared ? declared : RemainingLength(*message.BodyStream);
  return Send(std::move(sender), std::move(message), stop.get_token());
}

Engine::Task<std::vector<OrvelHttpClient::ResponseHeader>>
OrvelHttpClient::GetResponseHeadersAsync(const std::string& method, const std::string& url) {
  const bool token = !method.empty() && std::ranges::all_of(method, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  if (!token) throw Engine::ArgumentError("\"" + method + "\" is no HTTP method. (Parameter 'method')");
  auto [sender, message] = Prepare(method, url);
  return GroupHeaders(Send(std::move(sender), std::move(message), stop.get_token()));
}

void OrvelHttpClient::Dispose() {
  const std::lock_guard lock(mutex);
  if (disposed) return;
  disposed = true;
  stop.request_stop();
  if (disposeHandler) handler.reset();
}

bool OrvelHttpClient::IsHttpInnerException(const std::exception_ptr& error) {
  return Engine::ErrorAs<WebException>(error) || Engine::ErrorAs<HttpErrorResponseException>(error);
}

} // namespace Orvel::Runtime
