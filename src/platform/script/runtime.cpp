/*
 * Runs scripts in a JavaScriptCore context and gives them a host object through which they reach
 * the game. Construction fills that object and calls each bootstrap script with it, keeping what
 * the timers script returns for `Tick` and `NextTimer`. A script error stays in the context until
 * `ThrowIfFailed` turns it into a `ScriptError`; in the other direction `CallHost` turns C++
 * exceptions into script errors. The loader is held by reference and is still read when modules
 * load later, so it must outlive the runtime.
 */
#include "platform/script/runtime.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "platform/script/handles.h"

#include <array>

namespace Script {

namespace {

/// In the order in which they run: `require` first, since the others may use it.
constexpr std::array bootstrapNames{"modules", "console", "timers"};

// Puts the error's name in front of its message unless it is the plain `Error`: a TypeError reads
// "TypeError: x is not a function", an `Error` just its message.
std::string Describe(JSCException* exception) {
  const char* name = jsc_exception_get_name(exception);
  const char* message = jsc_exception_get_message(exception);
  // The returned string copies the text before the temporary `GlibText` frees it at the end of the
  // statement.
  if (!message) return GlibText(jsc_exception_to_string(exception)).Get();
  if (name && std::string_view(name) != "Error") return Engine::Format("{0}: {1}", name, message);
  return message;
}

std::string StackOf(JSCException* exception) {
  const char* backtrace = jsc_exception_get_backtrace_string(exception);
  std::string stack = backtrace ? backtrace : "";
  // A syntax error happens before its code runs, so its place is not among the frames.
  if (const char* source = jsc_exception_get_source_uri(exception)) {
    const std::string place = Engine::Format("{0}:{1}", source, jsc_exception_get_line_number(exception));
    if (stack.find(place) == std::string::npos) {
      stack.insert(0, Engine::Format("{0}:{1}{2}", place, jsc_exception_get_column_number(exception),
                                     stack.empty() ? "" : "\n"));
    }
  }
  return stack;
}

/// Calls a host function on behalf of a script, and turns what it throws into a script error.
JSCValue* CallHost(GPtrArray* arguments, gpointer data) {
  const auto& function = *static_cast<const HostFunction*>(data);
  JSCContext* context = jsc_context_get_current();
  // The callers of this function are the engine's C frames, which a C++ exception must not cross,
  // so everything that can throw stays inside the try block.
  try {
    std::vector<Value> values;
    values.reserve(arguments->len);
    for (guint index = 0; index < arguments->len; ++index) {
      // The array keeps its own references, so each argument gets one more for its `Value` to
      // release.
      values.push_back(ValueAccess::Take(JSC_VALUE(g_object_ref(g_ptr_array_index(arguments, index)))));
    }
    Value result = function(values);
    // The engine takes over the reference of the result. An empty `Value` has none to give and
    // falls through to undefined.
    if (result) return ValueAccess::Release(result);
  } catch (...) {
    jsc_context_throw(context, Engine::ErrorMessage(std::current_exception()).c_str());
  }
  return jsc_value_new_undefined(context);
}

// Deletes the heap copy that `Runtime::Function` made, once the engine lets go of the script
// function.
void FreeHost(gpointer data) {
  delete static_cast<HostFunction*>(data);
}

// An argument that is absent, undefined or null gives an empty string. Converting an object can
// run script code and throw, which `CallHost` passes back to the caller.
std::string Argument(std::span<const Value> arguments, size_t index) {
  return index < arguments.size() && !arguments[index].IsNothing() ? arguments[index].ToString() : std::string();
}

} // namespace

void ThrowIfFailed(JSCContext* context) {
  JSCException* exception = jsc_context_get_exception(context);
  if (!exception) return;
  // The texts are copied out first, since the context owns the exception and clearing may free it.
  // Without the clearing, the next check would report the same error again.
  ScriptError error(Describe(exception), StackOf(exception));
  jsc_context_clear_exception(context);
  throw error;
}

// What the host functions and the public methods share. `timers`, `resolve` and `reject` are empty
// until the constructor of `Runtime` has run the bootstrap scripts, and an empty value must not be
// called.
struct Runtime::State {
  State(const ModuleLoader& loader, Options options) : loader(loader), options(std::move(options)) {}
  State(const State&) = delete;

  const ModuleLoader& loader;
  Options options;
  JSCContext* context = jsc_context_new();
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  Value timers;
  Value resolve;
  Value reject;

  ~State() {
    // The values hold the context; they go first.
    timers = resolve = reject = Value();
    g_object_unref(context);
  }
};

Runtime::Runtime(const ModuleLoader& loader, Options options)
    : state(std::make_unique<State>(loader, std::move(options))) {
  // The functions set here capture `this`, which stays valid because a `Runtime` can be neither
  // copied nor moved.
  const Value host = Object();
  host.Set("moduleRoot", String(state->options.moduleRoot));
  host.Set("fileExists", Function("fileExists", [this](std::span<const Value> arguments) {
             return Boolean(state->loader.FileExists(Argument(arguments, 0)));
           }));
  host.Set("readFile", Function("readFile", [this](std::span<const Value> arguments) {
             return String(state->loader.ReadFile(Argument(arguments, 0)));
           }));
  // A module's text becomes the body of a function, on its first line so that the lines of stacks stay true. An
  // error in the text is left for the script that asked, with the module's place in it.
  host.Set("compile", Function("compile", [this](std::span<const Value> arguments) {
             const std::string path = Argument(arguments, 0);
             // The line break before the closing brace keeps a `//` comment at the end of a module
             // from swallowing it.
             const std::string code =
                 "(function (exports, require, module, __filename, __dirname) {" + Argument(arguments, 1) + "\n})";
             return ValueAccess::Take(
                 jsc_context_evaluate_with_source_uri(state->context, code.data(), code.size(), path.c_str(), 1));
           }));
  host.Set("log", Function("log", [](std::span<const Value> arguments) {
             const std::string level = Argument(arguments, 0), text = Argument(arguments, 1);
             if (level == "error") {
               Engine::Log::Error(text);
             } else if (level == "warning") {
               Engine::Log::Warning(text);
             } else {
               Engine::Log::Info(text);
             }
             // The empty value reaches the script as undefined.
             return Value();
           }));
  // Fractional milliseconds since the state was made. The steady clock keeps them from jumping
  // when the system time is changed.
  host.Set("now", Function("now", [this](std::span<const Value>) {
             return Number(
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - state->start).count());
           }));

