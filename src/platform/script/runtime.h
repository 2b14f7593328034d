#pragma once

#include "engine/core/errors.h"
#include "platform/script/value.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// A JavaScript engine for game logic that ships as scripts. Modules come only from a `ModuleLoader`, so scripts
/// reach no file or network: what they may call is what the host hands them.
namespace Script {

/// Where the runtime finds its modules, by path: "QWScripts/QWRuntime/init".
class ModuleLoader {
public:
  virtual ~ModuleLoader() = default;
  virtual bool FileExists(std::string_view path) const = 0;
  /// Throws if the path has no text.
  virtual std::string ReadFile(std::string_view path) const = 0;
};

/// What a script threw: its message, and the script's stack.
class ScriptError : public Engine::Error {
public:
  ScriptError(const std::string& message, std::string stack) : Engine::Error(message), stack(std::move(stack)) {}

  /// One frame a line, innermost first: "apply@QWScripts/actions/add_items:12:5".
  const std::string& Stack() const { return stack; }

private:
  std::string stack;
};

/// A function of the host that the scripts call. What it throws reaches the script as an `Error` with its message.
using HostFunction = std::function<Value(std::span<const Value> arguments)>;

/// One script engine with its own globals. It is made, used and freed on one thread; it is not safe to share.
///
/// At its start it runs the bootstrap scripts, found through the loader under `BootstrapFolder`: `require` for
/// modules in the common form (`module.exports`, relative paths, a cache, cycles), `console` into the game's log,
/// and timers (`setTimeout`, `setInterval`, `queueMicrotask`). Promise jobs run before each call into the engine
/// returns; timers fire only in `Tick`.
class Runtime {
public:
  struct Options {
    /// Where `require` looks for a name that does not start with "./" or "../".
    std::string moduleRoot;
  };

  /// Throws `ScriptError` if a bootstrap script is missing or fails.
  Runtime(const ModuleLoader& loader, Options options);
  Runtime(const Runtime&) = delete;
  ~Runtime();

  /// The resource folder of the bootstrap scripts.
  static constexpr std::string_view BootstrapFolder = "ScriptRuntime";

  /// The bootstrap scripts' resource paths, as stored in the content ("ScriptRuntime/modules.js.txt"). Each is
  /// read through the loader under its path without the ".txt".
  static std::vector<std::string> BootstrapScripts();

  /// Runs a piece of code and gives the value of its last statement. `chunkName` names it in stacks.
  Value Evaluate(std::string_view code, std::string_view chunkName);

  /// Fires the timers that are due, in the order in which they fell due. Gives the time until the next one.
  std::optional<std::chrono::milliseconds> Tick();

  /// The time until the next timer is due; nothing when none waits.
  std::optional<std::chrono::milliseconds> NextTimer();

  Value Global();
  Value Undefined();
  Value Null();
  Value String(std::string_view text);
  Value Number(double number);
  Value Boolean(bool flag);
  Value Object();
  /// Throws `ScriptError` for malformed JSON.
  Value FromJson(std::string_view json);
  Value Function(std::string_view name, HostFunction function);
  Value ResolvedPromise(const Value& value);
  Value RejectedPromise(std::string_view message);

private:
  struct State;
  std::unique_ptr<State> state;
};

} // namespace Script
