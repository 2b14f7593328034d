#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform::Crash {

/// The calling thread's stack, innermost first, without the `skip` innermost frames besides this function's own.
/// A frame reads "Space::Method(arguments) at binary+0x1f" where the symbol is known, else "at binary+0x1f".
std::vector<std::string> CaptureStack(int skip = 0);

/// A frame as the C library writes it ("binary(symbol+0x1f) [0xaddress]"), in the form above.
std::string ReadableFrame(const std::string& raw);

/// The method that a frame line names, if it names one.
std::optional<std::string> FrameMethod(const std::string& frame);

} // namespace Platform::Crash
