#pragma once

#include "engine/async/task.h"
#include "platform/narrative/script.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace Platform::Narrative {

/// One script line's work. The player builds a new command for each line of each play, gives it the line's
/// parameters with the variables substituted, and awaits `Execute`. A subclass declares its parameters in its
/// constructor with `Parameter`; a parameter the script gives but nobody declared is a script error.
class Command {
public:
  virtual ~Command() = default;
  Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  /// Done when the line's work is; the token asks the command to stop early (the player stops, or a state reset).
  virtual Engine::Task<> Execute(std::stop_token cancel) = 0;

  /// Fills the declared parameters from the line, each value passed through `substitute`; the player has checked
  /// their names with `Accepts`. Throws `ScriptError` for a value of the wrong kind.
  void Assign(const Script& script, const ScriptLine& line,
              const std::function<std::string(std::string_view)>& substitute);

  bool Accepts(std::string_view key) const;
  const ScriptLine* Line() const { return line; }

protected:
  /// Declares a parameter read from `key` ("" for the nameless one). The field stays empty when the line lacks it.
  void Parameter(std::string key, std::optional<std::string>& field);
  void Parameter(std::string key, std::optional<bool>& field);
  void Parameter(std::string key, std::optional<float>& field);

private:
  using Reader = std::function<void(const std::string& value, const Script& script, int line)>;
  std::vector<std::pair<std::string, Reader>> parameters;
  const ScriptLine* line = nullptr;
};

/// The commands by their script names. The built-in ones are there from the start; a command registered under a
/// built-in's name (as a game registers its own "char") runs in its place from then on.
namespace Commands {

using Factory = std::function<std::unique_ptr<Command>()>;

/// Registers `T` under each of its names (aliases included).
void Register(const std::vector<std::string>& names, Factory factory);

template <class T>
void Register(const std::vector<std::string>& names) {
  Register(names, [] { return std::make_unique<T>(); });
}

/// The factory for a name, or null.
const Factory* Find(const std::string& name);

/// Back to the built-in commands only.
void Reset();

} // namespace Commands

} // namespace Platform::Narrative
