/*
 * Runs the script runtime against small JavaScript modules written into a temporary content
 * folder, and checks what passes between C++ and the scripts: arguments, answers, errors, timers,
 * threads and disposal. The init module puts its Js entries on the runtime object, and the C++
 * calls reach them there and give back what the script returns or passes to its callback. The
 * callbacks of Host carry calls the other way, from the scripts to a store in memory. Making a
 * runtime already runs init, so scripts and catalogue have to be written before that.
 */
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "script_content.h"
#include "store/facade/qw_configs.h"
#include "store/runtime/qw_runtime.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <latch>
#include <map>
#include <thread>

namespace {

using namespace Quillbrook::Core::Quaywright;
using namespace Quillbrook::Core::Quaywright::Internal;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Optional;

/// Game logic whose actions show each way in which the scripts may answer.
constexpr std::string_view init = R"(
const rows = require('./rows');

module.exports = function init(config, runtime, callback) {
  globalThis.runtime = runtime;
  runtime.JsExecuteActionAsync = ({ action, inputsString, seedsString, creationTimestamp, deduplicationId, source,
                                    callback }) => {
    const inputs = JSON.parse(inputsString);
    switch (action) {
      case 'Echo':
        return callback(JSON.stringify([{ inputs, seeds: JSON.parse(seedsString), creationTimestamp, deduplicationId,
                                          source, config }]));
      case 'Fail': return callback(null, 'The action failed', 'apply@QWScripts/actions/fail:3:7');
      case 'FailEmpty': return callback('["ignored"]', '');
      case 'Throw': throw new Error('thrown at once');
      case 'Twice': callback('["first"]'); return callback('["second"]');
      case 'Job': return Promise.resolve().then(() => callback('["from a job"]'));
      case 'Later': return setTimeout(() => callback('["later"]'), inputs[0].after);
      case 'Never': return;
      case 'Forever': return setInterval(() => {}, 10);
      case 'Model': return rows.copy(runtime, inputs[0]).then(() => callback('["copied"]'), (e) => callback(null, e.message));
      case 'Follow': runtime.JsQueueAction('Next', JSON.stringify(inputs), source); return callback('[]');
      case 'Arm': setTimeout(() => { globalThis.fired = true; }, 0); return callback('[]');
      default: return callback(null, 'No action ' + action);
    }
  };
  runtime.JsGetRngSeedAsync = ({ inputsString, callback }) => callback(JSON.stringify(JSON.parse(inputsString).map((_, i) => i + 7)));
  runtime.JsGetActionMetaAsync = ({ action, callback }) => callback(JSON.stringify({ actionType: action, seedType: 'server', executeOnlyOnServer: false }));
  runtime.JsGetDbKey = ({ model, key }) => JSON.stringify({ _id: JSON.parse(key).uid, _sk: model });
  runtime.JsGetFetchModelActionMetadata = () => JSON.stringify({ actions: ['FetchInventory'], modelToActionsMap: {} });
  runtime.JsRunStaticMethod = ({ className, methodName, inputString, callback }) => callback(JSON.stringify([className, methodName, JSON.parse(inputString)]));
  runtime.JsGetStaticField = ({ className, fieldName }) => {
    if (className === 'Missing') throw new Error('There is no class ' + className);
    return String(globalThis[fieldName]);
  };
  runtime.JsReadAllModels = ({ callback }) => callback('[]');
  callback();
};
)";

// The read uses the short model name and the write the prefixed one, and both reach the host as
// given, so the tests look for the copy under quaywright_app1_Inventory. When the read is
// rejected, the write is skipped and the error goes on to the Model action, which answers with its
// message.
constexpr std::string_view rows = R"(
exports.copy = (runtime, { from, to }) =>
  runtime.JsGetModelAsync('Inventory', from, 'main')
    .then((row) => runtime.JsSetModelAsync('quaywright_app1_Inventory', to, 'main', row));
)";

