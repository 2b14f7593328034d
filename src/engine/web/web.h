#pragma once

#include "engine/async/task.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <stop_token>
#include <string>

/// Downloads and uploads over HTTP, HTTPS or from local "file:" addresses, on the worker pool.
namespace Engine::Web {

struct Response {
  /// The HTTP status; 0 for a local file, and when nothing came back.
  long status = 0;
  std::string body;
  /// Header names in lower case.
  std::map<std::string, std::string> headers;
  /// Why nothing, or an error status, came back; empty on success.
  std::string error;
  /// The address that answered, after redirects.
  std::string finalUrl;

  bool Succeeded() const { return error.empty(); }
};

/// GETs an address. The task never fails for the network's sake: a time-out, a refused connection or an error status
/// is told in `error`. A stop requested through the token, or the pool's shutting down, ends the transfer and cancels
/// the task.
Task<Response> Get(std::string url, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                   std::stop_token stop = {});

/// POSTs a body with the given headers ("Content-Type" among them), and answers as `Get` does.
Task<Response> Post(std::string url, std::string body, std::map<std::string, std::string> headers,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30), std::stop_token stop = {});

/// Certificates to trust besides the system's, as the host's --ca-file names them.
void SetCaFile(std::filesystem::path file);

} // namespace Engine::Web
