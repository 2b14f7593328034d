/*
 * Takes stacks of the calling thread or of another one and makes their frames readable. To sample
 * another thread, it sends that thread a signal whose handler records raw addresses into shared
 * memory, while the caller polls for the count. Turning addresses into text allocates, so that
 * happens afterwards on the caller's side. FrameMethod relies on the line format that
 * ReadableFrame produces.
 */
#include "platform/crash/stack.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace Platform::Crash {

// Takes a line of backtrace_symbols apart: "app(_Z3foov+0x1c) [0x5d]" becomes "foo() at app+0x1c".
// Without a symbol, "app(+0x1c) [0x5d]" becomes "at app+0x1c", and a line without parentheses is
// kept whole after "at ".
std::string ReadableFrame(const std::string& raw) {
  const size_t open = raw.find('(');
  const size_t plus = raw.find('+', open);
  const size_t close = raw.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return "at " + raw;
  const std::string binary = raw.substr(0, open);
  if (plus == std::string::npos || plus > close || plus == open + 1) {
    return "at " + binary + (plus != std::string::npos && plus < close ? raw.substr(plus, close - plus) : "");
  }
  const std::string symbol = raw.substr(open + 1, plus - open - 1);
  const std::string offset = raw.substr(plus, close - plus);
  int status = 0;
  // The demangler allocates with malloc, hence free. It fails on plain C names, which are then
  // used as they are.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
  return (status == 0 && demangled ? std::string(demangled.get()) : symbol) + " at " + binary + offset;
}

namespace {

constexpr int maxFrames = 64;

/// What the sampled thread writes from inside its signal handler: only these, made beforehand.
struct Sampling {
  void* frames[maxFrames] = {};
  // -1 means no sample yet. Storing the count with release order publishes the frames written
  // before it.
  std::atomic<int> count = -1;
  std::atomic<bool> wanted = false;
  std::mutex capturing;
  std::once_flag installed;
};

Sampling& TheSampling() {
  static auto& sampling = *new Sampling;
  return sampling;
}

// A function, because SIGRTMIN is not a compile-time constant in glibc.
int SampleSignal() {
  return SIGRTMIN + 5;
}

void OnSample(int) {
  Sampling& sampling = TheSampling();
  // Takes the request, so a stray signal, or one that comes after the caller gave up, leaves the
  // frames alone.
  if (!sampling.wanted.exchange(false)) return;
  // The interrupted code may be about to read errno, which backtrace could change.
  const int saved = errno;
  sampling.count.store(backtrace(sampling.frames, maxFrames), std::memory_order_release);
  errno = saved;
}

std::vector<std::string> Readable(void* const* frames, int count) {
  std::vector<std::string> lines;
  if (count <= 0) return lines;
  const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), std::free);
  if (!symbols) return lines;
  for (int i = 0; i < count; ++i)
    lines.push_back(ReadableFrame(symbols.get()[i]));
  return lines;
}

} // namespace

// Blocks for up to `wait` and gives an empty list when no sample comes. The thread must not have
// ended and been joined, as its handle is then invalid.
std::vector<std::string> CaptureThreadStack(std::thread::native_handle_type thread, std::chrono::milliseconds wait) {
  Sampling& sampling = TheSampling();
  const std::lock_guard lock(sampling.capturing);
  std::call_once(sampling.installed, [] {
    // backtrace loads its library on the first call, which must not happen inside the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    struct sigaction action{};
    action.sa_handler = OnSample;
    // Lets many interrupted system calls resume instead of failing with EINTR in the sampled
    // thread.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SampleSignal(), &action, nullptr);
  });
  // Reset before the request opens, or it could wipe out a fresh sample.
  sampling.count = -1;
  sampling.wanted = true;
  if (pthread_kill(thread, SampleSignal()) != 0) {
    sampling.wanted = false;
    return {};
  }
  const auto limit = std::chrono::steady_clock::now() + wait;
  while (sampling.count.load(std::memory_order_acquire) < 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int count = sampling.count.load(std::memory_order_acquire);
  if (count < 0) {
    sampling.wanted = false;
    return {};
  }
  // The first two frames are the handler and the signal trampoline.
  return Readable(sampling.frames + 2, count - 2);
}

std::vector<std::string> CaptureStack(int skip) {
  void* frames[64];
  const int count = backtrace(frames, 64);
  const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), std::free);
  std::vector<std::string> lines;
  if (!symbols) return lines;
  // Frame 0 is this function, so a skip of 0 starts at its caller and a skip of 2 at frame 3.
  for (int i = 1 + skip; i < count; ++i)
    lines.push_back(ReadableFrame(symbols.get()[i]));
  return lines;
}

// "foo() at app+0x1c" gives "foo()"; a line that starts with "at " has no known method.
std::optional<std::string> FrameMethod(const std::string& frame) {
  const size_t at = frame.find(" at ");
  if (frame.starts_with("at ") || at == 0 || at == std::string::npos) return std::nullopt;
  return frame.substr(0, at);
}

} // namespace Platform::Crash
