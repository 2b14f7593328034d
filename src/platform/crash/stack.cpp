#include "platform/crash/stack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace Platform::Crash {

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
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
  return (status == 0 && demangled ? std::string(demangled.get()) : symbol) + " at " + binary + offset;
}

std::vector<std::string> CaptureStack(int skip) {
  void* frames[64];
  const int count = backtrace(frames, 64);
  const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), std::free);
  std::vector<std::string> lines;
  if (!symbols) return lines;
  for (int i = 1 + skip; i < count; ++i)
    lines.push_back(ReadableFrame(symbols.get()[i]));
  return lines;
}

std::optional<std::string> FrameMethod(const std::string& frame) {
  const size_t at = frame.find(" at ");
  if (frame.starts_with("at ") || at == 0 || at == std::string::npos) return std::nullopt;
  return frame.substr(0, at);
}

} // namespace Platform::Crash
