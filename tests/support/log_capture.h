#pragma once

#include "engine/core/log.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Testing {

/// Collects the log while it lives. An error or exception that the test did not take fails the test.
class LogCapture {
public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  ~LogCapture();

  /// The errors and exceptions logged since the last call.
  std::vector<std::string> TakeErrors();

  /// The lines of one level logged since they were last taken.
  std::vector<std::string> Take(Engine::Log::Level level);

private:
  struct Lines {
    std::mutex mutex;
    std::vector<Engine::Log::Entry> entries;
  };

  std::vector<std::string> TakeBetween(Engine::Log::Level lowest, Engine::Log::Level highest);

  // Shared with the handler, which another thread may still be running as this goes.
  std::shared_ptr<Lines> lines = std::make_shared<Lines>();
  Engine::HandlerId handler;
};

} // namespace Testing
