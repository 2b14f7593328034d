#pragma once

#include "engine/core/format.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Orvel::Runtime {

enum class LogLevel { Debug, Info, Error };

/// One destination of the SDK's log; which ones are on follows `OrvelConfigs::Logging`.
class InternalLogger {
public:
  explicit InternalLogger(std::string declaringType) : declaringType(std::move(declaringType)) {}
  virtual ~InternalLogger() = default;

  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool value) { enabled = value; }
  virtual bool IsLevelEnabled(LogLevel) const { return true; }
  virtual void Write(LogLevel level, const std::string& message, const std::exception_ptr& error) = 0;
  virtual void Flush() {}

protected:
  const std::string declaringType;

private:
  std::atomic<bool> enabled = true;
};

/// The SDK's diagnostics log of one class, fanned out to its sinks. With the game's settings every sink is off, and a
/// message costs one test before any formatting.
class Logger {
public:
  /// The shared logger of that class.
  static std::shared_ptr<Logger> GetLogger(const std::type_info& type);

  template <class T>
  static std::shared_ptr<Logger> For() {
    return GetLogger(typeid(T));
  }

  /// A logger with no sinks.
  static std::shared_ptr<Logger> EmptyLogger();

  /// Later `GetLogger` calls build new loggers, which see changed trace listeners.
  static void ClearLoggerCache();

  explicit Logger(std::string fullTypeName);
  Logger(const Logger&) = delete;
  ~Logger();

  /// Patterns are positional: "{0} making request {1}".
  template <class... Args>
  void InfoFormat(std::string_view pattern, const Args&... args) {
    Log(LogLevel::Info, nullptr, pattern, args...);
  }

  template <class... Args>
  void DebugFormat(std::string_view pattern, const Args&... args) {
    Log(LogLevel::Debug, nullptr, pattern, args...);
  }

  template <class... Args>
  void Debug(const std::exception_ptr& error, std::string_view pattern, const Args&... args) {
    Log(LogLevel::Debug, error, pattern, args...);
  }

  template <class... Args>
  void Error(const std::exception_ptr& error, std::string_view pattern, const Args&... args) {
    Log(LogLevel::Error, error, pattern, args...);
  }

  void Flush();

  bool IsEnabled(LogLevel level) const;

private:
  template <class... Args>
  void Log(LogLevel level, const std::exception_ptr& error, std::string_view pattern, const Args&... args) {
    if (!IsEnabled(level)) return;
    std::string message;
    try {
      message = fmt::format(fmt::runtime(pattern), Engine::Detail::Shown(args)...);
    } catch (const fmt::format_error&) {
      message = std::string(pattern);
    }
    Write(level, message, error);
  }

  void Write(LogLevel level, const std::string& message, const std::exception_ptr& error);
  void ConfigureLoggers();

  std::vector<std::unique_ptr<InternalLogger>> loggers;
  uint64_t propertyHandler = 0;
};

} // namespace Orvel::Runtime
