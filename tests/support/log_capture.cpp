/*
 * Gathers log entries through a handler that shares its buffer with the capture, hands them out by
 * level, and turns errors nobody took into test failures.
 */
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace Testing {

using Engine::Log::Entry;
using Engine::Log::Level;

LogCapture::LogCapture()
    : handler(Engine::Log::MessageLogged().Add([lines = lines](const Entry& entry) {
        const std::lock_guard lock(lines->mutex);
        lines->entries.push_back({entry.level, entry.message});
      })) {}

LogCapture::~LogCapture() {
  // Unhooked before the leftovers are read, so that new entries stop coming in.
  Engine::Log::MessageLogged().Remove(handler);
  for (const std::string& error : TakeErrors())
    ADD_FAILURE() << "Unexpected error in the log: " << error;
}

std::vector<std::string> LogCapture::TakeErrors() {
  return TakeBetween(Level::Error, Level::Exception);
}

std::vector<std::string> LogCapture::Take(Level level) {
  return TakeBetween(level, level);
}

std::vector<std::string> LogCapture::TakeBetween(Level lowest, Level highest) {
  const std::lock_guard lock(lines->mutex);
  std::vector<std::string> taken;
  // Both ends count, and what is taken leaves the buffer.
  std::erase_if(lines->entries, [&](const Entry& entry) {
    const bool wanted = entry.level >= lowest && entry.level <= highest;
    if (wanted) taken.push_back(entry.message);
    return wanted;
  });
  return taken;
}

} // namespace Testing
