/*
 * Feeds SDL key events through the window's pump into the engine's input, and checks the
 * arithmetic that fits an upright screen into a window of another shape.
 */
#include "app/host.h"
#include "app/window.h"
#include "engine/input/input.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <array>

namespace {

using Engine::Input::Key;

// Puts a key press on SDL's own queue, where it waits until the window pumps. The fields not set
// here stay zero.
void Press(SDL_Keycode code, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = code;
  event.key.repeat = repeat;
  SDL_PushEvent(&event);
}

TEST(Window, TheKeyboardsKeysReachTheInputAsThePhonesKeysAndARepeatIsNoNewPress) {
  // The last argument keeps a driver already named in the environment. It has to be set before the
  // window starts SDL's video.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  App::Host host({.dataDir = data.Path()});
  // Kept for the process, as the drivers' caches are, so that the leak checker still knows whose they are.
  static App::Window& window = *new App::Window("Keys", 54, 96);
  window.Pump(host);
  Engine::Input::BeginFrame();

  const std::vector<std::pair<SDL_Keycode, Key>> keys{{SDLK_ESCAPE, Key::Escape},  {SDLK_AC_BACK, Key::Escape},
                                                      {SDLK_SPACE, Key::Space},    {SDLK_RETURN, Key::Enter},
                                                      {SDLK_KP_ENTER, Key::Enter}, {SDLK_RSHIFT, Key::Shift}};
  for (const auto& [code, key] : keys) {
    Press(code);
    window.Pump(host);
    Engine::Input::BeginFrame();
    EXPECT_TRUE(Engine::Input::IsKeyDown(key)) << SDL_GetKeyName(code);
    // Lets the key go, so that the second code for Escape or Enter counts as a new press and not
    // as one still held.
    Engine::Input::Cancel();
  }

  Press(SDLK_SPACE, true);
  window.Pump(host);
  Engine::Input::BeginFrame();
  EXPECT_FALSE(Engine::Input::IsKeyHeld(Key::Space)) << "a held key's repeats are not presses";
}

TEST(Window, TheScreenIsTheWindowsLargestUprightPartInItsMiddle) {
  struct Case {
    int width, height, x, y, screenWidth, screenHeight;
  };
  // The screen keeps 9:16. At 960x600 the height limits it: 600 * 9 / 16 = 337.5, rounded to 338,
  // and (960 - 338) / 2 = 311 on the left. At 720x1600 the width does: 720 * 16 / 9 = 1280, with
  // (1600 - 1280) / 2 = 160 above. A 1x1 window still gets one pixel.
  for (const Case& c : {Case{540, 960, 0, 0, 540, 960}, Case{960, 600, 311, 0, 338, 600},
                        Case{720, 1600, 0, 160, 720, 1280}, Case{1, 1, 0, 0, 1, 1}}) {
    const App::Window::ScreenArea screen = App::Window::ScreenIn(c.width, c.height);
    EXPECT_EQ((std::array{screen.x, screen.y, screen.width, screen.height}),
              (std::array{c.x, c.y, c.screenWidth, c.screenHeight}))
        << c.width << "x" << c.height;
  }
}

} // namespace
