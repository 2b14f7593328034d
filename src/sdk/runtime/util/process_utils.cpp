#include "sdk/runtime/util/process_utils.h"

#include "engine/async/pool.h"
#include "engine/core/errors.h"
#include "sdk/runtime/util/logger.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace Orvel::Util::OrvelSDKUtils {

namespace {

struct ProcessMarker {};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t read = ::read(fd, buffer, sizeof buffer);
    if (read > 0) {
      text.append(buffer, size_t(read));
    } else if (read == 0 || errno != EINTR) {
      break;
    }
  }
  close(fd);
  return text;
}

} // namespace

ProcessExecutionResult RunProcess(const ProcessStartInfo& info) {
  const auto logger = Runtime::Logger::For<ProcessMarker>();
  logger->InfoFormat("Starting a process with the following ProcessInfo: UseShellExecute - {0} RedirectStandardError "
                     "- {1}, RedirectStandardOutput - {2}, CreateNoWindow - {3}",
                     false, true, true, true);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw Engine::IoError(std::string("Could not start a process: ") + strerror(errno));
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    throw Engine::IoError(std::string("Could not start a process: ") + strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> words{info.FileName};
  words.insert(words.end(), info.Arguments.begin(), info.Arguments.end());
  std::vector<char*> argv;
  for (auto& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, info.FileName.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (started != 0) {
    close(out[0]);
    close(err[0]);
    throw Engine::IoError("Could not start " + info.FileName + ": " + strerror(started));
  }
  logger->InfoFormat("Process started");

  ProcessExecutionResult result;
  std::thread output([&] { result.StandardOutput = ReadAll(out[0]); });
  result.StandardError = ReadAll(err[0]);
  output.join();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

Engine::Task<ProcessExecutionResult> RunProcessAsync(ProcessStartInfo info) {
  return Engine::Pool::Run([info = std::move(info)] { return RunProcess(info); });
}

bool IsAbsolutePath(std::string_view path) {
  return std::filesystem::path(path).is_absolute();
}

} // namespace Orvel::Util::OrvelSDKUtils
