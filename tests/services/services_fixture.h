#pragma once

#include "backend/backend.h"
#include "engine/async/task.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace Testing {

/// A data folder of the game's own, fresh SDK settings with retry pauses skipped, and the local backend on demand.
class ServicesTest : public testing::Test {
protected:
  ServicesTest();
  ~ServicesTest() override;

  /// Starts the backend and points every client at it.
  Backend::Server& StartBackend();
  /// Points every client at an address where nothing listens.
  static void UseNoBackend();

  /// Moves the game to another data folder, as a second device would have.
  void UseDataFolder(const std::filesystem::path& folder);
  std::filesystem::path DataFolder() const { return dataFolder; }

  /// Runs the main thread's jobs until the task is done.
  template <class T>
  static T Run(const Engine::Task<T>& task) {
    RunUntil([&] { return task.IsDone(); });
    if (!task.IsDone()) throw std::runtime_error("The task did not finish in time.");
    return task.Get();
  }

  /// Runs the main thread's jobs until the condition holds, for at most 30 seconds of real time.
  static void RunUntil(const std::function<bool()>& condition);

  /// The events that the backend received, one JSON object a line.
  std::vector<Engine::Json> ReceivedEvents() const;

  /// The one link that the backend mailed of a kind ("link", "reset") since the last call.
  std::string TakeMailedLink(const std::string& kind);
  /// Follows a mailed link, as the player's browser would; gives the status.
  static int Open(const std::string& url);
  /// Sends a page's form back to it, as a browser does; gives the status.
  static int Submit(const std::string& url, const std::string& form);

  LogCapture log;
  TemporaryFolder folder;

private:
  std::filesystem::path dataFolder;
  std::optional<Backend::Server> backend;
  std::set<std::filesystem::path> seenMails;
};

} // namespace Testing
