#pragma once

#include "backend.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace Quillbrook::Core::Quaywright::Internal {
class QWRuntime;
}

namespace Backend {

/// Runs doActions with the store's own scripts, as the device does, over each user's rows kept in the backend's
/// database. A read-only action (a fetch among them) answers with its results, one the server seeds with its seeds,
/// and one that only the server runs answers later, by a push on "quaywright-update" with its results and the rows
/// it changed, or on "quaywright-failure". The scripts see only the caller's rows.
class ScriptActionRunner : public ActionRunner {
public:
  ScriptActionRunner();
  ~ScriptActionRunner() override;

  Engine::Json Run(const ActionCall& call, Database& database) override;

private:
  using RowKey = std::tuple<std::string, std::string, std::string>; ///< model, id, sk

  /// The rows of the user being served, read before the scripts run and written back after them.
  struct Session {
    std::map<RowKey, std::string> rows;
    std::map<RowKey, std::optional<std::string>> changed;
  };

  Quillbrook::Core::Quaywright::Internal::QWRuntime& Scripts();
  /// The session's row as the action has left it so far.
  std::optional<std::string> Row(const RowKey& key);

  std::mutex mutex; ///< one action at a time
  std::unique_ptr<Quillbrook::Core::Quaywright::Internal::QWRuntime> runtime;

  std::mutex sessionMutex; ///< the script thread reads and writes the session while the caller waits
  Session session;
};

} // namespace Backend
