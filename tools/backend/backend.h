#pragma once

#include "engine/core/errors.h"
#include "engine/core/json.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Backend {

class Database;

/// An error answer: its status, its code ("NotFoundException") and its message.
struct ServiceError : Engine::Error {
  ServiceError(int status, std::string code, const std::string& message)
      : Engine::Error(message), status(status), code(std::move(code)) {}

  int status;
  std::string code;
};

/// One action sent to doActions.
struct ActionCall {
  std::string uid;
  std::string action;
  std::string version;
  std::vector<std::string> inputs; ///< each a JSON text
  std::string creationTimestamp;
  std::string deduplicationId;
};

/// Decides what doActions answers for an action: one result object per input, each with "seed" and "result" as JSON
/// texts where set. It runs inside the transaction that records the answer, so what it writes to the database lands
/// with it or not at all. Throwing `ServiceError` rejects the action.
class ActionRunner {
public:
  virtual ~ActionRunner() = default;
  virtual Engine::Json Run(const ActionCall& call, Database& database) = 0;
};

/// Answers each input with a fresh random seed and no result, as the server does for actions whose scripts it lacks.
class SeedingActionRunner : public ActionRunner {
public:
  Engine::Json Run(const ActionCall& call, Database& database) override;
};

/// The local backend: the routes that the game's clients call and the links in its mails, over HTTPS on loopback,
/// with its state in SQLite in the data folder.
class Server {
public:
  /// For tests: how every call is answered when the backend is not to be relied on.
  enum class Misbehaviour {
    None,
    Slow,      ///< the right answer, after `slowAnswer`
    Failing,   ///< 503 with a service error
    Html,      ///< 200 with a web page
    WrongJson, ///< 200 with JSON of another shape
    Empty,     ///< 200 with no body
    Cut,       ///< the right answer, cut off halfway
  };
  /// The misbehaviour named on the command line ("slow", "failing", "html", "wrong-json", "empty", "cut").
  static std::optional<Misbehaviour> MisbehaviourNamed(std::string_view name);

  struct Options {
    std::filesystem::path dataDir;
    int port = 0; ///< 0: any free port
    std::shared_ptr<ActionRunner> actions = std::make_shared<SeedingActionRunner>();
    Misbehaviour misbehaviour = Misbehaviour::None;
    /// Longer than the clients wait for an answer.
    std::chrono::milliseconds slowAnswer = std::chrono::seconds(40);
    /// How long the link of a password-reset mail works. Only the newest of an account's works at all.
    std::chrono::seconds resetLinkLifetime = std::chrono::hours(1);
  };

  /// Listens at once; throws `Engine::IoError` when it cannot.
  explicit Server(Options options);
  Server(const Server&) = delete;
  ~Server();

  /// "https://127.0.0.1:PORT"
  const std::string& Url() const;
  /// The certificate that clients are to trust.
  const std::filesystem::path& CertificateAuthority() const;
  /// Where the mails go, one file each.
  std::filesystem::path MailFolder() const;

  /// For tests: the next `count` calls of `path` answer `status` with an InternalFailureException.
  void FailNext(const std::string& path, int status, int count = 1);
  /// For tests: the next `count` calls of `path` answer `status` with `body`, as JSON, whatever they asked.
  void AnswerNext(const std::string& path, int status, std::string body, int count = 1);

  /// Blocks until `Stop`.
  void Wait();
  void Stop();

  struct State;

private:
  std::unique_ptr<State> state;
};

} // namespace Backend
