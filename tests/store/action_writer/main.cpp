// A player's process for the tests that kill it: it opens the store online for one account and runs ordinary
// actions one after another, printing each action's number once its call has returned, until it is killed. With
// --drain it runs none and ends once every pending action has been accepted by the server.

#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/core/log.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  CLI::App app("Runs store actions for an account until it is killed.", "action_writer");
  std::string dataDir, backend, authority, uid, token, prefix = "a";
  int count = 1000;
  bool drain = false;
  app.add_option("--data-dir", dataDir)->required();
  app.add_option("--backend", backend)->required();
  app.add_option("--ca-file", authority)->required();
  app.add_option("--uid", uid)->required();
  app.add_option("--token", token)->required();
  app.add_option("--prefix", prefix, "What each action's name input starts with");
  app.add_option("--count", count, "How many actions to run before idling");
  app.add_flag("--drain", drain, "Run no action; end once nothing is pending");
  CLI11_PARSE(app, argc, argv);

  using Quillbrook::Core::Quaywright::QWConfigs;
  try {
    std::error_code failure;
    // The content folder is derived from the executable's own path, not the working directory: a
    // program at /build/bin/x mounts /build/content.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", failure);
    Engine::Resources::Mount({program.parent_path().parent_path() / "content"});

    Orvel::OrvelConfigs::SetAppId("larkhaven");
    Orvel::OrvelConfigs::SetServiceURL(backend);
    Orvel::OrvelConfigs::SetCertificateAuthorityFile(authority);
    Orvel::OrvelConfigs::SetUserId(uid);
    Orvel::OrvelConfigs::SetAuthToken(token);
    QWConfigs::Initialize();
    // These settings come before the store is built, since assigning a QWConfigs value while a
    // store lives throws.
    QWConfigs::AppId = "app1";
    QWConfigs::Version = "1";
    QWConfigs::DBFilePath = (std::filesystem::path(dataDir) / "GameState.db").string();
    QWConfigs::SetTemporaryUserId("t1");
    QWConfigs::SetActualUserId(uid);

    Quillbrook::Core::Quaywright::DataManager store(false);
    if (drain) {
      // The limit of 120 seconds is shorter than the 150 that the killed-process test waits, so a
      // stuck drain can still log its pending count and exit with 1 before that test kills it.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (store.QueuedActionsCount() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          Engine::Log::Error("{0} actions are still pending", store.QueuedActionsCount());
          return 1;
        }
        // No engine loop runs in this program, so work queued for the main thread proceeds only
        // when it is pumped here.
        Engine::MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      store.Dispose();
      return 0;
    }
    for (int i = 0; i < count; ++i) {
      store.DoAction("ChangeNameAction", Engine::Json{{"name", prefix + "-" + std::to_string(i)}});
      // The number follows the return of the call, so a reader that has seen 7 knows that the
      // eight calls 0 to 7 returned.
      std::printf("%d\n", i);
      // Output to a pipe is buffered in blocks, and a killed process never flushes it. Without
      // this flush, numbers of returned calls would be lost.
      std::fflush(stdout);
    }
    // Idling keeps the process alive after its last action, so a kill finds it running however few
    // actions were asked for.
    while (true) {
      Engine::MainThread::RunPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
    return 1;
  }
}
