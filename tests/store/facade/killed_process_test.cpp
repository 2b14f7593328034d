#include "store_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

extern char** environ;

namespace {

using namespace std::chrono_literals;

/// A program of the build run as a child, its standard output read line by line and its errors kept in a file.
class Child {
public:
  Child(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& errors) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / program;
    std::vector<std::string> texts = {path.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
      argv.push_back(text.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    output = ends[0];
    if (failed) throw std::runtime_error("cannot start " + path.string());
  }
  Child(const Child&) = delete;

  ~Child() {
    if (pid > 0) Kill();
    close(output);
  }

  /// The next line, or none when the child has closed its output or nothing came before the deadline.
  std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline) {
    while (true) {
      if (const auto end = buffer.find('\n'); end != std::string::npos) {
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) return std::nullopt;
      pollfd wanted{.fd = output, .events = POLLIN, .revents = 0};
      if (poll(&wanted, 1, int(left.count())) <= 0) continue;
      char bytes[512];
      const auto read = ::read(output, bytes, sizeof bytes);
      if (read <= 0) return std::nullopt;
      buffer.append(bytes, size_t(read));
    }
  }

  void Kill() {
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

  /// Its exit status, or -1 when it had to be killed at the deadline.
  int Wait(std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    Kill();
    return -1;
  }

private:
  pid_t pid = -1;
  int output = -1;
  std::string buffer;
};

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

class KilledStore : public Testing::StoreTest {};

// The backend is down while a player's process runs ordinary actions and is killed, a few times, at a random moment:
// while the store starts, between two actions or inside one. Once the backend is back, every action whose call had
// returned reaches it once, in the order of the calls; of the one call under way at the kill, at most its own action
// follows.
TEST_F(KilledStore, EveryActionThatHadReturnedArrivesOnceAndInOrder) {
  GoOnline();
  const std::string downUrl = backend->Url();
  const std::string authority = backend->CertificateAuthority().string();
  backend.reset();

  const auto seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 chance(seed);
  const std::vector<std::string> common = {
      "--data-dir", folder.Path().string(), "--ca-file", authority, "--uid", uid, "--token", token};
  const auto errorsOf = [&](int run) { return folder.Path() / ("run" + std::to_string(run) + ".log"); };

  constexpr int runs = 5;
  std::vector<int> returned(runs, 0); // how many calls of each run returned
  for (int run = 0; run < runs; ++run) {
    auto arguments = common;
    arguments.insert(arguments.end(), {"--backend", downUrl, "--prefix", "r" + std::to_string(run), "--count", "60"});
    Child child("store_action_writer", arguments, errorsOf(run));
    const int wanted = std::uniform_int_distribution(0, 40)(chance);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (returned[size_t(run)] < wanted) {
      const auto line = child.ReadLine(deadline);
      ASSERT_TRUE(line) << "the child ended or stalled:\n" << Read(errorsOf(run));
      ASSERT_EQ(*line, std::to_string(returned[size_t(run)]));
      ++returned[size_t(run)];
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(0, 30)(chance)));
    child.Kill();
    // A call may have returned between the last line read and the kill.
    while (const auto line = child.ReadLine(std::chrono::steady_clock::now() + 200ms))
      returned[size_t(run)] = std::stoi(*line) + 1;
    EXPECT_THAT(Read(errorsOf(run)), testing::Not(testing::HasSubstr("ThreadSanitizer")));
  }
  EXPECT_TRUE(runner->Actions().empty());

  GoOnline(false);
  {
    auto arguments = common;
    arguments.insert(arguments.end(), {"--backend", backend->Url(), "--drain"});
    Child child("store_action_writer", arguments, errorsOf(runs));
    ASSERT_EQ(child.Wait(std::chrono::steady_clock::now() + 150s), 0) << Read(errorsOf(runs));
  }

  std::vector<std::vector<int>> arrived(runs);
  std::vector<std::string> order;
  for (const auto& call : runner->Calls()) {
    if (call.action != "ChangeNameAction") continue;
    const auto name = Engine::ParseJson(call.inputs.at(0)).at("name").get<std::string>();
    order.push_back(name);
    const auto dash = name.find('-');
    arrived.at(size_t(std::stoi(name.substr(1, dash - 1)))).push_back(std::stoi(name.substr(dash + 1)));
  }
  SCOPED_TRACE(testing::PrintToString(order));
  for (size_t i = 1; i < order.size(); ++i) {
    const auto run = [](const std::string& name) { return std::stoi(name.substr(1, name.find('-') - 1)); };
    EXPECT_LE(run(order[i - 1]), run(order[i])) << "the runs' actions keep the order of the runs";
  }
  for (int run = 0; run < runs; ++run) {
    const auto& got = arrived[size_t(run)];
    const int count = returned[size_t(run)];
    ASSERT_GE(int(got.size()), count) << "run " << run << " lost an action that had returned";
    ASSERT_LE(int(got.size()), count + 1) << "run " << run;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], int(i)) << "run " << run << ": in order and once each";
  }
}

} // namespace
