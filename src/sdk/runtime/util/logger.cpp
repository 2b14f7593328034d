#include "sdk/runtime/util/logger.h"

#include "engine/core/clock.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/core/type_name.h"
#include "sdk/runtime/config/orvel_configs.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace Orvel::Runtime {

namespace {

/// An outside logging library found at run time. None exists on our platforms, so it stays silent.
class OutsideLibraryLogger : public InternalLogger {
public:
  using InternalLogger::InternalLogger;
  bool IsLevelEnabled(LogLevel) const override { return false; }
  void Write(LogLevel, const std::string&, const std::exception_ptr&) override {}
};

/// One line per event on standard output.
class ConsoleLogger : public InternalLogger {
public:
  using InternalLogger::InternalLogger;

  void Write(LogLevel level, const std::string& message, const std::exception_ptr& error) override {
    static std::atomic<int64_t> sequence = 0;
    const auto number = ++sequence;
    const auto now =
        OrvelConfigs::UtcNow() + OrvelConfigs::ManualClockCorrection().value_or(std::chrono::milliseconds(0));
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::string stamp = Engine::Clock::FormatLocal(now, "%Y-%m-%dT%H:%M:%S") + Engine::Format(".{0:03}", millis);
    const char* name = level == LogLevel::Error ? "ERROR" : level == LogLevel::Info ? "INFO" : "DEBUG";
    std::string body = Engine::Format("{0}|{1}|{2}|{3}", number, stamp, name, message);
    if (error) body += " --> " + Engine::DescribeError(error);
    const auto shortName = declaringType.substr(declaringType.rfind('.') + 1);
    std::fputs((shortName + " " + body + "\n").c_str(), stdout);
  }
};

/// Trace events to the listeners registered in `OrvelConfigs` for the class's name or its longest prefix.
class SystemDiagnosticsLogger : public InternalLogger {
public:
  explicit SystemDiagnosticsLogger(std::string declaringType) : InternalLogger(std::move(declaringType)) {
    auto parts = Engine::Text::Split(this->declaringType, '.');
    for (size_t count = parts.size(); count > 0 && listeners.empty(); --count) {
      std::vector<std::string> prefix(parts.begin(), parts.begin() + ptrdiff_t(count));
      // A source with nothing but the default listener is passed over; the first other one is kept whole.
      auto found = OrvelConfigs::TraceListeners(Engine::Text::Join(prefix, "."));
      if (std::ranges::any_of(found, [](const auto& listener) { return listener->Name() != "Default"; })) {
        listeners = std::move(found);
      }
    }
  }

  bool IsLevelEnabled(LogLevel) const override { return !listeners.empty(); }

  void Write(LogLevel level, const std::string& message, const std::exception_ptr& error) override {
    const int id = nextId++;
    const auto type = level == LogLevel::Error  ? TraceEventType::Error
                      : level == LogLevel::Info ? TraceEventType::Information
                                                : TraceEventType::Verbose;
    const auto text = error ? message + " " + Engine::DescribeError(error) : message;
    for (const auto& listener : listeners)
      listener->Trace(type, id, text);
  }

  void Flush() override {
    for (const auto& listener : listeners)
      listener->Flush();
  }

private:
  std::vector<std::shared_ptr<TraceListener>> listeners;
  std::atomic<int> nextId = 0;
};

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Logger>> loggers;
};

Cache& Loggers() {
  static auto& cache = *new Cache;
  return cache;
}

} // namespace

std::shared_ptr<Logger> Logger::GetLogger(const std::type_info& type) {
  const auto name = Engine::FullTypeName(type);
  auto& cache = Loggers();
  const std::lock_guard lock(cache.mutex);
  auto& logger = cache.loggers[name];
  if (!logger) logger = std::make_shared<Logger>(name);
  return logger;
}

std::shared_ptr<Logger> Logger::EmptyLogger() {
  static const auto empty = [] {
    auto logger = std::make_shared<Logger>("Orvel.Runtime.EmptyLogger");
    logger->loggers.clear();
    return logger;
  }();
  return empty;
}

void Logger::ClearLoggerCache() {
  auto& cache = Loggers();
  const std::lock_guard lock(cache.mutex);
  cache.loggers.clear();
}

Logger::Logger(std::string fullTypeName) {
  loggers.push_back(std::make_unique<OutsideLibraryLogger>(fullTypeName));
  loggers.push_back(std::make_unique<ConsoleLogger>(fullTypeName));
  loggers.push_back(std::make_unique<SystemDiagnosticsLogger>(fullTypeName));
  ConfigureLoggers();
  propertyHandler = uint64_t(OrvelConfigs::PropertyChanged().Add([this](const std::string& name) {
    if (name == "LogTo") ConfigureLoggers();
  }));
}

Logger::~Logger() {
  OrvelConfigs::PropertyChanged().Remove(Engine::HandlerId(propertyHandler));
}

void Logger::ConfigureLoggers() {
  const auto logTo = OrvelConfigs::Logging();
  static constexpr LoggingOptions flags[] = {LoggingOptions::OutsideLibrary, LoggingOptions::Console,
                                             LoggingOptions::SystemDiagnostics};
  for (size_t i = 0; i < loggers.size(); ++i)
    loggers[i]->SetEnabled(HasFlag(logTo, flags[i]));
}

bool Logger::IsEnabled(LogLevel level) const {
  return std::ranges::any_of(loggers,
                             [&](const auto& sink) { return sink->IsEnabled() && sink->IsLevelEnabled(level); });
}

void Logger::Write(LogLevel level, const std::string& message, const std::exception_ptr& error) {
  for (const auto& sink : loggers) {
    if (sink->IsEnabled() && sink->IsLevelEnabled(level)) sink->Write(level, message, error);
  }
}

void Logger::Flush() {
  for (const auto& sink : loggers)
    sink->Flush();
}

} // namespace Orvel::Runtime
