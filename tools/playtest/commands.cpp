/*
 * Turns the lines of a play script into input and frames for a game host, and throws Failure when
 * a line cannot be carried out. The constructor fills a table of commands; Run splits a line into
 * words, looks up the first, checks the argument count and calls the command. Commands that act on
 * the game queue input through Engine::Input and then step the host with Frame. What is on screen
 * is asked of App::ScreenQueries::Current(), whose functions may be unset, so each is tested
 * before it is called.
 */
#include "commands.h"

#include "app/screen_queries.h"
#include "engine/core/clock.h"
#include "engine/core/screen.h"
#include "engine/core/text.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

namespace Playtest {

namespace {

constexpr float frameSeconds = 1.0f / 60;
constexpr float defaultPatience = 30;

// The size check keeps a lone quote mark from counting as both opening and closing quote, which
// would make the length in Unquoted wrap around.
bool IsQuoted(const std::string& word) {
  return word.size() >= 2 && word.front() == '"' && word.back() == '"';
}

std::string Unquoted(const std::string& word) {
  return IsQuoted(word) ? word.substr(1, word.size() - 2) : word;
}

// Infinity and NaN are refused as well: Frames converts its result to an int, which is undefined
// for them, and a NaN patience would keep `until` from ever timing out.
float Number(const std::string& word) {
  const auto number = Engine::Text::ParseNumber<float>(word);
  if (!number || !std::isfinite(*number)) throw Failure("\"" + word + "\" is not a number.");
  return *number;
}

// An inactive object ends the descent, so its active children are left out too.
void PrintTree(const Engine::Object& object, int depth, std::string& out) {
  if (!object.IsActiveSelf()) return;
  out += std::string(depth * 2, ' ') + object.Name() + "\n";
  for (const auto& child : object.Children())
    PrintTree(*child, depth + 1, out);
}

} // namespace

Session::Session(App::Host& host, bool realTime) : host(host), realTime(realTime) {
  // The number is the argument count that Run checks. A command receives the whole line, so its
  // own name is words[0] and its arguments start at words[1].
  const auto add = [this](std::string name, size_t arguments, Command command) {
    commands.emplace(std::move(name), std::pair{arguments, std::move(command)});
  };
  add("wait", 1, [this](const auto& words) { Frames(Number(words[1])); });
  add("until", 2, [this](const auto& words) {
    const float patience = words.size() > 2 ? Number(words[2]) : defaultPatience;
    // Game time runs ahead of the real time that a download or a server takes, so both must have passed.
    const auto started = std::chrono::steady_clock::now();
    const auto realPatience = std::chrono::duration<float>(patience);
    // The screen is looked at before the first frame, so a thing that already shows costs no
    // frame.
    for (float waited = 0; !IsOnScreen(words[1]); waited += frameSeconds) {
      if (waited >= patience && std::chrono::steady_clock::now() - started >= realPatience)
        throw Failure(Engine::Format("{0} did not show within {1} s.", words[1], patience));
      Frame();
    }
  });
  add("tap", 2, [this](const auto& words) {
    const Engine::Vec2 at = words.size() > 2 ? ScreenPoint(words[1], words[2]) : this->Locate(words[1]);
    Touch(at, at, 0);
  });
  add("drag", 4,
      [this](const auto& words) { Touch(ScreenPoint(words[1], words[2]), ScreenPoint(words[3], words[4]), 8); });
  add("pinch", 1, [this](const auto& words) {
    Engine::Input::Pinch(Number(words[1]));
    Frame();
  });
  // The words are joined by single spaces, so a run of blanks survives only inside quotes.
  add("type", 1, [this](const auto& words) {
    std::string text;
    for (size_t index = 1; index < words.size(); ++index)
      text += (index > 1 ? " " : "") + Unquoted(words[index]);
    Engine::Input::Type(text);
    Frame();
  });
  // Press and release get a frame each, so that the game meets them in separate frames.
  add("back", 0, [this](const auto&) {
    Engine::Input::KeyDown(Engine::Input::Key::Escape);
    Frame();
    Engine::Input::KeyUp(Engine::Input::Key::Escape);
    Frame();
  });
  add("pause", 0, [this](const auto&) { this->host.Pause(); });
  add("resume", 0, [this](const auto&) {
    this->host.Resume();
    Frame();
  });
  add("quit", 0, [this](const auto&) { this->host.Quit(); });
  add("texts", 0, [](const auto&) {
    const auto& texts = App::ScreenQueries::Current().visibleTexts;
    for (const std::string& text : texts ? texts() : std::vector<std::string>{})
      std::cout << '"' << text << "\"\n";
    std::cout.flush();
  });
  add("tree", 0, [](const auto&) {
    std::string out;
    for (Engine::Scene* scene : Engine::Scenes::Loaded()) {
      out += "[" + scene->Name() + "]\n";
      for (const auto& root : scene->Roots())
        PrintTree(*root, 1, out);
    }
    std::cout << out << std::flush;
  });
  add("shot", 1, [](const auto& words) {
    const auto& shot = App::ScreenQueries::Current().shot;
    if (!shot) throw Failure("This build cannot draw a picture of the screen.");
    const std::string file = Unquoted(words[1]);
    if (!file.ends_with(".png")) throw Failure("A shot is written to a .png file.");
    // Errors from drawing or writing become a Failure with the same message, the type that the
    // other commands throw.
    try {
      shot(file);
    } catch (const std::exception& error) {
      throw Failure(error.what());
    }
  });
  AddLevelCommands();
  AddRandomCommands();
}

// Quotes stay on the word, because IsQuoted later tells a text from an object's name by them: `tap
// "New game"` gives two words, the second still quoted. A quote mark counts only at the start of a
// word.
std::vector<std::string> Session::Words(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    // The cast matters for bytes of non-ASCII text, since std::isspace is undefined for negative
    // values.
    if (std::isspace(static_cast<unsigned char>(line[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    if (line[at] == '"') {
      end = line.find('"', at + 1);
      if (end == std::string_view::npos) throw Failure("A quoted text has no closing quote.");
      ++end;
    } else {
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
        ++end;
    }
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

void Session::Run(std::string_view line) {
  const std::string_view trimmed = Engine::Text::Trim(line);
  if (trimmed.empty() || trimmed.starts_with('#')) return;
  const std::vector<std::string> words = Words(trimmed);
  const auto found = commands.find(words[0]);
  if (found == commands.end()) throw Failure("There is no command \"" + words[0] + "\".");
  const auto& [arguments, command] = found->second;
  // These three need one argument and have no upper limit here, as in `until "Play" 5` or `tap 100
  // 200`. For the rest the count must match exactly.
  const bool optional = words[0] == "until" || words[0] == "tap" || words[0] == "type";
  const size_t least = optional ? 1 : arguments;
  if (words.size() - 1 < least || (!optional && words.size() - 1 > arguments)) {
    throw Failure(Engine::Format("{0} takes {1} argument(s).", words[0], arguments));
  }
  if (host.HasQuit() && words[0] != "quit") throw Failure("The game has quit.");
  command(words);
}

// Without real time the engine's clock is moved by hand, before the host's frame so that the frame
// sees the new time. It moves on even while the host is paused and gets no frame.
void Session::Frame() {
  if (host.HasQuit()) return;
  const auto started = std::chrono::steady_clock::now();
  if (!realTime)
    Engine::Clock::Advance(
        std::chrono::duration_cast<Engine::Clock::Duration>(std::chrono::duration<float>(frameSeconds)));
  if (!host.IsPaused()) host.Frame(frameSeconds);
  if (realTime) std::this_thread::sleep_until(started + std::chrono::duration<float>(frameSeconds));
}

void Session::Frames(float seconds) {
  // Part frames round up: 0.51 s is 30.6 frames, so 31 run. The small subtraction keeps a rounding
  // error just above a whole number from adding a frame, so 0.5 s stays at 30.
  const int count = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-4f));
  for (int frame = 0; frame < count && !host.HasQuit(); ++frame)
    Frame();
}

// A quoted text matches any visible text that contains it, so "Play" is also found in "Play
// again". An unquoted name needs an object with a rectangle on screen, or just the object where
// rectOf is unset.
bool Session::IsOnScreen(const std::string& thing) const {
  const App::ScreenQueries& screen = App::ScreenQueries::Current();
  if (IsQuoted(thing)) {
    const std::string wanted = Unquoted(thing);
    if (!screen.visibleTexts) return false;
    for (const std::string& text : screen.visibleTexts()) {
      if (text.find(wanted) != std::string::npos) return true;
    }
    return false;
  }
  const Engine::Object* object = Engine::FindObject(thing);
  return object && (!screen.rectOf || screen.rectOf(*object));
}

// A quoted text is looked for as an object first, then as a bare text rectangle. Without rectOf an
// object has no point to give, so this throws where IsOnScreen would return true.
Engine::Vec2 Session::Locate(const std::string& thing) const {
  const App::ScreenQueries& screen = App::ScreenQueries::Current();
  const Engine::Object* object = nullptr;
  if (IsQuoted(thing)) {
    object = screen.objectWithText ? screen.objectWithText(Unquoted(thing)) : nullptr;
    if (!object && screen.textRect) {
      if (const auto rect = screen.textRect(Unquoted(thing))) return rect->Center();
    }
    if (!object) throw Failure(thing + " is not on screen.");
  } else {
    object = Engine::FindObject(thing);
    if (!object) throw Failure("There is no active object " + thing + ".");
  }
  const auto rect = screen.rectOf ? screen.rectOf(*object) : std::nullopt;
  if (!rect) throw Failure(thing + " is not on screen.");
  return rect->Center();
}

// The engine's y runs up from the bottom, hence the subtraction: on a screen 1920 high, y 100
// becomes 1820.
Engine::Vec2 Session::ScreenPoint(const std::string& x, const std::string& y) const {
  // As read off a shot: pixels from the top left.
  return {Number(x), float(Engine::Screen::Height()) - Number(y)};
}

// Each change of the pointer gets a frame of its own. A tap passes no move frames, which also
// skips the division, and takes 3 frames; a drag with 8 takes 11, its last move landing on `to`.
void Session::Touch(Engine::Vec2 from, Engine::Vec2 to, int moveFrames) {
  Engine::Input::PointerDown(from);
  Frame();
  for (int step = 1; step <= moveFrames; ++step) {
    Engine::Input::PointerMove(from + (to - from) * (float(step) / moveFrames));
    Frame();
  }
  Engine::Input::PointerUp(to);
  Frame();
  Frame();
}

// An unset visibleTexts reads the same as a screen without text.
std::string Session::DescribeScreen() const {
  const auto& texts = App::ScreenQueries::Current().visibleTexts;
  std::vector<std::string> shown = texts ? texts() : std::vector<std::string>{};
  std::vector<std::string> quoted;
  for (const std::string& text : shown)
    quoted.push_back("\"" + text + "\"");
  return shown.empty() ? "No text is on screen." : "On screen: " + Engine::Text::Join(quoted, ", ");
}

} // namespace Playtest
