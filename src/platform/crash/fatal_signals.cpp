/*
 * Carries a crash from one run to the next through a small text file. Install and SetContext
 * prepare the path, the stack and the context ahead of time, so the signal handler has little more
 * to do than write out ready bytes. An uncaught exception takes the same road: the terminate
 * handler stores a reason and aborts, and SIGABRT then brings the signal handler in. ReadFile
 * parses the lines in a later run and joins signal, reason, context and frames into one report.
 * Writer and reader must agree on the line prefixes and the closing "end".
 */
#include "platform/crash/fatal_signals.h"

#include "engine/core/files.h"
#include "engine/core/text.h"
#include "engine/core/type_name.h"
#include "platform/crash/stack.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>

namespace Platform::Crash::FatalSignals {

namespace {

constexpr const char* header = "fatal-signal 1\n";
constexpr const char* fileSuffix = ".fatal";
constexpr std::array signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t contextCapacity = 64 * 1024;

// Everything the handler touches is made beforehand and lives for the whole process.
struct Prepared {
  // Zeroed, and filled up to one byte less than its size, so the text stays terminated even when
  // it is cut.
  char path[4096] = {};
  // Two buffers: `active` names the one that the handler reads, while SetContext fills the other.
  std::array<std::array<char, contextCapacity>, 2> contexts{};
  std::array<std::atomic<size_t>, 2> lengths{};
  std::atomic<int> active = 0;
  char reason[1024] = {};
  std::atomic<bool> installed = false;
  std::atomic<bool> handling = false;
  std::array<struct sigaction, signals.size()> previous{};
  std::terminate_handler previousTerminate = nullptr;
  std::mutex writers;
  std::vector<char> alternateStack;
};

// Never deleted, so a signal during the exit of the process still finds it. Install makes the
// first call at the latest, which keeps the allocation out of the handler.
Prepared& The() {
  static auto& prepared = *new Prepared;
  return prepared;
}

// write may take less than it was given, so the rest is offered again. An error ends the text
// early, as the handler has no way to report it.
void WriteAll(int file, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(file, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

void WriteText(int file, const char* text) {
  WriteAll(file, text, strlen(text));
}

// Formats by hand because printf is not among the functions allowed in a signal handler. Digits
// fill the buffer from the end: 11 puts '1' at 15 and at 14, and the two bytes from 14 on are
// written. Negating as unsigned also holds for the smallest int.
void WriteNumber(int file, int value) {
  char digits[16];
  int at = sizeof digits;
  const bool negative = value < 0;
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0 && at > 1);
  if (negative) digits[--at] = '-';
  WriteAll(file, digits + at, sizeof digits - static_cast<size_t>(at));
}

const char* SignalName(int signal) {
  switch (signal) {
  case SIGSEGV: return "SIGSEGV";
  case SIGBUS: return "SIGBUS";
  case SIGFPE: return "SIGFPE";
  case SIGILL: return "SIGILL";
  case SIGABRT: return "SIGABRT";
  default: return "SIGNAL";
  }
}

void OnFatalSignal(int signal) {
  Prepared& prepared = The();
  // Only the first fatal signal writes the file; a later one, such as a different fault raised by
  // the writing itself, goes straight to the default action.
  if (!prepared.handling.exchange(true)) {
    const int file = open(prepared.path, O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (file >= 0) {
      // Loaded once, so that the text and its length come from the same buffer.
      const int active = prepared.active.load();
      WriteText(file, header);
      WriteText(file, "signal ");
      WriteNumber(file, signal);
      WriteText(file, "\nreason ");
      WriteText(file, prepared.reason);
      WriteText(file, "\ncontext ");
      WriteAll(file, prepared.contexts[active].data(), prepared.lengths[active].load());
      WriteText(file, "\nframes\n");
      void* frames[64];
      // backtrace_symbols_fd writes one line a frame straight to the file, whereas
      // backtrace_symbols would call malloc.
      const int count = backtrace(frames, 64);
      // The first two frames are this handler and the signal trampoline.
      if (count > 2) backtrace_symbols_fd(frames + 2, count - 2, file);
      WriteText(file, "end\n");
      close(file);
    }
  }
  // With the default action back in place, the raised signal ends the process with its real cause.
  // It is blocked while its handler runs, so it takes effect once the handler returns.
  struct sigaction fallback{};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

/// An uncaught exception: its type and message go into the file that the abort then writes.
[[noreturn]] void OnTerminate() {
  Prepared& prepared = The();
  std::string reason = "std::terminate was called";
  // Null when terminate was called with no exception in flight; the first text then stands.
  if (const auto error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& caught) {
      reason = Engine::FullTypeName(typeid(caught)) + ": " + caught.what();
    } catch (...) {
      reason = "An exception of an unknown type was not caught";
    }
  }
  // The reason takes a single line of the file, so a line break in the message would cut it short
  // for ReadFile.
  for (char& c : reason) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::strncpy(prepared.reason, reason.c_str(), sizeof prepared.reason - 1);
  std::abort();
}

} // namespace

void Install(const std::filesystem::path& folder) {
  Prepared& prepared = The();
  std::filesystem::create_directories(folder);
  // The process id and the start time keep the files of different runs apart. A second Install
  // still replaces the path, but leaves the handlers as they are.
  const auto file = folder / (Engine::Format("{0}-{1}", getpid(), time(nullptr)) + fileSuffix);
  std::strncpy(prepared.path, file.c_str(), sizeof prepared.path - 1);
  if (prepared.installed.exchange(true)) return;
  // backtrace loads its library on the first call, which must not happen inside the handler.
  void* warmUp[1];
  backtrace(warmUp, 1);
  // A stack of its own, so that an overflow of the main one can still be reported.
  prepared.alternateStack.resize(std::max<size_t>(SIGSTKSZ, 64 * 1024));
  // sigaltstack holds for the calling thread alone, so Install belongs on the main thread.
  // Uninstall leaves this stack registered, which is why its memory must stay.
  stack_t stack{};
  stack.ss_sp = prepared.alternateStack.data();
  stack.ss_size = prepared.alternateStack.size();
  sigaltstack(&stack, nullptr);
  for (size_t i = 0; i < signals.size(); ++i) {
    struct sigaction action{};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signals[i], &action, &prepared.previous[i]);
  }
  prepared.previousTerminate = std::set_terminate(OnTerminate);
}

void Uninstall() {
  Prepared& prepared = The();
  if (!prepared.installed.exchange(false)) return;
  for (size_t i = 0; i < signals.size(); ++i)
    sigaction(signals[i], &prepared.previous[i], nullptr);
  std::set_terminate(prepared.previousTerminate);
}

void SetContext(const std::string& json) {
  Prepared& prepared = The();
  // Keeps two writers off the same spare buffer. The handler never takes this lock, since the
  // thread it interrupted might hold it.
  const std::lock_guard lock(prepared.writers);
  const int next = 1 - prepared.active.load();
  // A cut text would not parse; the handler then writes an empty context instead.
  const size_t length = json.size() < contextCapacity ? json.size() : 0;
  std::memcpy(prepared.contexts[next].data(), json.data(), length);
  // The context must fit one line of the file. In JSON a raw line break can only be white space
  // between tokens, so a blank means the same.
  for (size_t i = 0; i < length; ++i) {
    if (prepared.contexts[next][i] == '\n') prepared.contexts[next][i] = ' ';
  }
  // The length is stored before the switch, so a handler that sees the new index also sees its
  // length. With 0 active, buffer 1 is filled and then `active` becomes 1.
  prepared.lengths[next] = length;
  prepared.active = next;
}

bool IsFatalFile(const std::filesystem::path& file) {
  return file.extension() == fileSuffix;
}

std::optional<Report> ReadFile(const std::filesystem::path& file) {
  const auto text = Engine::Files::Read(file);
  if (!text || !text->starts_with(header)) return std::nullopt;
  const auto lines = Engine::Text::Split(*text, '\n');
  std::optional<int> signal;
  std::string reason, context;
  std::vector<std::string> frames;
  bool inFrames = false, ended = false;
  for (const auto& line : lines) {
    if (inFrames) {
      if (line == "end") {
        ended = true;
        break;
      }
      frames.push_back(ReadableFrame(line));
    } else if (line.starts_with("signal ")) {
      signal = Engine::Text::ParseNumber<int>(line.substr(7));
    } else if (line.starts_with("reason ")) {
      reason = line.substr(7);
    } else if (line.starts_with("context ")) {
      context = line.substr(8);
    } else if (line == "frames") {
      inFrames = true;
    }
  }
  // Without "end" the writing was broken off, and without a number there is no signal to name.
  if (!signal || !ended) return std::nullopt;
  Report report;
  // A missing or unreadable context costs only the user, metadata and breadcrumbs; the signal and
  // its stack are still reported.
  if (!context.empty()) {
    try {
      report = Report::FromJson(Engine::ParseJson(context));
    } catch (const std::exception&) {
      report = Report{};
    }
  }
  ErrorEvent error;
  error.errorClass = SignalName(*signal);
  // With no reason, signal 11 on Linux gives "Fatal signal 11 (SIGSEGV)".
  error.message =
      reason.empty() ? Engine::Format("Fatal signal {0} ({1})", *signal, std::string(SignalName(*signal))) : reason;
  error.stacktrace = std::move(frames);
  // Replaces whatever the context held, as it was taken before the crash and cannot know of it.
  report.errors = {std::move(error)};
  report.unhandled = true;
  report.severity = Severity::Error;
  return report;
}

} // namespace Platform::Crash::FatalSignals
