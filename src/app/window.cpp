/*
 * Opens the SDL window with its OpenGL context and renderer, and translates SDL's events for the
 * game. Pump drains the event queue, sending pointer, key and text events to the input and window
 * changes to the host, while Present shows the finished frame. The game's screen is a centred
 * upright area inside the window. Its offsets are kept in Parts, set by UpdateScreen and used by
 * ToScreen, so drawing and pointer positions agree on where the screen lies.
 */
#include "app/window.h"

#include "app/host.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/rendering.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace App {

namespace {

// Variants of a key, such as the main and keypad Enter, fold into one game key. Keys not listed
// give nothing and Pump ignores them; typed characters reach the game through SDL_TEXTINPUT
// instead.
std::optional<Engine::Input::Key> KeyOf(SDL_Keycode code) {
  using Engine::Input::Key;
  switch (code) {
  case SDLK_ESCAPE:
  case SDLK_AC_BACK: return Key::Escape;
  case SDLK_RETURN:
  case SDLK_KP_ENTER: return Key::Enter;
  case SDLK_BACKSPACE: return Key::Backspace;
  case SDLK_DELETE: return Key::Delete;
  case SDLK_TAB: return Key::Tab;
  case SDLK_SPACE: return Key::Space;
  case SDLK_LEFT: return Key::Left;
  case SDLK_RIGHT: return Key::Right;
  case SDLK_UP: return Key::Up;
  case SDLK_DOWN: return Key::Down;
  case SDLK_HOME: return Key::Home;
  case SDLK_END: return Key::End;
  case SDLK_LSHIFT:
  case SDLK_RSHIFT: return Key::Shift;
  case SDLK_LCTRL:
  case SDLK_RCTRL: return Key::Control;
  case SDLK_F1: return Key::F1;
  default: return std::nullopt;
  }
}

} // namespace

struct Window::Parts {
  SDL_Window* window = nullptr;
  std::unique_ptr<Engine::GlContext> context;

  /// The screen's lower left corner in drawable pixels: a window of another shape than a phone held upright shows
  /// the screen between two bars.
  int barX = 0;
  int barY = 0;

  /// The window's points to screen pixels from the bottom left.
  Engine::Vec2 ToScreen(int x, int y) const {
    // SDL reports the mouse in window points from the top left, which on a high-density display
    // are larger than pixels. In a 960x540 point window with 1920x1080 pixels and side bars of
    // 656, point (480, 0) becomes (304, 1080). Positions over the bars are not clamped, so they
    // can be negative or exceed the screen's size.
    int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
    const float scaleX = pointsWide > 0 ? float(pixelsWide) / pointsWide : 1;
    const float scaleY = pointsHigh > 0 ? float(pixelsHigh) / pointsHigh : 1;
    return {x * scaleX - barX, pixelsHigh - y * scaleY - barY};
  }

  void UpdateScreen() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    const ScreenArea screen = ScreenIn(width, height);
    barX = screen.x;
    barY = screen.y;
    Engine::Screen::SetSize(screen.width, screen.height);
    // The renderer gets the whole drawable size besides the bars, whereas Engine::Screen is told
    // only of the area between them.
    if (Engine::Renderer* renderer = Engine::Rendering::Current()) renderer->Place(barX, barY, width, height);
  }
};

Window::ScreenArea Window::ScreenIn(int width, int height) {
  // The default window's width over its height.
  constexpr double aspect = 540.0 / 960.0;
  // Whichever side is too long for the shape is cut. A 1920x1080 area gives a 608x1080 screen at x
  // 656, y 0; a 540x1200 one gives 540x960 at x 0, y 120.
  const int screenWidth = std::min(width, static_cast<int>(std::lround(height * aspect)));
  const int screenHeight = std::min(height, static_cast<int>(std::lround(width / aspect)));
  return {(width - screenWidth) / 2, (height - screenHeight) / 2, screenWidth, screenHeight};
}

Window::Window(const std::string& title, int width, int height) : parts(std::make_unique<Parts>()) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw Engine::InvalidOperation(Engine::Format("The window system cannot start: {0}", std::string(SDL_GetError())));
  }
  // Comes before the window is created, because SDL reads the OpenGL attributes at that moment.
  Engine::GlContext::PrepareWindow();
  parts->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!parts->window) {
    throw Engine::InvalidOperation(Engine::Format("The window cannot open: {0}", std::string(SDL_GetError())));
  }
  try {
    parts->context = std::make_unique<Engine::GlContext>(parts->window);
  } catch (...) {
    // A constructor that throws never reaches the destructor, so the window has to be destroyed
    // here.
    SDL_DestroyWindow(parts->window);
    throw;
  }
  SDL_GL_SetSwapInterval(1);
  Engine::Rendering::Use(Engine::CreateGlRenderer());
  SDL_StartTextInput();
  // Runs after the renderer is in use, so that the renderer too learns its place before the first
  // frame.
  parts->UpdateScreen();
}

Window::~Window() {
  SDL_StopTextInput();
  // Taken down in the reverse order of the constructor: the renderer while its context still
  // exists, then the context, then the window it was made for.
  Engine::Rendering::Use(nullptr);
  parts->context.reset();
  if (parts->window) SDL_DestroyWindow(parts->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Pump(Host& host) {
  namespace Input = Engine::Input;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
    case SDL_QUIT: host.Quit(); break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) Input::PointerDown(parts->ToScreen(event.button.x, event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) Input::PointerUp(parts->ToScreen(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION: Input::PointerMove(parts->ToScreen(event.motion.x, event.motion.y)); break;
    case SDL_MOUSEWHEEL:
      Input::Wheel(event.wheel.preciseY);
      Input::Pinch(event.wheel.preciseY * 40);
      break;
    case SDL_KEYDOWN:
      // A held key counts as one press; the system's repeats are dropped here, though repeated
      // characters can still arrive as text.
      if (const auto key = KeyOf(event.key.keysym.sym); key && !event.key.repeat) Input::KeyDown(*key);
      break;
    case SDL_KEYUP:
      if (const auto key = KeyOf(event.key.keysym.sym)) Input::KeyUp(*key);
      break;
    case SDL_TEXTINPUT: Input::Type(event.text.text); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: host.Pause(); break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN: host.Resume(); break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Pause and Resume report focus themselves. Ignoring these events while paused keeps the
        // game from hearing that it has focus again before it has resumed.
        if (!host.IsPaused()) host.Focus(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!host.IsPaused()) host.Focus(true);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: parts->UpdateScreen(); break;
      default: break;
      }
      break;
    default: break;
    }
  }
}

void Window::Present() {
  parts->context->Present();
}

int Window::Width() const {
  return Engine::Screen::Width();
}

int Window::Height() const {
  return Engine::Screen::Height();
}

} // namespace App
