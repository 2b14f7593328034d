// Runs the real game without a window, one command a line, from a script or standard input.

#include "app/host.h"
#include "app/options.h"
#include "commands.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

#include <CLI/CLI.hpp>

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

  if (seed) Engine::Random::Seed(*seed);
  if (!realTime) Engine::Clock::UseManual(Engine::Clock::Now());

  std::ifstream file;
  if (!script.empty()) file.open(script);
  std::istream& input = script.empty() ? std::cin : file;

  int status = 0;
  try {
    App::Host host(options);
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
