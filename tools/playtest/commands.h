#pragma once

#include "app/host.h"
#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Playtest {

/// A command that could not be carried out, with what was wrong.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Plays the game through commands, one a line, with input that takes the road a finger's would. Game time passes
/// in frames of 1/60 s, on a clock of its own unless real time is asked for.
class Session {
public:
  Session(App::Host& host, bool realTime);

  /// Runs one line; blank lines and lines starting with "#" do nothing. Throws `Failure`.
  void Run(std::string_view line);

  bool HasQuit() const { return host.HasQuit(); }

  /// What is on screen, for a failure's report.
  std::string DescribeScreen() const;

  /// Splits a line into words; "quoted text" stays one word, quotes kept.
  static std::vector<std::string> Words(std::string_view line);

private:
  using Command = std::function<void(const std::vector<std::string>&)>;

  /// The level's commands: swap, board, autoplay.
  void AddLevelCommands();
  void Autoplay();
  /// The random inputs and the way home: random, home.
  void AddRandomCommands();
  /// Taps, drags, back presses, pauses and quits, drawn from a generator of their own.
  void RandomInputs(int count, uint64_t seed);
  /// Goes the way a player would towards the town until its play button can be pressed.
  void Home(float patience);

  void Frames(float seconds);
  void Frame();
  Engine::Vec2 Locate(const std::string& thing) const;
  bool IsOnScreen(const std::string& thing) const;
  Engine::Vec2 ScreenPoint(const std::string& x, const std::string& y) const;
  void Touch(Engine::Vec2 from, Engine::Vec2 to, int moveFrames);

  App::Host& host;
  bool realTime;
  std::map<std::string, std::pair<size_t, Command>, std::less<>> commands;
};

} // namespace Playtest
