/*
 * Turns the texts of a script line into typed fields of a command, and keeps the table that finds
 * a command's factory by name. A command's constructor declares parameters, which stores a reader
 * for each key; `Accepts` checks a key against those readers and `Assign` runs them. The player
 * looks up factories with `Commands::Find` while it loads a script.
 */
#include "platform/narrative/command.h"

#include "engine/core/format.h"
#include "engine/core/text.h"
#include "platform/narrative/built_in_commands.h"

namespace Platform::Narrative {

namespace {

// The nameless parameter has the key "", which would read badly in an error.
std::string Named(const std::string& key) {
  return key.empty() ? std::string("the value") : Engine::Format("the parameter \"{0}\"", key);
}

} // namespace

void Command::Assign(const Script& script, const ScriptLine& given,
                     const std::function<std::string(std::string_view)>& substitute) {
  line = &given;
  for (const auto& [key, value] : given.parameters) {
    const auto reader = std::ranges::find(parameters, key, &std::pair<std::string, Reader>::first);
    // Undeclared keys are passed over here because the player has already refused them with
    // `Accepts`.
    if (reader == parameters.end()) continue;
    reader->second(substitute(value), script, given.number);
  }
}

bool Command::Accepts(std::string_view key) const {
  return std::ranges::find(parameters, key, &std::pair<std::string, Reader>::first) != parameters.end();
}

// The reader holds a reference to the field, so the field must live as long as the command; a
// copied command would write into the original's fields.
void Command::Parameter(std::string key, std::optional<std::string>& field) {
  parameters.emplace_back(std::move(key), [&field](const std::string& value, const Script&, int) { field = value; });
}

void Command::Parameter(std::string key, std::optional<bool>& field) {
  parameters.emplace_back(key, [&field, key](const std::string& value, const Script& script, int number) {
    if (Engine::Text::EqualsIgnoreCase(value, "true")) {
      field = true;
    } else if (Engine::Text::EqualsIgnoreCase(value, "false")) {
      field = false;
    } else {
      script.Fail(number, Engine::Format("{0} is true or false, not \"{1}\"", Named(key), value));
    }
  });
}

void Command::Parameter(std::string key, std::optional<float>& field) {
  parameters.emplace_back(key, [&field, key](const std::string& value, const Script& script, int number) {
    // Assigned before the check, so a text that is no number leaves the field empty.
    field = Engine::Text::ParseNumber<float>(value);
    if (!field) script.Fail(number, Engine::Format("{0} is a number, not \"{1}\"", Named(key), value));
  });
}

namespace Commands {

namespace {

// Filled with the built-in commands on first use, before a caller can add its own, so a
// registration replaces a built-in whenever it comes.
std::map<std::string, Factory>& Table() {
  static std::map<std::string, Factory> table = [] {
    std::map<std::string, Factory> builtIn;
    for (auto& [names, factory] : BuiltInCommands()) {
      for (const std::string& name : names)
        builtIn[name] = factory;
    }
    return builtIn;
  }();
  return table;
}

} // namespace

// Replaces just the names given: registering "back" leaves "background" with the built-in command.
void Register(const std::vector<std::string>& names, Factory factory) {
  for (const std::string& name : names)
    Table()[name] = factory;
}

// The pointer leads into the table, so it must not be kept across `Reset`.
const Factory* Find(const std::string& name) {
  const auto found = Table().find(name);
  return found == Table().end() ? nullptr : &found->second;
}

void Reset() {
  Table().clear();
  // Filled again by hand, since the initialiser in `Table` runs only once.
  for (auto& [names, factory] : BuiltInCommands()) {
    for (const std::string& name : names)
      Table()[name] = factory;
  }
}

} // namespace Commands

} // namespace Platform::Narrative
