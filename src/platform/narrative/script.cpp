/*
 * Turns the text of a story script into an ordered list of commands. `Load` fetches the text from
 * the content and hands it to `Parse`, which works line by line: a command line is cut up by
 * `Words` and its condition checked by `CheckCondition`, while a dialogue line becomes a "print"
 * command. A malformed line throws through `Fail`, so a script comes back whole or not at all.
 * Variables are not looked up here; their `{Name}` marks stay in the values as written.
 */
#include "platform/narrative/script.h"

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/text.h"

namespace Platform::Narrative {

namespace {

// ASCII only, whatever the locale: a speaker's name with an accented letter does not count as a
// name, and its line becomes narration.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

/// Splits the words after a command's name; a quoted value may hold spaces, `\"` and `\\`.
std::vector<std::string> Words(const Script& script, int number, std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t') {
      ++at;
      continue;
    }
    // Quotes may open in the middle of a word and are dropped from it: `text="a b"` gives the
    // single word `text=a b`, and `""` gives an empty word.
    std::string word;
    bool quoted = false;
    while (at < text.size() && (quoted || (text[at] != ' ' && text[at] != '\t'))) {
      const char c = text[at++];
      if (c == '"') {
        quoted = !quoted;
      } else if (quoted && c == '\\' && at < text.size()) {
        word += text[at++];
      } else {
        word += c;
      }
    }
    // Each line is split by itself, so a quoted value cannot run on into the next line.
    if (quoted) script.Fail(number, "a quoted value has no closing quote");
    words.push_back(std::move(word));
  }
  return words;
}

// Checks only the form; the variable need not exist. For `Mood==happy` the operator is found at
// index 4 and `Mood` is checked as the name; the text after the operator may be anything, even
// empty.
void CheckCondition(const Script& script, int number, std::string_view condition) {
  std::string_view name = condition;
  if (name.starts_with('!')) name.remove_prefix(1);
  if (const auto comparison = name.find_first_of("=!"); comparison != std::string_view::npos) {
    // `substr` stops at the end of the text, so `Mood=` gives "=" and is refused. A leading `!`
    // cannot be combined with a comparison.
    const auto operation = name.substr(comparison, 2);
    if ((operation != "==" && operation != "!=") || condition.starts_with('!')) {
      script.Fail(number,
                  Engine::Format("the condition \"{0}\" is not Name, !Name, Name==text or Name!=text", condition));
    }
    name = name.substr(0, comparison);
  }
  if (name.empty() || !std::ranges::all_of(name, IsNameCharacter)) {
    script.Fail(number, Engine::Format("the condition \"{0}\" names no variable", condition));
  }
}

} // namespace

// The pointer leads into `parameters` and holds only until that list changes.
const std::string* ScriptLine::Find(std::string_view key) const {
  for (const auto& [name, value] : parameters) {
    if (name == key) return &value;
  }
  return nullptr;
}

void Script::Fail(int line, std::string_view message) const {
  throw ScriptError(Engine::Format("Script {0}, line {1}: {2}", name, line, message));
}

std::string Script::KeyOf(std::string_view name) {
  return Engine::Format("Story/Scripts/{0}", name);
}

Script Script::Parse(std::string name, std::string_view text) {
  // The name is set before any line is read because `Fail` puts it into its message.
  Script script{.name = std::move(name)};
  int number = 0;
  for (const std::string& raw : Engine::Text::Split(text, '\n')) {
    // Counted before blank lines and comments are passed over, so that messages give the line's
    // place in the file.
    ++number;
    const std::string_view line = Engine::Text::Trim(raw);
    if (line.empty() || line.starts_with('#')) continue;
    ScriptLine parsed{.number = number};
    if (line.starts_with('@')) {
      std::vector<std::string> words = Words(script, number, line.substr(1));
      // The test for an empty name is needed for `@""`, since `all_of` is true for an empty range.
      if (words.empty() || words.front().empty() || !std::ranges::all_of(words.front(), IsNameCharacter)) {
        script.Fail(number, "a command line starts with @ and the command's name");
      }
      parsed.command = std::move(words.front());
      for (size_t index = 1; index < words.size(); ++index) {
        const std::string& word = words[index];
        const auto equals = word.find('=');
        std::string key;
        std::string value = word;
        // Only a proper name before the first `=` makes a key. `pos=1=2` gives key `pos` and value
        // `1=2`, while `=x` or a text with a space before its `=` stays whole as the nameless
        // value.
        if (equals != std::string::npos && equals > 0 &&
            std::all_of(word.begin(), word.begin() + static_cast<long>(equals), IsNameCharacter)) {
          key = word.substr(0, equals);
          value = word.substr(equals + 1);
        }
        // Kept out of `parameters`, so a command does not meet `if` among its own values. A
        // malformed condition already fails here, before the line is run.
        if (key == "if") {
          CheckCondition(script, number, value);
          parsed.condition = std::move(value);
          continue;
        }
        if (parsed.Find(key)) {
          script.Fail(number, key.empty() ? std::string("the command has two values without a name")
                                          : Engine::Format("the parameter \"{0}\" is given twice", key));
        }
        parsed.parameters.emplace_back(std::move(key), std::move(value));
      }
    } else {
      parsed.command = "print";
      const auto colon = line.find(':');
      // Dialogue does not go through `Words`, so quotes and backslashes stay in the text. `Then he
      // said: go` has spaces before its colon and is narration as a whole.
      if (colon != std::string_view::npos && colon > 0 &&
          std::all_of(line.begin(), line.begin() + static_cast<long>(colon), IsNameCharacter)) {
        parsed.parameters.emplace_back("speaker", std::string(line.substr(0, colon)));
        parsed.parameters.emplace_back("", std::string(Engine::Text::Trim(line.substr(colon + 1))));
      } else {
        parsed.parameters.emplace_back("", std::string(line));
      }
    }
    script.lines.push_back(std::move(parsed));
  }
  return script;
}

Script Script::Load(const std::string& name) {
  std::optional<std::string> text;
  // A failed read is rethrown as `ScriptError`, so callers handle one type of error whether the
  // script is missing, unreadable or malformed.
  try {
    text = Engine::Resources::LoadText(KeyOf(name));
  } catch (const Engine::Error& error) {
    throw ScriptError(Engine::Format("Script {0}: {1}", name, error.what()));
  }
  if (!text) throw ScriptError(Engine::Format("Script {0}: there is no script \"{1}\"", name, KeyOf(name)));
  return Parse(name, *text);
}

} // namespace Platform::Narrative
