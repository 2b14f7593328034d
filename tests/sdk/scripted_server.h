#pragma once

#include "engine/core/text.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

/// A plain HTTP server on loopback that answers with scripted bytes, in order, and keeps every request it read.
class ScriptedServer {
public:
  struct Reply {
    std::string bytes;
    bool cut = false; ///< close the connection after the bytes
    std::chrono::milliseconds delay{0};
  };

  struct Received {
    std::string method, path, body;
    std::map<std::string, std::string, Engine::Text::LessIgnoreCase> headers;
    std::vector<std::string> headerNames; ///< in the order sent
  };

  ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ~ScriptedServer();

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  /// An answer with a body, its "Content-Length" and the given headers.
  static Reply Answer(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {});
  static Reply Cut() { return {.bytes = {}, .cut = true}; }

  void Script(Reply reply);
  void Script(int count, const Reply& reply);

  std::vector<Received> Requests();
  /// Waits for at least `count` requests.
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
  void Accept();
  void Serve(int socket);

  int listener = -1;
  int port = 0;
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Reply> replies;
  std::vector<Received> received;
  std::vector<int> connections;
  bool stopping = false;
  std::thread acceptor;
  std::vector<std::thread> servers;
};

} // namespace Testing
