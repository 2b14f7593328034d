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

  /// Where the game's screen lies in a drawable area of the given size: its largest part in the default window's
  /// shape, in its middle, for the layouts, the board and the menus are made for a phone held upright.
  struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
  };
  static ScreenArea ScreenIn(int width, int height);

private:
  struct Parts;
  std::unique_ptr<Parts> parts;
};

} // namespace App
