/*
 * Runs a loopback HTTP/1.1 server on blocking sockets. One thread accepts connections and starts a
 * further thread per connection, which reads requests, records them and sends the next scripted
 * reply. The replies form a single queue across connections, so with concurrent clients the order
 * of arrival decides who gets which. The mutex guards this queue, the recorded requests, the
 * connection list and the stop flag, and the condition variable wakes tests that wait for
 * requests.
 */
#include "scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Testing {

ScriptedServer::ScriptedServer() {
  listener = socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero, so the system picks a free one, and getsockname below reads it back
  // for Url().
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 16);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  acceptor = std::thread([this] { Accept(); });
}

ScriptedServer::~ScriptedServer() {
  {
    // Accept takes the same lock, so a new connection is either listed already and shut down here,
    // or meets the stop flag and is closed there. The shutdown wakes a Serve thread blocked in
    // recv.
    const std::lock_guard lock(mutex);
    stopping = true;
    for (const int connection : connections)
      shutdown(connection, SHUT_RDWR);
  }
  shutdown(listener, SHUT_RDWR);
  close(listener);
  // Accept is what appends to `servers`, so it must have ended before that vector is walked. The
  // joins run without the lock, which a Serve thread may still need.
  acceptor.join();
  for (auto& server : servers)
    server.join();
  // Closed only after the joins, so that no thread still uses a descriptor number the system could
  // hand out again.
  for (const int connection : connections)
    close(connection);
}

ScriptedServer::Reply ScriptedServer::Answer(int status, std::string body,
                                             std::vector<std::pair<std::string, std::string>> headers) {
  std::string bytes = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : headers) {
    bytes += name + ": " + value + "\r\n";
    hasLength = hasLength || Engine::Text::EqualsIgnoreCase(name, "Content-Length");
  }
  if (!hasLength) bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return {.bytes = bytes + "\r\n" + body};
}

void ScriptedServer::Script(Reply reply) {
  const std::lock_guard lock(mutex);
  replies.push_back(std::move(reply));
}

void ScriptedServer::Script(int count, const Reply& reply) {
  for (int i = 0; i < count; ++i)
    Script(reply);
}

std::vector<ScriptedServer::Received> ScriptedServer::Requests() {
  const std::lock_guard lock(mutex);
  return received;
}

bool ScriptedServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex);
  return arrived.wait_for(lock, limit, [&] { return received.size() >= count; });
}

void ScriptedServer::Accept() {
  for (;;) {
    const int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) return;
    const std::lock_guard lock(mutex);
    if (stopping) {
      close(connection);
      return;
    }
    connections.push_back(connection);
    servers.emplace_back([this, connection] { Serve(connection); });
  }
}

void ScriptedServer::Serve(int connection) {
  std::string buffer;
  char chunk[4096];
  for (;;) {
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
      const auto count = recv(connection, chunk, sizeof chunk, 0);
      if (count <= 0) return;
      buffer.append(chunk, size_t(count));
    }
    Received request;
    const auto head = buffer.substr(0, end);
    auto lines = Engine::Text::Split(head, '\n');
    const auto first = Engine::Text::Split(std::string(Engine::Text::Trim(lines[0])), ' ');
    request.method = first.at(0);
    request.path = first.at(1);
    for (size_t i = 1; i < lines.size(); ++i) {
      const auto line = std::string(Engine::Text::Trim(lines[i]));
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      const auto name = line.substr(0, colon);
      request.headerNames.push_back(name);
      request.headers[name] = std::string(Engine::Text::Trim(line.substr(colon + 1)));
    }
    // Indexing the map adds an empty "Content-Length" entry when the client sent none;
    // `headerNames` still shows what was sent.
    const auto length = Engine::Text::ParseNumber<size_t>(request.headers["Content-Length"]).value_or(0);
    // recv may have read past the headers, so only the used bytes are removed: the rest begins the
    // body, and after it the next request.
    buffer.erase(0, end + 4);
    while (buffer.size() < length) {
      const auto count = recv(connection, chunk, sizeof chunk, 0);
      if (count <= 0) return;
      buffer.append(chunk, size_t(count));
    }
    request.body = buffer.substr(0, length);
    buffer.erase(0, length);

    Reply reply;
    {
      const std::lock_guard lock(mutex);
      received.push_back(std::move(request));
      if (replies.empty()) {
        reply = Answer(500, R"({"__type":"InternalFailureException","message":"Nothing was scripted."})");
      } else {
        reply = std::move(replies.front());
        replies.pop_front();
      }
    }
    // Signalled before the delay, so a test can act while the reply is still held back.
    arrived.notify_all();
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    send(connection, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
    if (reply.cut) {
      shutdown(connection, SHUT_RDWR);
      return;
    }
  }
}

} // namespace Testing
