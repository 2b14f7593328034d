#pragma once

#include "engine/core/event.h"
#include "engine/core/format.h"

#include <exception>
#include <string>
#include <string_view>

/// The one log. Lines go to standard error, each led by its level. Safe on any thread.
namespace Engine::Log {

enum class Level { Info, Warning, Error, Exception };

struct Entry {
  Level level;
  std::string message;
  std::exception_ptr error; ///< Set at `Level::Exception`.
};

/// Raised for every line, on the thread that wrote it. What a handler itself logs is not reported again.
Event<const Entry&>& MessageLogged();

void Write(Level level, std::string_view message);
void Exception(const std::exception_ptr& error);

inline void Info(std::string_view message) {
  Write(Level::Info, message);
}

inline void Warning(std::string_view message) {
  Write(Level::Warning, message);
}

inline void Error(std::string_view message) {
  Write(Level::Error, message);
}

template <class First, class... Rest>
void Info(Pattern<First, Rest...> pattern, const First& first, const Rest&... rest) {
  Info(Format(pattern, first, rest...));
}

template <class First, class... Rest>
void Warning(Pattern<First, Rest...> pattern, const First& first, const Rest&... rest) {
  Warning(Format(pattern, first, rest...));
}

template <class First, class... Rest>
void Error(Pattern<First, Rest...> pattern, const First& first, const Rest&... rest) {
  Error(Format(pattern, first, rest...));
}

/// Runs `action`, and logs what it throws instead of passing it on.
template <class Action>
void Guarded(Action&& action) noexcept {
  try {
    action();
  } catch (...) {
    Exception(std::current_exception());
  }
}

} // namespace Engine::Log