  for (const char* name : bootstrapNames) {
    const std::string path = Engine::Format("{0}/{1}.js", BootstrapFolder, name);
    if (!loader.FileExists(path)) throw ScriptError(Engine::Format("The bootstrap script {0} is missing.", path), {});
    // Each bootstrap text must evaluate to a function, which is called with the host object. A
    // failure in either step leaves the constructor as a `ScriptError`.
    const Value result = Evaluate(loader.ReadFile(path), path).Call(std::array{host});
    // The timers script must return an object with the functions `tick` and `next`.
    if (std::string_view(name) == "timers") state->timers = result;
  }
  // Small script functions, kept so that the promise methods below need only a call instead of
  // evaluating code each time.
  state->resolve = Evaluate("(value) => Promise.resolve(value)", "promise");
  state->reject = Evaluate("(message) => Promise.reject(new Error(message))", "promise");
}

Runtime::~Runtime() = default;

std::vector<std::string> Runtime::BootstrapScripts() {
  std::vector<std::string> paths;
  for (const char* name : bootstrapNames)
    paths.push_back(Engine::Format("{0}/{1}.js.txt", BootstrapFolder, name));
  return paths;
}

Value Runtime::Evaluate(std::string_view code, std::string_view chunkName) {
  // The engine wants a terminated string for the name, which a view does not promise; the code
  // goes with its length instead.
  const std::string uri(chunkName);
  Value result =
      ValueAccess::Take(jsc_context_evaluate_with_source_uri(state->context, code.data(), code.size(), uri.c_str(), 1));
  ThrowIfFailed(state->context);
  return result;
}

std::optional<std::chrono::milliseconds> Runtime::Tick() {
  // The script's `tick` runs the due timers and returns the wait in milliseconds. It is called
  // without a receiver, so it cannot rely on `this`. An error that it lets out is thrown from
  // here.
  const Value next = state->timers.Get("tick").Call();
  if (!next.IsNumber() || next.ToNumber() < 0) return std::nullopt;
  // The fraction is cut off: 16.7 becomes 16 ms, so a caller that waits this long may wake
  // slightly before the timer is due.
  return std::chrono::milliseconds(static_cast<int64_t>(next.ToNumber()));
}

// Reads the answer of the script's `next` as `Tick` does that of `tick`: a negative number, or
// anything but a number, means that no timer waits.
std::optional<std::chrono::milliseconds> Runtime::NextTimer() {
  const Value next = state->timers.Get("next").Call();
  if (!next.IsNumber() || next.ToNumber() < 0) return std::nullopt;
  return std::chrono::milliseconds(static_cast<int64_t>(next.ToNumber()));
}

Value Runtime::Global() {
  return ValueAccess::Take(jsc_context_get_global_object(state->context));
}

Value Runtime::Undefined() {
  return ValueAccess::Take(jsc_value_new_undefined(state->context));
}

Value Runtime::Null() {
  return ValueAccess::Take(jsc_value_new_null(state->context));
}

Value Runtime::String(std::string_view text) {
  // Passing bytes with a length keeps text that holds a zero character whole, and needs no
  // terminator. The value does not depend on `bytes` after the call, so our reference is dropped
  // at once.
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  Value value = ValueAccess::Take(jsc_value_new_string_from_bytes(state->context, bytes));
  g_bytes_unref(bytes);
  return value;
}

Value Runtime::Number(double number) {
  return ValueAccess::Take(jsc_value_new_number(state->context, number));
}

Value Runtime::Boolean(bool flag) {
  return ValueAccess::Take(jsc_value_new_boolean(state->context, flag));
}

Value Runtime::Object() {
  return ValueAccess::Take(jsc_value_new_object(state->context, nullptr, nullptr));
}

Value Runtime::FromJson(std::string_view json) {
  Value value = ValueAccess::Take(jsc_value_new_from_json(state->context, std::string(json).c_str()));
  ThrowIfFailed(state->context);
  return value;
}

Value Runtime::Function(std::string_view name, HostFunction function) {
  // The engine owns the heap copy of `function` from here on and hands it to `CallHost` as `data`
  // on each call, until `FreeHost` deletes it.
  return ValueAccess::Take(jsc_value_new_function_variadic(state->context, std::string(name).c_str(),
                                                           G_CALLBACK(CallHost), new HostFunction(std::move(function)),
                                                           FreeHost, JSC_TYPE_VALUE));
}

Value Runtime::ResolvedPromise(const Value& value) {
  return state->resolve.Call(std::array{value});
}

Value Runtime::RejectedPromise(std::string_view message) {
  // The message travels as an argument and not as part of the code, so quotes in it need no
  // escaping.
  return state->reject.Call(std::array{String(message)});
}

} // namespace Script
