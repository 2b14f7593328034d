#pragma once

#include "platform/crash/crash_report.h"

#include <filesystem>
#include <optional>
#include <string>

/// Fatal signals and uncaught exceptions, written to a file by code that is safe inside a signal handler: nothing is
/// allocated or locked there. The file holds the report's context as it stood, the signal and the stack; the next
/// run reads it back with `ReadFile`.
namespace Platform::Crash::FatalSignals {

/// Handles SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, and uncaught exceptions, by writing one file into `folder`;
/// then the process ends by the same signal.
void Install(const std::filesystem::path& folder);
void Uninstall();

/// The report's context as JSON text, which the handler copies into its file. Longer texts are cut.
void SetContext(const std::string& json);

/// Whether the file was written by the handler.
bool IsFatalFile(const std::filesystem::path& file);

/// The report of a file that the handler wrote; nothing for a file cut short or of another kind.
std::optional<Report> ReadFile(const std::filesystem::path& file);

} // namespace Platform::Crash::FatalSignals
