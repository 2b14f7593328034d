#pragma once

#include "engine/async/task.h"
#include "engine/core/errors.h"
#include "store/runtime/fifo_task_scheduler.h"
#include "store/runtime/script_loader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Script {
class Runtime;
class Value;
} // namespace Script

namespace Quillbrook::Core::Quaywright::Internal {

/// Queues a follow-up action that a script asks for: its name, its inputs as a JSON array (none for none), and the
/// user it acts for. Returns at once.
using QueueAction =
    std::function<void(const std::string& action, const std::optional<std::string>& inputs, const std::string& source)>;

/// A stored row's JSON text, or none when there is no row. The task is done when the call returns.
using GetModelAsync = std::function<Engine::Task<std::optional<std::string>>(
    const std::string& model, const std::string& id, const std::string& sk)>;

/// Stores a row's JSON text, or deletes the row for none. The task is done when the call returns.
using SetModelAsync = std::function<Engine::Task<>(const std::string& model, const std::string& id,
                                                   const std::string& sk, const std::optional<std::string>& data)>;

/// The bridge to the store's game logic, which is JavaScript that comes with the content: the host never knows
/// what an action does. One script engine runs on a thread of its own, "QWRuntime"; every call is carried there
/// while the caller waits, one at a time in the order they came. Timers of the scripts fire about every 100 ms.
///
/// The scripts' "QWRuntime/init" module exports a function (config, runtime, callback). It sets the runtime's
/// entries (`JsExecuteActionAsync` and the rest), may keep the runtime to call the host's `JsQueueAction`,
/// `JsGetModelAsync` and `JsSetModelAsync`, and calls back before it returns. An asynchronous entry answers through
/// callback(result, errorMessage, jsStack) of its argument record, at once or from a later promise job or timer;
/// a synchronous entry returns its answer. Every argument and answer is text, mostly JSON.
///
/// The host operations must not be called from the script thread itself: a host callback that did so would wait
/// for itself.
class QWRuntime {
public:
  /// A script's error. Its text is the script's message followed by the script's stack, one frame a line, so that
  /// the log shows where a broken script broke.
  class JSRuntimeException : public Engine::Error {
  public:
    JSRuntimeException(const std::string& message, std::string jsStack)
        : Engine::Error(jsStack.empty() ? message : message + "\n" + jsStack), _jsStack(std::move(jsStack)) {}

    const std::string& JSStackTrace() const { return _jsStack; }

  private:
    std::string _jsStack;
  };

  /// Loads the scripts and waits until their init function has called back. Throws what init reported, as an
  /// `Engine::InvalidOperation` caused by a `JSRuntimeException`, or a `JSRuntimeException` if the init module
  /// cannot be loaded.
  QWRuntime(QueueAction queueAction, GetModelAsync getModelAsync, SetModelAsync setModelAsync);
  QWRuntime(const QWRuntime&) = delete;
  ~QWRuntime();

  // Asynchronous entries. An error that the scripts report is logged with the script's stack, and gives none.

  /// A JSON array with one result per input.
  std::optional<std::string> ExecuteAction(const std::string& action, const std::string& inputsString,
                                           const std::string& seedsString, const std::string& creationTimestamp,
                                           const std::string& deduplicationId, const std::string& source);
  /// A JSON array with one seed per input; none or empty for no seeds.
  std::optional<std::string> GetRngSeeds(const std::string& action, const std::string& inputsString);
  /// A JSON object with "actionType", "seedType" and "executeOnlyOnServer".
  std::optional<std::string> GetActionMeta(const std::string& action, const std::string& inputsString);
  std::optional<std::string> RunStaticMethod(const std::string& className, const std::string& methodName,
                                             const std::string& inputString);
  /// A JSON array of {"data", "modelClass"}: every row the scripts hold.
  std::optional<std::string> ReadAllModels();

  // Synchronous entries. What the script throws reaches the caller as a `JSRuntimeException`.

  /// A JSON object with "_id" and "_sk": the row key of a model for a key object given as JSON.
  std::optional<std::string> GetDbKey(const std::string& model, const std::string& key);
  /// A JSON object with "actions" and "modelToActionsMap": which actions load which models.
  std::optional<std::string> GetFetchModelActionMetadata();
  std::optional<std::string> GetStaticField(const std::string& className, const std::string& fieldName);

  /// Drops the calls that wait to be run, whose callers fail with `Engine::Cancelled`, as does the call in
  /// progress if it waits for the scripts; then frees the engine on its thread. Later calls throw
  /// `Engine::Disposed`.
  void Dispose();

private:
  struct Answer;
  using Members = std::vector<std::pair<const char*, std::string>>;

  void Start(bool development);
  Script::Value MakeRuntimeObject();
  Script::Value Callback(const std::shared_ptr<Answer>& answer);
  Script::Value Record(const Members& members);
  std::optional<std::string> CallAsync(const char* entry, const Members& members);
  std::optional<std::string> CallSync(const char* entry, const std::optional<Members>& members);
  std::optional<std::string> WaitForTask(const Answer& answer, const char* entry);
  Script::Value Entry(const char* entry);

  template <class Work>
  auto OnScriptThread(Work work) -> std::invoke_result_t<Work&>;

  void ArmTick();
  void Update();

  QueueAction JsQueueAction;
  GetModelAsync JsGetModelAsync;
  SetModelAsync JsSetModelAsync;
  ScriptLoader _loader;

  // Touched on the script thread only.
  std::unique_ptr<Script::Runtime> _jsRuntime;
  std::unique_ptr<Script::Value> _runtimeObject;
  bool _tickArmed = false;

  FIFOTaskScheduler _backgroundScheduler{"QWRuntime"};
};

} // namespace Quillbrook::Core::Quaywright::Internal
