#pragma once

#include <memory>

struct SDL_Window;

namespace Engine {

/// A GL ES 3 context with a stencil buffer, current on the thread that made it: for the host's window, or for a
/// hidden window of its own, which `SDL_VIDEODRIVER=offscreen` gives without a display.
class GlContext {
public:
  /// Asks for what the context needs (GL ES 3.0, 8 bits of alpha and stencil). Call before creating the window.
  static void PrepareWindow();

  /// A context for the host's window, made with `SDL_WINDOW_OPENGL`. Throws `InvalidOperation` if there is none.
  explicit GlContext(SDL_Window* window);

  /// A hidden window of this many pixels with its context. Starts SDL's video for as long as it lives, with the
  /// offscreen driver where there is no display.
  static std::unique_ptr<GlContext> Offscreen(int width, int height);

  GlContext(const GlContext&) = delete;
  ~GlContext();

  /// Shows what was drawn.
  void Present();

  int Width() const;
  int Height() const;

private:
  GlContext() = default;
  void Create(SDL_Window* target);

  SDL_Window* window = nullptr;
  void* context = nullptr;
  bool ownsWindow = false;
};

} // namespace Engine