/// The model store of a test: rows by "model/id/sk", and the follow-up actions asked for.
struct Host {
  // Held by the three callbacks while they use the members below. The tests touch those members
  // without it, while no script call is running.
  std::mutex mutex;
  // A null write stays in the map as an empty optional, and reading it gives the same as reading a
  // key that is absent.
  std::map<std::string, std::optional<std::string>> rows;
  std::vector<std::string> queued;

  // The callbacks keep a pointer to this host, so it has to outlive the runtime. Throws when the
  // init script fails.
  std::unique_ptr<QWRuntime> Make() {
    return std::make_unique<QWRuntime>(
        [this](const std::string& action, const std::optional<std::string>& inputs, const std::string& source) {
          const std::lock_guard lock(mutex);
          queued.push_back(Engine::Format("{0} {1} {2}", action, inputs.value_or("<none>"), source));
        },
        [this](const std::string& model, const std::string& id, const std::string& sk) {
          const std::lock_guard lock(mutex);
          // Thrown straight from the callback and not through a task; the script must still see it
          // as a rejected promise that carries this message.
          if (id == "broken") throw Engine::IoError("The disk is gone.");
          const auto found = rows.find(model + "/" + id + "/" + sk);
          // The row is copied into the lambda while the lock is held, so the pool's work does not
          // touch the map. The answer arrives through a task, and the script's promise has to wait
          // for it.
          return Engine::Task<std::optional<std::string>>(
              Engine::Pool::Run([row = found == rows.end() ? std::nullopt : found->second] { return row; }));
        },
        [this](const std::string& model, const std::string& id, const std::string& sk,
               const std::optional<std::string>& data) {
          const std::lock_guard lock(mutex);
          // The row is stored at once; the task stands just for the write's completion.
          rows[model + "/" + id + "/" + sk] = data;
          return Engine::Task<>(Engine::Pool::Run([] {}));
        });
  }
};

class ScriptBridge : public testing::Test {
protected:
  ScriptBridge() {
    QWConfigs::Initialize();
    QWConfigs::AppId = "app1";
    QWConfigs::Version = "";
    QWConfigs::SetTemporaryUserId("t1");
    content.Write("QWScripts/QWRuntime/init.js", init);
    content.Write("QWScripts/QWRuntime/rows.js", rows);
    // Catalogue entries may carry .cjs or no extension: the entry rows.cjs finds the resource
    // rows.js, which init then requires as './rows'.
    content.Write("QWScriptsCatalog/scripts.txt", "QWScripts/QWRuntime/init\nQWScripts/QWRuntime/rows.cjs\n");
  }
  // The configuration is static and shared by the tests, so it is set up afresh for whatever runs
  // next.
  ~ScriptBridge() override { QWConfigs::Initialize(); }

  // Needs a runtime made before. The seeds, time, deduplication id and source are fixed, so Echo
  // and Follow can be checked against literal text. An error in the script gives nullopt here and
  // an entry in the log.
  std::optional<std::string> Execute(const std::string& action, const std::string& inputs = "[{}]") {
    return runtime->ExecuteAction(action, inputs, "[null]", "2024-05-01T10:20:30.456Z", "0", "u1");
  }

  Testing::LogCapture log;
  Testing::ScriptContent content;
  Host host;
  // Declared last and so destroyed first, while the host that its callbacks point to still exists.
  std::unique_ptr<QWRuntime> runtime;
};

