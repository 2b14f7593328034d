#include "platform/attribution/attribution.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <mutex>

namespace Platform::Attribution {

namespace {

std::mutex mutex;
std::optional<std::pair<std::string, Environment>> running;

} // namespace

void Start(const Configuration& configuration) {
  if (configuration.appToken.empty()) throw Engine::ArgumentError("Ad attribution needs an app token.");
  const std::lock_guard lock(mutex);
  if (running) return;
  running.emplace(configuration.appToken, configuration.environment);
  Engine::Log::Info("Ad attribution started in the {0} environment.",
                    std::string(configuration.environment == Environment::Production ? "production" : "sandbox"));
}

bool IsStarted() {
  const std::lock_guard lock(mutex);
  return running.has_value();
}

std::optional<std::pair<std::string, Environment>> Started() {
  const std::lock_guard lock(mutex);
  return running;
}

void Reset() {
  const std::lock_guard lock(mutex);
  running.reset();
}

} // namespace Platform::Attribution
