#pragma once

#include <memory>
#include <string>

namespace App {

class Host;

/// The desktop window: portrait, resizable, with an OpenGL ES 3 context. It turns the mouse into touch 0, the wheel
/// into a pinch and Escape into the back key; minimising pauses, restoring resumes, closing pauses and quits.
class Window {
public:
  Window(const std::string& title, int width, int height);
  Window(const Window&) = delete;
  ~Window();

  /// Hands what happened since the last call to the input and the host.
  void Pump(Host& host);

  /// Shows what was drawn.
  void Present();

  /// Pixels of the drawable area.
  int Width() const;
  int Height() const;

private:
  struct Parts;
  std::unique_ptr<Parts> parts;
};

} // namespace App