TEST_F(ScriptBridge, PassesTheArgumentsAndTheConfigurationToTheScripts) {
  runtime = host.Make();
  // The key order is that of the object literal in Echo, and config shows the values that the
  // fixture's constructor set.
  EXPECT_EQ(Execute("Echo", R"([{"item":"gem","count":5}])"),
            R"([{"inputs":[{"item":"gem","count":5}],"seeds":[null],"creationTimestamp":"2024-05-01T10:20:30.456Z",)"
            R"("deduplicationId":"0","source":"u1","config":{"AppId":"app1","UserId":"t1","ModuleRoot":"QWScripts",)"
            R"("Version":""}}])");
  // The script answers index + 7 for each input, so two inputs give 7 and 8.
  EXPECT_EQ(runtime->GetRngSeeds("Any", "[{},{}]"), "[7,8]");
  EXPECT_EQ(runtime->GetActionMeta("readonly", "[{}]"),
            R"({"actionType":"readonly","seedType":"server","executeOnlyOnServer":false})");
  // This entry returns its value instead of calling back: the uid of the key becomes _id, and the
  // model name becomes _sk.
  EXPECT_EQ(runtime->GetDbKey("Inventory", R"({"uid":"u1"})"), R"({"_id":"u1","_sk":"Inventory"})");
  EXPECT_EQ(runtime->GetFetchModelActionMetadata(), R"({"actions":["FetchInventory"],"modelToActionsMap":{}})");
  EXPECT_EQ(runtime->RunStaticMethod("Player", "Describe", R"({"a":1})"), R"(["Player","Describe",{"a":1}])");
  EXPECT_EQ(runtime->ReadAllModels(), "[]");
}

TEST_F(ScriptBridge, TakesTheFirstAnswerWheneverItComes) {
  runtime = host.Make();
  EXPECT_EQ(Execute("Twice"), R"(["first"])");
  EXPECT_EQ(Execute("Job"), R"(["from a job"])") << "promise jobs run before the call returns";

  const auto start = std::chrono::steady_clock::now();
  // The script answers from a 120 ms timer, so the call has to block and keep the timers going.
  // The lower bound catches a timer that fires early, the upper one leaves 500 ms for a slow
  // machine.
  EXPECT_EQ(Execute("Later", R"([{"after":120}])"), R"(["later"])");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 120ms);
  EXPECT_LT(waited, 120ms + 500ms) << "the wait ticks the timers until the answer comes";
}

TEST_F(ScriptBridge, LogsAScriptsErrorWithItsStackAndGivesNone) {
  runtime = host.Make();
  EXPECT_EQ(Execute("Fail"), std::nullopt);
  // One entry holds the whole chain: the outer error, the script's exception inside it, and the
  // stack that the script passed as the third argument.
  EXPECT_THAT(log.TakeErrors(), ElementsAre(AllOf(HasSubstr("InvalidOperation: The action failed"),
                                                  HasSubstr("JSRuntimeException: The action failed"),
                                                  HasSubstr("apply@QWScripts/actions/fail:3:7"))));
  // The script passes a result together with the empty message. That an error is given decides,
  // not its length, and the result is dropped.
  EXPECT_EQ(Execute("FailEmpty"), std::nullopt) << "an empty error message is still an error";
  EXPECT_EQ(log.TakeErrors().size(), 1);
  EXPECT_EQ(Execute("Throw"), std::nullopt);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("thrown at once")));
  // Never leaves no timer, promise job or host task behind, so the runtime can tell that nothing
  // will call back. Forever, used further down, keeps an interval alive and does wait.
  EXPECT_EQ(Execute("Never"), std::nullopt) << "an answer that can no longer come is not waited for";
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("JsExecuteActionAsync never called back")));
  EXPECT_EQ(Execute("Echo"), Execute("Echo")) << "the runtime goes on after a script's error";
}

TEST_F(ScriptBridge, ThrowsTheErrorsOfSynchronousEntries) {
  runtime = host.Make();
  try {
    // Entries that return their value throw to the caller, where ExecuteAction logs and gives
    // nullopt.
    runtime->GetStaticField("Missing", "field");
    FAIL();
  } catch (const QWRuntime::JSRuntimeException& error) {
    EXPECT_THAT(error.what(), HasSubstr("There is no class Missing"));
    EXPECT_THAT(error.JSStackTrace(), HasSubstr("QWScripts/QWRuntime/init:"));
  }
  content.Write("QWScripts/QWRuntime/init.js", "module.exports = (config, runtime, callback) => callback();");
  // Scripts are read when a runtime is made, so the new init needs a new runtime. It is built
  // before the assignment destroys the old one, and for a moment both exist.
  runtime = host.Make();
  // An init that sets no entries still starts; the gap shows at the first call, for entries that
  // return and for those that call back.
  EXPECT_THAT([&] { runtime->GetDbKey("Inventory", "{}"); },
              testing::ThrowsMessage<Engine::InvalidOperation>("The scripts did not set JsGetDbKey."));
  EXPECT_THAT([&] { runtime->ReadAllModels(); },
              testing::ThrowsMessage<Engine::InvalidOperation>("The scripts did not set JsReadAllModels."));
}

