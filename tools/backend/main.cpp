#include "backend.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "script_actions.h"
#include "store/facade/qw_configs.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> stopRequested = false;

} // namespace

/// The local backend: prints its address first, then serves until SIGINT or SIGTERM.
int main(int argc, char** argv) {
  CLI::App app("Stands in for the outside services during development, over HTTPS on loopback.", "backend");
  std::string dataDir;
  int port = 0;
  app.add_option("--data-dir", dataDir, "Where the state, the certificate and the mails are kept")->required();
  app.add_option("--port", port, "The port to listen on; any free one when left out")->check(CLI::Range(0, 65535));
  std::string misbehaviour;
  app.add_option("--misbehave", misbehaviour,
                 "For tests: answer every call slowly (slow), with 503 (failing), or with rubbish (html, wrong-json, "
                 "empty, cut)");
  CLI11_PARSE(app, argc, argv);
  const auto misbehaving =
      misbehaviour.empty() ? Backend::Server::Misbehaviour::None : Backend::Server::MisbehaviourNamed(misbehaviour);
  if (!misbehaving) {
    std::fprintf(stderr, "--misbehave: there is no misbehaviour \"%s\".\n", misbehaviour.c_str());
    return 2;
  }

  try {
    // The store's scripts come with the built content, beside the program's folder, as for the game.
    std::error_code failure;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", failure);
    Engine::Resources::Mount({program.parent_path().parent_path() / "content"});
    // Each action names the player it acts for; the scripts' own default player is never one of them.
    Quillbrook::Core::Quaywright::QWConfigs::SetTemporaryUserId("backend");
    Backend::Server server({.dataDir = dataDir,
                            .port = port,
                            .actions = std::make_shared<Backend::ScriptActionRunner>(),
                            .misbehaviour = *misbehaving});
    std::printf("%s\n", server.Url().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { stopRequested = true; });
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    while (!stopRequested)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
    return 1;
  }
  return 0;
}
