/*
 * Exercises the script runtime from the host's side: loading modules, calls in both directions,
 * promise jobs, timers and console output. Modules come from a map in memory, while the bootstrap
 * scripts that the runtime needs at its start are copied in from the built content. Most checks
 * evaluate a piece of script and compare its result as text. Timers move only when a test calls
 * Tick, and errors that no caller can receive are looked for in the captured log.
 */
#include "engine/assets/resources.h"
#include "platform/script/runtime.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using namespace Script;
using testing::ElementsAre;
using testing::HasSubstr;

/// Modules from a map, with the bootstrap scripts from the built content.
class MemoryLoader : public ModuleLoader {
public:
  MemoryLoader() {
    // Finds the content folder from the running program and not from the working directory: a
    // binary at build/bin/test leads to build/content. The path /proc/self/exe exists on Linux.
    Engine::Resources::Mount({std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "content"});
    for (const std::string& path : Runtime::BootstrapScripts()) {
      // Resources are asked for without their ".txt" ending, so "ScriptRuntime/timers.js.txt" is
      // stored under "ScriptRuntime/timers.js". A bootstrap script that cannot be loaded makes
      // value() throw here, before any test runs.
      const std::string key = path.substr(0, path.size() - std::string_view(".txt").size());
      files[key] = Engine::Resources::LoadText(key).value();
    }
  }

  bool FileExists(std::string_view path) const override { return files.contains(std::string(path)); }
  // Throws for a path that is not in the map, so a caller has to ask FileExists first.
  std::string ReadFile(std::string_view path) const override { return files.at(std::string(path)); }

  std::map<std::string, std::string> files;
};

class ScriptRuntime : public testing::Test {
protected:
  std::string Run(std::string_view code) { return runtime.Evaluate(code, "test").ToString(); }

  Testing::LogCapture log;
  MemoryLoader loader;
  // Has to stay below the loader: members are built in order and destroyed in reverse, so the
  // loader exists before the runtime and outlives it. Tests may still add modules afterwards, as
  // files are read when a script requires them.
  Runtime runtime{loader, {.moduleRoot = "Root"}};
};

TEST_F(ScriptRuntime, RequiresModulesInTheCommonFormFromTheLoaderOnly) {
  // Asks for one module as './counter' and again as '../game/counter.js'. Both must lead to the
  // same exports object, otherwise "also" would be false. The request 'game' itself resolves to
  // the index in that folder.
  loader.files["Root/game/index"] = R"(
    exports.counter = require('./counter');
    exports.counter.count += 1;
    exports.also = require('../game/counter.js') === exports.counter;
    exports.place = __filename + ' in ' + __dirname;)";
  loader.files["Root/game/counter.js"] =
      "module.exports = { count: 0, runs: (globalThis.runs = (globalThis.runs ?? 0) + 1) };";
  // a exports early and then requires b, which requires a again while a is still running. b gets
  // the unfinished exports with early set to 1, and hands that value back as fromB.
  loader.files["Root/cycle/a"] = "exports.early = 1; exports.fromB = require('./b').seen;";
  loader.files["Root/cycle/b"] = "exports.seen = require('./a').early;";

  EXPECT_EQ(Run("const game = require('game'); [game.counter.count, game.also, game.place].join()"),
            "1,true,Root/game/index in Root/game");
  EXPECT_EQ(Run("require('game/counter').count + ' ' + runs"), "1 1") << "a module runs once";
  EXPECT_EQ(Run("require('cycle/a').fromB"), "1") << "a cycle sees what was exported so far";

  // An unknown name, a built-in of other script hosts and two paths leading out of the module root
  // all fail in the same way, and the message repeats the request as it was written.
  for (const char* request : {"missing", "fs", "../ScriptRuntime/modules", "../../etc/passwd"}) {
    EXPECT_EQ(Run(Engine::Format("try {{ require('{0}'); 'found' }} catch (e) {{ e.message }}", request)),
              Engine::Format("Cannot find module '{0}'", request));
  }
  // typeof does not throw for a name that was never declared, so this can ask for globals that
  // must not exist.
  EXPECT_EQ(Run("[typeof fetch, typeof XMLHttpRequest, typeof WebSocket, typeof process].join()"),
            "undefined,undefined,undefined,undefined");
}

TEST_F(ScriptRuntime, AFailedModuleIsNotKeptAndItsErrorNamesThePlace) {
  loader.files["Root/broken"] = "globalThis.tries = (globalThis.tries ?? 0) + 1;\n\nnull.member;";
  loader.files["Root/malformed"] = "let = = 2;";

  try {
    runtime.Evaluate("require('broken')", "chunk");
    FAIL() << "the module's error should reach the host";
  } catch (const ScriptError& error) {
    EXPECT_THAT(error.what(), HasSubstr("TypeError"));
    EXPECT_THAT(error.Stack(), HasSubstr("Root/broken:3"));
  }
  // A failed module must throw again here. If its half-filled exports had been kept, this call
  // would succeed and the count below would stay at 1.
  EXPECT_THROW(runtime.Evaluate("require('broken')", "chunk"), ScriptError);
  EXPECT_EQ(Run("tries"), "2") << "a module that failed runs again when asked for again";

  try {
    runtime.Evaluate("require('malformed')", "chunk");
    FAIL();
  } catch (const ScriptError& error) {
    // This module fails before any of its code runs, and the error must still name the module's
    // file and not the chunk that required it.
    EXPECT_THAT(error.what(), HasSubstr("SyntaxError"));
    EXPECT_THAT(error.Stack(), HasSubstr("Root/malformed:1"));
  }
}