TEST_F(ScriptBridge, FailsToStartWithBrokenScripts) {
  content.Write("QWScripts/QWRuntime/init.js",
                "module.exports = (config, runtime, callback) => callback(null, 'No ' + config.AppId, 'init@x:1');");
  try {
    host.Make();
    FAIL();
  } catch (const Engine::InvalidOperation& error) {
    EXPECT_STREQ(error.what(), "No app1");
    // The message given to the callback becomes the outer error, and the script's stack is kept on
    // the inner one.
    const auto* inner = Engine::ErrorAs<QWRuntime::JSRuntimeException>(error.Inner());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->JSStackTrace(), "init@x:1");
  }

  content.Write("QWScripts/QWRuntime/init.js",
                "module.exports = (config, runtime, callback) => { Promise.resolve().then(() => callback()); };");
  EXPECT_NO_THROW(host.Make()) << "an answer from a promise job of the init call counts";

  content.Write("QWScripts/QWRuntime/init.js", "module.exports = (config, runtime, callback) => {};");
  EXPECT_THAT([&] { host.Make(); },
              testing::ThrowsMessage<Engine::InvalidOperation>("QWRuntime/init returned without calling back."));

  content.Write("QWScripts/QWRuntime/init.js", "module.exports = (config, runtime, callback) => {\n  nothing();\n};");
  // An exception inside init comes out unwrapped. The bad call stands on the second line of the
  // text, so loading a module must not shift its line numbers.
  EXPECT_THAT([&] { host.Make(); }, testing::Throws<QWRuntime::JSRuntimeException>(testing::Property(
                                        &QWRuntime::JSRuntimeException::JSStackTrace, HasSubstr("init:2"))));

  // The script files are still in the folder; with an empty catalogue they cannot be required.
  content.Write("QWScriptsCatalog/scripts.txt", "");
  EXPECT_THAT([&] { host.Make(); },
              testing::ThrowsMessage<QWRuntime::JSRuntimeException>(HasSubstr("Cannot find module 'QWRuntime/init'")));
}

TEST_F(ScriptBridge, ReadsAndWritesRowsAndQueuesFollowUpsThroughTheHost) {
  runtime = host.Make();
  host.rows["Inventory/u1/main"] = R"({"gem":5})";
  EXPECT_EQ(Execute("Model", R"([{"from":"u1","to":"u2"}])"), R"(["copied"])");
  EXPECT_EQ(host.rows["quaywright_app1_Inventory/u2/main"], R"({"gem":5})");
  // A missing row reaches the script as null, and the script passes that null on to the write.
  EXPECT_EQ(Execute("Model", R"([{"from":"nobody","to":"u3"}])"), R"(["copied"])");
  EXPECT_EQ(host.rows["quaywright_app1_Inventory/u3/main"], std::nullopt) << "no row reads as null and deletes";
  EXPECT_EQ(Execute("Model", R"([{"from":"broken","to":"u4"}])"), std::nullopt);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("The disk is gone.")));

  // The script parses the inputs and writes them out again before queuing, and passes on its own
  // source, u1.
  EXPECT_EQ(Execute("Follow", R"([{"n":1}])"), "[]");
  EXPECT_THAT(host.queued, ElementsAre(R"(Next [{"n":1}] u1)"));
}

TEST_F(ScriptBridge, FiresTheScriptsTimersBetweenCalls) {
  runtime = host.Make();
  // The script wraps the field in String(), so a global that is not set yet reads as the text
  // "undefined".
  EXPECT_EQ(runtime->GetStaticField("Timers", "fired"), "undefined");
  Execute("Arm");
  const auto start = std::chrono::steady_clock::now();
  // Arm answers before its timer fires, so the flag is polled. The 5 s limit turns a timer that
  // does not fire into a failure and not a hang.
  while (runtime->GetStaticField("Timers", "fired") != "true" && std::chrono::steady_clock::now() - start < 5s)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(runtime->GetStaticField("Timers", "fired"), "true");
}

