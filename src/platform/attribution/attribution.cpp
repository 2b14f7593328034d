/*
 * Holds the single configuration that the process was started with, behind one mutex that each
 * function locks before touching it. The first Start stores it and writes one log line; the
 * getters return copies, so callers keep nothing that Reset could clear.
 */
#include "platform/attribution/attribution.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <mutex>

namespace Platform::Attribution {

namespace {

std::mutex mutex;
std::optional<Configuration> running;

} // namespace

void Start(const Configuration& configuration) {
  // The token is checked before the running state, so an empty one throws even after a successful
  // start.
  if (configuration.appToken.empty()) throw Engine::ArgumentError("Ad attribution needs an app token.");
  const std::lock_guard lock(mutex);
  if (running) return;
  running = configuration;
  const std::string line =
      Engine::Format("Ad attribution started in the {0} environment.",
                     std::string(configuration.environment == Environment::Production ? "production" : "sandbox"));
  // Silence needs both settings: Suppress without the permission still writes the line. The
  // configuration is already stored either way.
  if (configuration.logLevel == LogLevel::Suppress && configuration.allowSuppressLogLevel) return;
  if (configuration.logDelegate) {
    configuration.logDelegate(line);
  } else {
    Engine::Log::Info(line);
  }
}

bool IsStarted() {
  const std::lock_guard lock(mutex);
  return running.has_value();
}

std::optional<std::pair<std::string, Environment>> Started() {
  const std::lock_guard lock(mutex);
  if (!running) return std::nullopt;
  return std::pair{running->appToken, running->environment};
}

std::optional<Configuration> StartedConfiguration() {
  const std::lock_guard lock(mutex);
  return running;
}

void Reset() {
  const std::lock_guard lock(mutex);
  running.reset();
}

} // namespace Platform::Attribution
