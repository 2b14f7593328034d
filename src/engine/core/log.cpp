/*
 * Prints each entry to standard error first and then raises `MessageLogged`, so a line is out
 * before a handler can fail.
 */
#include "engine/core/log.h"

#include "engine/core/scope_exit.h"
#include "engine/core/text.h"

#include <cstdio>

namespace Engine::Log {

namespace {

void Print(const Entry& entry) {
  const std::string lead = Text::ToLower(EnumName(entry.level)) + ": ";
  const std::string lines = lead + Text::Replace(entry.message, "\n", "\n" + lead) + "\n";
  std::fwrite(lines.data(), 1, lines.size(), stderr);
}

void Report(const Entry& entry) {
  Print(entry);

  // When a handler throws, `Guarded` logs that through `Exception`, which comes back here. The
  // flag stops the round after printing, and being per thread it leaves other threads' entries
  // reported.
  thread_local bool reporting = false;
  if (reporting) return;
  reporting = true;
  const ScopeExit done([] { reporting = false; });
  Guarded([&] { MessageLogged()(entry); });
}

} // namespace

Event<const Entry&>& MessageLogged() {
  // Never destroyed: other threads, and other statics' destructors, may log while the process exits.
  static auto& event = *new Event<const Entry&>;
  return event;
}

void Write(Level level, std::string_view message) {
  Report({level, std::string(message)});
}

void Exception(const std::exception_ptr& error) {
  Report({Level::Exception, DescribeError(error), error});
}

} // namespace Engine::Log
