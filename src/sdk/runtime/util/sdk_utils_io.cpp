/*
 * Gives the toolbox its contact with the outside: blocking HTTP calls, stream copying, shell
 * commands, pauses and background work, beside a few path and text helpers. The HTTP helpers are
 * layered, OpenStream over DownloadStringContent over ExecuteHttpRequest, so the status check sits
 * in the last one. RunProcessAsync likewise wraps RunProcess on a pool thread. The pause that
 * Sleep and SetSleep share under a mutex is the state here that callers can change.
 */
#include "engine/async/pool.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/transport.h"
#include "sdk/runtime/util/background_invoker.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <locale>
#include <mutex>
#include <sstream>
#include <thread>

namespace Orvel::Util::OrvelSDKUtils {

namespace {

// An empty tag: it serves just as the type argument that picks the logger for the process
// functions, which belong to no class.
struct ProcessMarker {};

} // namespace

std::string Join(const std::vector<std::string>& texts) {
  return Engine::Text::Join(texts, ", ");
}

bool IsWindowsDirectorySeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsValidWindowsDriveChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Tells whether a path still depends on a current drive or directory. "C:\x", "\\host" and "\?"
// are complete and give false; "C:x" and "\x" give true, and so does a path of one character or
// none.
bool IsPartiallyQualifiedForWindows(std::string_view path) {
  if (path.size() <= 1) return true;
  if (IsWindowsDirectorySeparator(path[0])) return !(path[1] == '?' || IsWindowsDirectorySeparator(path[1]));
  return !(path.size() >= 3 && path[1] == ':' && IsWindowsDirectorySeparator(path[2]) &&
           IsValidWindowsDriveChar(path[0]));
}

bool IsAbsolutePath(std::string_view path) {
  return IsWindows() ? !IsPartiallyQualifiedForWindows(path) : path.starts_with('/');
}

// For the parameters A=1 and B=2 and a URL without a path, the text is "POST", the host, "/" and
// "A=1&B=2", each on its own line. Parameters without a value are skipped. The order is that of
// GetSortedParametersList, and changing it changes the signed text.
std::string CalculateStringToSignV2(const Runtime::ParameterCollection& parameters, const std::string& serviceUrl) {
  const auto endpoint = Runtime::Uri::Parse(serviceUrl);
  std::string text = "POST\n" + endpoint.Host + "\n" +
                     UrlEncode(endpoint.AbsolutePath.empty() ? "/" : endpoint.AbsolutePath, true) + "\n";
  for (const auto& [name, value] : parameters.GetSortedParametersList()) {
    if (value) text += UrlEncode(name, false) + "=" + UrlEncode(*value, false) + "&";
  }
  // Each pair was added with a trailing "&", so the last one has to go.
  text.pop_back();
  return text;
}

namespace {

struct Pause {
  std::mutex mutex;
  std::function<void(std::chrono::milliseconds)> replacement;
};

Pause& SharedPause() {
  // Allocated once and never freed, so a thread that still sleeps while the program's statics are
  // destroyed finds a live mutex.
  static auto& pause = *new Pause;
  return pause;
}

} // namespace

void Sleep(std::chrono::milliseconds duration) {
  auto& pause = SharedPause();
  std::unique_lock lock(pause.mutex);
  // Copied under the lock and called after its release: a long pause then holds up no other
  // thread, and a replacement may itself call SetSleep without a deadlock.
  const auto replacement = pause.replacement;
  lock.unlock();
  if (replacement) {
    replacement(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

void SetSleep(std::function<void(std::chrono::milliseconds)> replacement) {
  auto& pause = SharedPause();
  const std::lock_guard lock(pause.mutex);
  pause.replacement = std::move(replacement);
}

void InvokeInBackground(std::function<void()> action) {
  if (action) Runtime::BackgroundInvoker::Dispatcher().Dispatch(std::move(action));
}

std::string ExecuteHttpRequest(const std::string& url, const std::string& method, const std::string& content,
                               std::optional<std::chrono::milliseconds> timeout, std::optional<std::string> proxy,
                               const std::vector<std::pair<std::string, std::string>>& headers) {
  Runtime::HttpClientSettings settings;
  // A timeout that is absent, zero or negative leaves the default of the settings in force.
  if (timeout && timeout->count() > 0) settings.Timeout = timeout;
  settings.Proxy = std::move(proxy);
  Runtime::HttpRequestMessage request{.Method = method, .Url = url, .Headers = headers};
  request.Headers.emplace_back(UserAgentHeader, BuildUserAgentString(""));
  if (!content.empty()) {
    request.Headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    request.Body = content;
  }
  // Get waits for the task here, which is what makes this call and those built on it blocking.
  const auto response = Runtime::HttpClient(settings).SendAsync(std::move(request), {}).Get();
  if (!response->IsSuccessStatusCode()) {
    throw Runtime::HttpErrorResponseException(
        response, Engine::Format("The request to {0} ended with the status {1}.", url, response->StatusCode()));
  }
  return response->ResponseBody().OpenResponse();
}

std::string DownloadStringContent(const std::string& url, std::optional<std::chrono::milliseconds> timeout,
                                  std::optional<std::string> proxy) {
  return ExecuteHttpRequest(url, "GET", "", timeout, std::move(proxy), {});
}

std::unique_ptr<std::istream> OpenStream(const std::string& url, std::optional<std::string> proxy) {
  // The whole body is fetched before the stream exists, so a failed download throws here and not
  // while the caller reads.
  return std::make_unique<std::istringstream>(DownloadStringContent(url, std::nullopt, std::move(proxy)));
}

std::stringstream GenerateMemoryStreamFromString(std::string_view text) {
  std::stringstream stream;
  stream << text;
  stream.flush();
  stream.seekg(0);
  return stream;
}

void CopyStream(std::istream* source, std::ostream* destination, int bufferSize) {
  if (!source) throw Engine::ArgumentError("Value cannot be null. (Parameter 'source')");
  if (!destination) throw Engine::ArgumentError("Value cannot be null. (Parameter 'destination')");
  if (bufferSize <= 0) {
    throw Engine::ArgumentError(
        Engine::Format("Specified argument was out of the range of valid values. (Parameter 'bufferSize') Actual "
                       "value was {0}.",
                       bufferSize));
  }
  std::vector<char> buffer(static_cast<size_t>(bufferSize));
  for (;;) {
    source->read(buffer.data(), bufferSize);
    // The count decides, not the stream's state, because a short last read sets the fail bit
    // although it delivered data. With 20000 bytes and a buffer of 8192 the reads give 8192, 8192,
    // 3616 and then 0.
    const auto count = source->gcount();
    if (count == 0) break;
    if (!destination->write(buffer.data(), count)) throw Engine::IoError("The stream could not be written.");
  }
  // Reaching the end sets the fail bit too, so the bad bit alone marks a true read error.
  if (source->bad()) throw Engine::IoError("The stream could not be read.");
}

// Forks a shell with its two outputs on pipes, drains both pipes together and then collects the
// exit status. Standard input is not redirected, so the command shares the caller's.
ProcessExecutionResult RunProcess(const std::string& command) {
  Runtime::Logger::For<ProcessMarker>()->InfoFormat(
      "Starting a process with the following ProcessInfo: UseShellExecute - {0} RedirectStandardError - {1}, "
      "RedirectStandardOutput - {2}, CreateNoWindow - {3}",
      false, true, true, true);
  // Close-on-exec, so that no child started elsewhere in the meantime holds a write end open and keeps the reads
  // below waiting for it to end.
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw Engine::IoError("The process's pipes could not be made.");
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    throw Engine::IoError("The process's pipes could not be made.");
  }
  const pid_t child = fork();
  if (child < 0) {
    for (const int fd : {out[0], out[1], err[0], err[1]})
      close(fd);
    throw Engine::IoError("The process could not be started.");
  }
  if (child == 0) {
    // The copies that dup2 makes do not inherit close-on-exec, so descriptors 1 and 2 survive the
    // exec while the pipe ends themselves do not.
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached when the shell could not be started. _exit skips the exit handlers and buffered
    // output that the child inherited from the parent.
    _exit(127);
  }
  // The parent must give up its own write ends, or the reads below would never see the end of the
  // output.
  close(out[1]);
  close(err[1]);
  Runtime::Logger::For<ProcessMarker>()->InfoFormat("Process started");
  ProcessExecutionResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* targets[2] = {&result.StandardOutput, &result.StandardError};
  int open = 2;
  // Both pipes are served in one loop because a child blocked on a full error pipe would never
  // finish while the parent waited on the output pipe alone. The loop ends when both reach their
  // end, so a background process that inherited them prolongs the wait.
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      // A signal caught while waiting is no end of the output.
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const auto count = read(fds[i].fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors and reports no events for them, so a finished pipe can
        // keep its place in the array.
        fds[i].fd = -1;
        --open;
      } else {
        targets[i]->append(buffer, size_t(count));
      }
    }
  }
  for (const auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A command that ends with "exit 3" gives 3; one killed by a signal has no exit code and gives
  // -1.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Engine::Task<ProcessExecutionResult> RunProcessAsync(std::string command) {
  // The lambda owns the command text, since the caller's string may be gone when the pool gets to
  // it. One pool thread stays occupied until the command ends.
  return Engine::Pool::Run([command = std::move(command)] { return RunProcess(command); });
}

} // namespace Orvel::Util::OrvelSDKUtils

namespace Orvel::Util::InternalExtensions {

std::string ToUpper(std::string_view text, const std::locale& culture) {
  if (culture != std::locale::classic()) {
    throw Engine::ArgumentError("The extension method ToUpper only works for invariant culture");
  }
  // The classic locale knows only ASCII letters; the C library's Unicode locale has every letter's capital.
  static const std::optional<std::locale> unicode = []() -> std::optional<std::locale> {
    try {
      return std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
      return std::nullopt;
    }
  }();
  if (!unicode) return Engine::Text::ToUpper(text);
  const auto& letters = std::use_facet<std::ctype<wchar_t>>(*unicode);
  std::u32string codePoints = Engine::Text::Decode(text);
  for (auto& c : codePoints)
    c = char32_t(letters.toupper(wchar_t(c)));
  return Engine::Text::Encode(codePoints);
}

} // namespace Orvel::Util::InternalExtensions
