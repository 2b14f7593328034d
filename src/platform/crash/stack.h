#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Crash {

/// The calling thread's stack, innermost first, without the `skip` innermost frames besides this function's own.
/// A frame reads "Space::Method(arguments) at binary+0x1f" where the symbol is known, else "at binary+0x1f".
std::vector<std::string> CaptureStack(int skip = 0);

/// Another thread's stack as it stands, innermost first: a signal interrupts the thread, which records its frames
/// and goes on. Empty when the thread does not answer within `wait`. One capture at a time; the signal is one of the
/// real-time ones, which nothing else in the process uses.
std::vector<std::string> CaptureThreadStack(std::thread::native_handle_type thread, std::chrono::milliseconds wait);

/// A frame as the C library writes it ("binary(symbol+0x1f) [0xaddress]"), in the form above.
std::string ReadableFrame(const std::string& raw);

/// The method that a frame line names, if it names one.
std::optional<std::string> FrameMethod(const std::string& frame);

} // namespace Platform::Crash
