/*
 * Ties a GL ES 3 context to an SDL window, either the host's or a hidden one made here. Both ways
 * go through Create, which keeps the window and makes the context current. The ownsWindow flag
 * decides whether the destructor also destroys the window and gives back its hold on SDL's video.
 */
#include "engine/render/gl_context.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <SDL.h>

namespace Engine {

void GlContext::PrepareWindow() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

GlContext::GlContext(SDL_Window* window) {
  Create(window);
}

void GlContext::Create(SDL_Window* target) {
  window = target;
  context = SDL_GL_CreateContext(window);
  if (!context) throw InvalidOperation(Format("No GL ES 3 context: {0}", std::string(SDL_GetError())));
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
}

std::unique_ptr<GlContext> GlContext::Offscreen(int width, int height) {
  // Without a display, the offscreen driver still gives a surface.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 &&
      (SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"), SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)) {
    throw InvalidOperation(Format("No video for an offscreen surface: {0}", std::string(SDL_GetError())));
  }
  // SDL takes GL attributes only once video is started and uses them as the window is created, so
  // this stays between the two.
  PrepareWindow();
  SDL_Window* window = SDL_CreateWindow("Larkhaven", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    // Copied first, since shutting video down may replace SDL's message.
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw InvalidOperation(Format("No offscreen surface: {0}", error));
  }
  std::unique_ptr<GlContext> made(new GlContext);
  made->ownsWindow = true;
  try {
    made->Create(window);
  } catch (...) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Cleared because made is still destroyed as the exception leaves, and its destructor would
    // otherwise destroy the window and quit video a second time.
    made->window = nullptr;
    made->ownsWindow = false;
    throw;
  }
  return made;
}

GlContext::~GlContext() {
  // The context goes before its window, and video last.
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
  if (ownsWindow && window) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void GlContext::Present() {
  SDL_GL_SwapWindow(window);
}

int GlContext::Width() const {
  int width = 0;
  // Counted in pixels, which on a high-DPI display can outnumber the window's own units.
  SDL_GL_GetDrawableSize(window, &width, nullptr);
  return width;
}

int GlContext::Height() const {
  int height = 0;
  SDL_GL_GetDrawableSize(window, nullptr, &height);
  return height;
}

} // namespace Engine
