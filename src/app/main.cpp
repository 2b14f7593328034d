// The desktop host: the game in a phone-shaped window.

#include "app/host.h"
#include "app/options.h"
#include "app/window.h"
#include "engine/core/log.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// The signal handler sets this flag and nothing else. The main loop reads it after pumping events,
// so quitting, with its pause and quit hooks, runs in the loop and not inside the handler.
std::atomic<bool> interrupted = false;

void Interrupt(int) {
  interrupted = true;
}

} // namespace

int main(int count, char** arguments) {
  CLI::App parser("Larkhaven, a story-driven match-3 game.", "larkhaven");
  App::HostOptions options;
  App::AddHostOptions(parser, options);
  CLI11_PARSE(parser, count, arguments);

  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  try {
    App::Host host(options);
    // Declared after the host, so it is destroyed first: the renderer and the context are gone by
    // the time the host's destructor runs.
    App::Window window("Larkhaven", options.width, options.height);
    host.Start();

    using Clock = std::chrono::steady_clock;
    constexpr auto shortestFrame = std::chrono::microseconds(16'667);
    auto last = Clock::now();
    while (!host.HasQuit()) {
      window.Pump(host);
      if (interrupted) host.Quit();
      if (host.HasQuit()) break;
      const auto now = Clock::now();
      // A frame advances the game by at most 0.1 s: after a stall of 2 s it is told 0.1, not 2.
      const float seconds = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
      // Also updated on paused turns, so a long pause does not count towards the first frame after
      // it.
      last = now;
      if (host.IsPaused()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      host.Frame(seconds);
      window.Present();
      // Without a synchronised swap, frames would come as fast as the processor allows.
      if (const auto spent = Clock::now() - now; spent < shortestFrame)
        std::this_thread::sleep_for(shortestFrame - spent);
    }
    return 0;
  } catch (const std::exception& error) {
    Engine::Log::Error("Larkhaven stopped: {0}", std::string(error.what()));
    return 1;
  }
}