TEST_F(ScriptRuntime, CallsTheHostAndBack) {
  std::vector<std::string> seen;
  runtime.Global().Set("host", runtime.Function("host", [&](std::span<const Value> arguments) {
    for (const Value& argument : arguments)
      seen.push_back(argument.ToText().value_or("<nothing>"));
    // An exception thrown by the host function reaches the script as an error that it can catch,
    // with the same message.
    if (arguments.empty()) throw Engine::InvalidOperation("The host refuses.");
    return runtime.String("answer");
  }));

  EXPECT_EQ(Run("host('text', 5, {b: 1, a: [true]}, null, undefined)"), "answer");
  // Strings arrive as they are, numbers as text and objects as JSON with their keys in the order
  // written; null and undefined have no text, hence the fallback.
  EXPECT_THAT(seen, ElementsAre("text", "5", R"({"b":1,"a":[true]})", "<nothing>", "<nothing>"));
  EXPECT_EQ(Run("try { host() } catch (e) { e.message }"), "The host refuses.");

  // The parentheses make this an expression, so Evaluate returns the function itself and the host
  // can call it later.
  const Value add = runtime.Evaluate("(function add(record) { if (!record) throw new Error('no record'); "
                                     "return record.a + record.b; })",
                                     "adder");
  const Value record = runtime.FromJson(R"({"a": 2, "b": 3})");
  EXPECT_EQ(add.Call(std::array{record}).ToNumber(), 5);
  try {
    // Without an argument the record is undefined, so the function throws; the stack names it
    // together with the chunk it was defined in.
    add.Call();
    FAIL();
  } catch (const ScriptError& error) {
    EXPECT_STREQ(error.what(), "no record");
    EXPECT_THAT(error.Stack(), HasSubstr("add@adder:1"));
  }
  EXPECT_THROW(runtime.FromJson("{broken"), ScriptError);
  EXPECT_EQ(runtime.FromJson(R"({"z":1,"a":{"y":null}})").ToJson(), R"({"z":1,"a":{"y":null}})");
}

TEST_F(ScriptRuntime, RunsPromiseJobsBeforeACallReturnsAndTimersOnlyInTicks) {
  // Queues work of each kind before the last statement pushes 'call'. That entry must still come
  // first, then the promise job and the microtask, all before Run returns.
  Run(R"(
    globalThis.order = [];
    Promise.resolve().then(() => order.push('job'));
    queueMicrotask(() => order.push('microtask'));
    setTimeout((what) => order.push(what), 0, 'timer');
    setTimeout(() => { throw new Error('timer failed'); }, 0);
    setTimeout(() => order.push('second timer'), 0);
    const cleared = setTimeout(() => order.push('cleared'), 0);
    clearTimeout(cleared);
    setTimeout(() => order.push('later'), 60000);
    order.push('call'))");
  EXPECT_EQ(Run("order.join()"), "call,job,microtask");
  // The timers with a delay of 0 are due at once, yet none may have run, since only Tick runs
  // them.
  EXPECT_THAT(runtime.NextTimer(), testing::Optional(testing::Le(std::chrono::milliseconds(0))));

  const auto next = runtime.Tick();
  EXPECT_EQ(Run("order.join()"), "call,job,microtask,timer,second timer");
  // What remains is the timer of 60,000 ms. The lower bound of 50,000 leaves ten seconds for a
  // slow machine.
  EXPECT_THAT(next, testing::Optional(testing::AllOf(testing::Gt(std::chrono::milliseconds(50000)),
                                                     testing::Le(std::chrono::milliseconds(60000)))));
  // The failing timer stands between two others, and 'second timer' above shows that its error is
  // logged without holding up the rest.
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("timer failed")));

  // The interval clears itself from inside its own callback on the second run, so the third Tick
  // must leave the count at 2.
  Run("globalThis.ticks = 0; const every = setInterval(() => { if (++ticks === 2) clearInterval(every); }, 0);");
  runtime.Tick();
  runtime.Tick();
  runtime.Tick();
  EXPECT_EQ(Run("ticks"), "2");
}

TEST_F(ScriptRuntime, LogsThroughTheConsole) {
  // Arguments are joined by spaces with objects as JSON, and each console method goes to its own
  // log level.
  Run("console.log('plain', 1, {a: [2]}); console.warn('careful'); console.error(new Error('bad'))");
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), ElementsAre(R"(script: plain 1 {"a":[2]})"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre("script: careful"));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("script: Error: bad")));
}

TEST(ScriptRuntimeStart, FailsWithoutItsBootstrapScripts) {
  MemoryLoader loader;
  // Takes away one script that the loader had just supplied. The constructor must throw, so the
  // gap shows at the start and not at the first call of setTimeout.
  loader.files.erase("ScriptRuntime/timers.js");
  EXPECT_THROW(Runtime(loader, {.moduleRoot = "Root"}), ScriptError);
}

} // namespace
