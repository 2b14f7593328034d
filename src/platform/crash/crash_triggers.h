#pragma once

/// Test helpers that each end the process in their own way, so that every road of a report can be tried: what a
/// native library and the platform's own runtime would do wrong.
namespace Platform::Crash::Triggers {

/// Writes through a null pointer: a segmentation fault.
[[noreturn]] void CppNullDeRef();

/// Throws out of a function that may not throw: the runtime terminates.
[[noreturn]] void CppException();

/// Reads past the end of an array on a thread of its own, where nothing catches the error.
[[noreturn]] void CrashIndexOutOfBounds();

/// Never returns, so that the thread that calls it stops answering.
[[noreturn]] void InfiniteLoop();

} // namespace Platform::Crash::Triggers
