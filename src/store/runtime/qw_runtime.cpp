/*
 * Runs the store's scripts in one engine and turns their callbacks into plain return values for
 * C++ callers. Public operations go through CallAsync or CallSync, which use OnScriptThread to
 * move the work to the scheduler's thread and look up the entry on the runtime object that init
 * filled. CallAsync hands the script a callback that writes to a shared Answer, and WaitForTask
 * ticks the engine until that Answer is done. Between calls, ArmTick and Update drive the
 * remaining script timers on the same scheduler.
 */
#include "store/runtime/qw_runtime.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scope_exit.h"
#include "platform/script/runtime.h"
#include "store/facade/qw_configs.h"

#include <array>

namespace Quillbrook::Core::Quaywright::Internal {

namespace {

using namespace std::chrono_literals;

// Delay between ticks while no call is in progress. A waiting call holds the script thread, so
// WaitForTask ticks by itself within the shorter limit below.
constexpr auto tickInterval = 100ms;
constexpr auto longestWaitBetweenTicks = 50ms;

std::optional<std::string> TextArgument(std::span<const Script::Value> arguments, size_t index) {
  return index < arguments.size() ? arguments[index].ToText() : std::nullopt;
}

// Folds a missing argument into empty text. Where the two must stay apart, as for the row data of
// JsSetModelAsync, where none means delete, TextArgument is used instead.
std::string Argument(std::span<const Script::Value> arguments, size_t index) {
  return TextArgument(arguments, index).value_or("");
}

} // namespace

/// The first answer of a callback; later ones are ignored.
struct QWRuntime::Answer {
  bool done = false;
  std::optional<std::string> result;
  std::exception_ptr error;
};

QWRuntime::QWRuntime(QueueAction queueAction, GetModelAsync getModelAsync, SetModelAsync setModelAsync)
    : JsQueueAction(std::move(queueAction)), JsGetModelAsync(std::move(getModelAsync)),
      JsSetModelAsync(std::move(setModelAsync)) {
  const bool development = Engine::Application::IsDevelopment();
  try {
    OnScriptThread([&] { Start(development); });
  } catch (...) {
    // A constructor that throws gets no destructor call, so whatever Start made is released here,
    // on its own thread, before the error goes on.
    Dispose();
    throw;
  }
}

QWRuntime::~QWRuntime() {
  Dispose();
}

void QWRuntime::Dispose() {
  // The engine is freed on the thread that made it, once the call in progress has returned.
  _backgroundScheduler.Dispose([this] {
    // The runtime object is a value of the engine, so it has to go before the engine does.
    _runtimeObject.reset();
    _jsRuntime.reset();
  });
}

// Runs on the script thread. The engine comes first because the other values are made from it, and
// the runtime object is kept in a member so that Entry later finds what init set on it.
void QWRuntime::Start(bool development) {
  _jsRuntime =
      std::make_unique<Script::Runtime>(_loader, Script::Runtime::Options{QWConfigs::ModuleRoot.Value().value_or("")});

  // No debugger is served; the port is only heard of in a development build.
  if (const int port = QWConfigs::DebugPort.Value(); development && port != -1) {
    Engine::Log::Warning("The script debugger is not available; port {0} is not served.", port);
  }

  const auto text = [this](const QWConfigs::Text& value) {
    return value ? _jsRuntime->String(*value) : _jsRuntime->Null();
  };
  const Script::Value config = _jsRuntime->Object();
  config.Set("AppId", text(QWConfigs::AppId.Value()));
  config.Set("UserId", text(QWConfigs::UserId()));
  config.Set("ModuleRoot", text(QWConfigs::ModuleRoot.Value()));
  config.Set("Version", text(QWConfigs::Version.Value()));

  const Script::Value init = _jsRuntime->Evaluate("require('QWRuntime/init')", "chunk");
  if (!init.IsFunction()) throw JSRuntimeException("QWRuntime/init does not export a function.", {});
  _runtimeObject = std::make_unique<Script::Value>(MakeRuntimeObject());

  const auto answer = std::make_shared<Answer>();
  init.Call(std::array{config, *_runtimeObject, Callback(answer)});
  // Unlike CallAsync, this does not wait for timers: init must have answered by the time the call
  // returns.
  if (!answer->done) throw Engine::InvalidOperation("QWRuntime/init returned without calling back.");
  if (answer->error) std::rethrow_exception(answer->error);
}

Script::Value QWRuntime::MakeRuntimeObject() {
  const Script::Value runtime = _jsRuntime->Object();
  runtime.Set("JsQueueAction", _jsRuntime->Function("JsQueueAction", [this](std::span<const Script::Value> arguments) {
    JsQueueAction(Argument(arguments, 0), TextArgument(arguments, 1), Argument(arguments, 2));
    return Script::Value();
  }));
  // The model callbacks answer at once; the promise carries their answer to the script's next job.
  const auto settle = [this](auto answer) {
    try {
      return _jsRuntime->ResolvedPromise(answer());
    } catch (...) {
      // A host error becomes a rejected promise, which the script can catch, instead of a C++
      // exception passing through the engine's call.
      return _jsRuntime->RejectedPromise(Engine::ErrorMessage(std::current_exception()));
    }
  };
  runtime.Set("JsGetModelAsync",
              _jsRuntime->Function("JsGetModelAsync", [this, settle](std::span<const Script::Value> arguments) {
                return settle([&] {
                  const std::optional<std::string> row =
                      JsGetModelAsync(Argument(arguments, 0), Argument(arguments, 1), Argument(arguments, 2)).Get();
                  return row ? _jsRuntime->String(*row) : _jsRuntime->Null();
                });
              }));
  runtime.Set("JsSetModelAsync",
              _jsRuntime->Function("JsSetModelAsync", [this, settle](std::span<const Script::Value> arguments) {
                return settle([&] {
                  JsSetModelAsync(Argument(arguments, 0), Argument(arguments, 1), Argument(arguments, 2),
                                  TextArgument(arguments, 3))
                      .Get();
                  return _jsRuntime->Undefined();
                });
              }));
  return runtime;
}

Script::Value QWRuntime::Callback(const std::shared_ptr<Answer>& answer) {
  // The function shares ownership of the answer, since a script may keep the callback and call it
  // after CallAsync has returned.
  return _jsRuntime->Function("callback", [answer](std::span<const Script::Value> arguments) {
    if (answer->done) return Script::Value();
    answer->done = true;
    // An error message that is there, even empty, means failure.
    if (arguments.size() > 1 && !arguments[1].IsNothing()) {
      // callback("[1]") gives the result "[1]", while callback("[1]", "") has an error argument
      // and so fails with an empty message, and its result is dropped.
      const std::string message = arguments[1].ToString();
      answer->error = std::make_exception_ptr(Engine::InvalidOperation(
          message, std::make_exception_ptr(JSRuntimeException(message, Argument(arguments, 2)))));
    } else {
      answer->result = TextArgument(arguments, 0);
    }
    return Script::Value();
  });
}

Script::Value QWRuntime::Record(const Members& members) {
  const Script::Value record = _jsRuntime->Object();
  for (const auto& [name, value] : members)
    record.Set(name, _jsRuntime->String(value));
  return record;
}

// Looks the entry up anew on each call. CallAsync calls this outside its try block, so a missing
// entry throws to the caller instead of being logged.
Script::Value QWRuntime::Entry(const char* entry) {
  Script::Value function = _runtimeObject->Get(entry);
  if (!function.IsFunction()) throw Engine::InvalidOperation(Engine::Format("The scripts did not set {0}.", entry));
  return function;
}

std::optional<std::string> QWRuntime::CallAsync(const char* entry, const Members& members) {
  return OnScriptThread([&] {
    const Script::Value function = Entry(entry);
    const auto answer = std::make_shared<Answer>();
    const Script::Value record = Record(members);
    record.Set("callback", Callback(answer));
    try {
      // A script error is caught here so that OnScriptThread does not throw it to the caller as a
      // JSRuntimeException. If the script called back before it threw, that answer stands and the
      // error is dropped.
      function.Call(std::array{record});
    } catch (const Script::ScriptError& error) {
      // Thrown instead of called back: the same failure, reported the same way.
      if (!answer->done) {
        answer->done = true;
        answer->error = std::make_exception_ptr(Engine::InvalidOperation(
            error.what(), std::make_exception_ptr(JSRuntimeException(error.what(), error.Stack()))));
      }
    }
    return WaitForTask(*answer, entry);
  });
}

// Drives the engine's timers until the answer is done. With the next timer 400 ms away it pauses
// for 50 ms, ticks and asks again; with 20 ms left it pauses for 20 ms.
std::optional<std::string> QWRuntime::WaitForTask(const Answer& answer, const char* entry) {
  // Promise jobs have run by now, so only a timer can still bring the answer.
  while (!answer.done) {
    const auto next = _jsRuntime->NextTimer();
    if (!next) {
      Engine::Log::Exception(std::make_exception_ptr(
          Engine::InvalidOperation(Engine::Format("{0} never called back, and no timer is left that could.", entry))));
      return std::nullopt;
    }
    if (!_backgroundScheduler.Pause(std::min<std::chrono::milliseconds>(*next, longestWaitBetweenTicks))) {
      throw Engine::Cancelled("The script runtime was disposed while the scripts were answering.");
    }
    _jsRuntime->Tick();
  }
  if (answer.error) {
    Engine::Log::Exception(answer.error);
    return std::nullopt;
  }
  return answer.result;
}

// No members means a call without arguments, whereas an empty list would still pass an empty
// record. No callback is added, so the return value is the whole answer.
std::optional<std::string> QWRuntime::CallSync(const char* entry, const std::optional<Members>& members) {
  return OnScriptThread([&] {
    const Script::Value function = Entry(entry);
    const Script::Value result = members ? function.Call(std::array{Record(*members)}) : function.Call();
    return result.ToText();
  });
}

// Runs the work on the script thread and hands its result or exception back. Capturing by
// reference relies on Dispatch keeping the caller waiting until the work is over.
template <class Work>
auto QWRuntime::OnScriptThread(Work work) -> std::invoke_result_t<Work&> {
  return _backgroundScheduler.Dispatch([&]() -> std::invoke_result_t<Work&> {
    // Declared before the work so that it runs afterwards even when the work throws: a failed
    // script may still have started a timer that needs ticks.
    const Engine::ScopeExit armed([this] { Engine::Log::Guarded([this] { ArmTick(); }); });
    try {
      return work();
    } catch (const Script::ScriptError& error) {
      throw JSRuntimeException(error.what(), error.Stack());
    }
  });
}

// Keeps at most one tick posted, and posts none once the engine is gone or no timer is left. The
// next call through OnScriptThread starts the ticking again if a timer was set.
void QWRuntime::ArmTick() {
  if (_tickArmed || !_jsRuntime || !_jsRuntime->NextTimer()) return;
  _tickArmed = true;
  _backgroundScheduler.PostAfter(tickInterval, [this] {
    // Cleared first, otherwise the ArmTick at the end of Update would return at once and the
    // ticking would stop.
    _tickArmed = false;
    Update();
  });
}

void QWRuntime::Update() {
  if (!_jsRuntime) return;
  Engine::Log::Guarded([&] { _jsRuntime->Tick(); });
  ArmTick();
}

std::optional<std::string> QWRuntime::ExecuteAction(const std::string& action, const std::string& inputsString,
                                                    const std::string& seedsString,
                                                    const std::string& creationTimestamp,
                                                    const std::string& deduplicationId, const std::string& source) {
  return CallAsync("JsExecuteActionAsync", {{"action", action},
                                            {"inputsString", inputsString},
                                            {"seedsString", seedsString},
                                            {"creationTimestamp", creationTimestamp},
                                            {"deduplicationId", deduplicationId},
                                            {"source", source}});
}

std::optional<std::string> QWRuntime::GetRngSeeds(const std::string& action, const std::string& inputsString) {
  return CallAsync("JsGetRngSeedAsync", {{"action", action}, {"inputsString", inputsString}});
}

std::optional<std::string> QWRuntime::GetActionMeta(const std::string& action, const std::string& inputsString) {
  return CallAsync("JsGetActionMetaAsync", {{"action", action}, {"inputsString", inputsString}});
}

std::optional<std::string> QWRuntime::RunStaticMethod(const std::string& className, const std::string& methodName,
                                                      const std::string& inputString) {
  // This entry's name lacks the Async ending, yet it too answers through the callback.
  return CallAsync("JsRunStaticMethod",
                   {{"className", className}, {"methodName", methodName}, {"inputString", inputString}});
}

std::optional<std::string> QWRuntime::ReadAllModels() {
  return CallAsync("JsReadAllModels", {});
}

std::optional<std::string> QWRuntime::GetDbKey(const std::string& model, const std::string& key) {
  return CallSync("JsGetDbKey", Members{{"model", model}, {"key", key}});
}

std::optional<std::string> QWRuntime::GetFetchModelActionMetadata() {
  return CallSync("JsGetFetchModelActionMetadata", std::nullopt);
}

std::optional<std::string> QWRuntime::GetStaticField(const std::string& className, const std::string& fieldName) {
  return CallSync("JsGetStaticField", Members{{"className", className}, {"fieldName", fieldName}});
}

} // namespace Quillbrook::Core::Quaywright::Internal
