#pragma once

#include "engine/core/errors.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Narrative {

/// A story script that cannot be read or played; the message names the script and the line.
struct ScriptError : Engine::FormatError {
  using FormatError::FormatError;
};

/// One line of a script, as written: a command with its parameters, before any variable is substituted.
///
/// The syntax is one command a line. `# ...` is a comment. `@name first key=value key="a value"` runs the command
/// `name`; the first value without a key is the nameless parameter. Any other line is dialogue, run as the command
/// "print": `ELLIOT: Good morning!` gives the speaker and the text, a line without a leading `NAME:` is narration.
/// `{Name}` in a value or a text stands for the variable Name when the line runs; what a variable holds is never read
/// as syntax. The parameter `if` makes a line conditional: `if=Name` (the variable is "True"), `if=!Name`,
/// `if=Name==text` or `if=Name!=text`.
struct ScriptLine {
  /// From 1, in the script's file.
  int number = 0;
  std::string command;
  /// In order; the nameless parameter has the key "".
  std::vector<std::pair<std::string, std::string>> parameters;
  std::optional<std::string> condition;

  const std::string* Find(std::string_view key) const;
};

struct Script {
  std::string name;
  std::vector<ScriptLine> lines;

  /// Throws `ScriptError` naming the script and the line.
  static Script Parse(std::string name, std::string_view text);
  /// The script "Story/Scripts/<name>" of the content. Throws `ScriptError` when there is none.
  static Script Load(const std::string& name);
  static std::string KeyOf(std::string_view name);

  /// "Script <name>, line <n>: <message>".
  [[noreturn]] void Fail(int line, std::string_view message) const;
};

/// Replaces each `{Name}` with what `lookUp` gives for Name (an unknown variable stays as written).
template <class LookUp>
std::string Substitute(std::string_view text, const LookUp& lookUp) {
  std::string result;
  while (!text.empty()) {
    const auto open = text.find('{');
    const auto close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    result.append(text.substr(0, open));
    const auto name = text.substr(open + 1, close - open - 1);
    if (const std::optional<std::string> value = lookUp(name)) {
      result.append(*value);
    } else {
      result.append(text.substr(open, close - open + 1));
    }
    text.remove_prefix(close + 1);
  }
  result.append(text);
  return result;
}

} // namespace Platform::Narrative
