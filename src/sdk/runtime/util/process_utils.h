#pragma once

#include "engine/async/task.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Util::OrvelSDKUtils {

/// A program and its arguments, run directly, with its output captured.
struct ProcessStartInfo {
  std::string FileName;
  std::vector<std::string> Arguments;
};

struct ProcessExecutionResult {
  int ExitCode = 0;
  std::string StandardOutput;
  std::string StandardError;
};

/// Runs the program to its end, reading both outputs; throws `Engine::IoError` when it cannot start.
ProcessExecutionResult RunProcess(const ProcessStartInfo& info);
/// The same on a pool task.
Engine::Task<ProcessExecutionResult> RunProcessAsync(ProcessStartInfo info);

/// A rooted path.
bool IsAbsolutePath(std::string_view path);

} // namespace Orvel::Util::OrvelSDKUtils