TEST_F(ScriptBridge, SleepsWhileIdle) {
  runtime = host.Make();
  Execute("Arm");
  std::this_thread::sleep_for(200ms); // The timer fires, and then nothing is left to do.
  rusage before{}, after{};
  // Counts the processor time of the whole process, user and system together. A thread that spins
  // through the 300 ms would use about that much, well over the 50 ms allowed.
  getrusage(RUSAGE_SELF, &before);
  std::this_thread::sleep_for(300ms);
  getrusage(RUSAGE_SELF, &after);
  const auto busy = [](const rusage& usage) {
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  };
  EXPECT_LT(busy(after) - busy(before), 50ms);
}

TEST_F(ScriptBridge, ServesCallsFromManyThreadsOneAtATime) {
  runtime = host.Make();
  constexpr int threads = 6, rounds = 20;
  // The count has to equal the number of callers, or arrive_and_wait would not return. It lets
  // them all start together.
  std::latch start(threads);
  std::vector<std::thread> callers;
  for (int caller = 0; caller < threads; ++caller) {
    callers.emplace_back([&, caller] {
      start.arrive_and_wait();
      for (int round = 0; round < rounds; ++round) {
        // Doubled braces print as one: caller 2 in round 5 sends {"caller":2,"round":5}. Each
        // answer repeats its input, so answers swapped between callers would show.
        const std::string input = Engine::Format(R"({{"caller":{0},"round":{1}}})", caller, round);
        EXPECT_EQ(runtime->RunStaticMethod("C", "M", input), Engine::Format(R"(["C","M",{0}])", input));
        // Rounds 0, 5, 10 and 15 mix in a call that is answered from a promise job.
        if (round % 5 == 0) EXPECT_EQ(Execute("Job"), R"(["from a job"])");
      }
    });
  }
  for (std::thread& caller : callers)
    caller.join();
}

TEST_F(ScriptBridge, ServesNoDebuggerAndNeverWaitsForOne) {
  QWConfigs::DebugPort = 9229;
  QWConfigs::WaitDebugger = true;
  // Has to return although waiting for a debugger is switched on.
  runtime = host.Make();
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::IsEmpty()) << "a player's build does not mention it";

  Engine::Application::Configure({.development = true});
  runtime = host.Make();
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("The script debugger is not available; port 9229 is not served."));
  QWConfigs::DebugPort = -1;
  runtime = host.Make();
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::IsEmpty());
  // Puts the application's settings back, which the fixture does not do.
  Engine::Application::Configure({});
}

TEST_F(ScriptBridge, CancelsWaitingCallsWhenDisposed) {
  runtime = host.Make();
  std::latch started(1);
  std::thread waiting([&] {
    started.count_down();
    EXPECT_THROW(Execute("Forever"), Engine::Cancelled);
  });
  started.wait();
  std::this_thread::sleep_for(100ms); // Until the call waits for the scripts.
  std::vector<std::thread> queued;
  // On a free runtime GetDbKey would answer at once, so an error shows that these calls were held
  // behind the waiting one and then given up.
  for (int caller = 0; caller < 3; ++caller)
    queued.emplace_back([&] { EXPECT_THROW(runtime->GetDbKey("Inventory", "{}"), Engine::Error); });
  std::this_thread::sleep_for(50ms);
  runtime->Dispose();
  // The joins are part of the check: a caller that Dispose did not release would hang the test
  // here.
  waiting.join();
  for (std::thread& caller : queued)
    caller.join();
  EXPECT_THROW(runtime->ReadAllModels(), Engine::Disposed);
  // Disposing twice is allowed, and the fixture still destroys the runtime afterwards.
  runtime->Dispose();
}

} // namespace
