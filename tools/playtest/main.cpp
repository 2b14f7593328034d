// Runs the real game without a window, one command a line, from a script or standard input.

#include "app/host.h"
#include "app/options.h"
#include "app/screen_queries.h"
#include "app/window.h"
#include "commands.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scope_exit.h"
#include "engine/core/screen.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/rendering.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int count, char** arguments) {
  CLI::App parser("Plays Larkhaven without a window, one command a line.", "playtest");
  App::HostOptions options;
  App::AddHostOptions(parser, options);
  std::optional<uint64_t> seed;
  bool realTime = false;
  std::string script;
  parser.add_option("--seed", seed, "Makes chance repeatable");
  parser.add_flag("--real-time", realTime, "Lets game time pass as real time does");
  parser.add_option("script", script, "A file of commands; standard input if none")->check(CLI::ExistingFile);
  CLI11_PARSE(parser, count, arguments);
  // Without a window, and without a sound card.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  if (seed) Engine::Random::Seed(*seed);
  if (!realTime) Engine::Clock::UseManual(Engine::Clock::Now());

  std::ifstream file;
  if (!script.empty()) file.open(script);
  std::istream& input = script.empty() ? std::cin : file;

  int status = 0;
  try {
    // Frames are counted, not drawn, until a picture of one is asked for.
    std::unique_ptr<Engine::GlContext> drawing;
    const Engine::ScopeExit stopDrawing([] { Engine::Rendering::Use(nullptr); });
    App::Host host(options);
    // The game's screen is the part of the window that the real window shows it in, without the bars beside it.
    const App::Window::ScreenArea screen = App::Window::ScreenIn(options.width, options.height);
    Engine::Screen::SetSize(screen.width, screen.height);
    Engine::Rendering::Use(Engine::CreateNullRenderer());
    App::ScreenQueries::Current().shot = [&](const std::string& file) {
      if (!drawing) {
        drawing = Engine::GlContext::Offscreen(Engine::Screen::Width(), Engine::Screen::Height());
        Engine::Rendering::Use(Engine::CreateGlRenderer());
      }
      Engine::Rendering::WritePng(file, Engine::Screen::Width(), Engine::Screen::Height(),
                                  Engine::Rendering::Capture());
    };
    host.Start();
    Playtest::Session session(host, realTime);
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
      try {
        session.Run(line);
      } catch (const Playtest::Failure& failure) {
        std::cerr << "failed: line " << number << ": " << line << "\n  " << failure.what() << "\n  "
                  << session.DescribeScreen() << std::endl;
        status = 1;
        break;
      }
      if (session.HasQuit()) break;
    }
  } catch (const std::exception& error) {
    Engine::Log::Error("The game stopped: {0}", std::string(error.what()));
    status = 1;
  }
  return status;
}
