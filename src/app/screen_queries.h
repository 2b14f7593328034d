#pragma once

#include "engine/core/math.h"
#include "engine/scene/object.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace App {

/// What the playtest tool asks of the screen: where an object is, which texts show, and a picture of the frame.
/// The drawing and UI layers answer.
struct ScreenQueries {
  /// The object's rectangle on screen in pixels from the bottom left, or nothing if it is not on screen.
  std::function<std::optional<Engine::Rect>(const Engine::Object&)> rectOf;
  /// The texts that can be seen, top to bottom.
  std::function<std::vector<std::string>()> visibleTexts;
  /// The object that shows a visible text containing this one, or null.
  std::function<Engine::Object*(const std::string& text)> objectWithText;
  /// Where a visible text containing this one is drawn, for texts that no object holds (the immediate-mode GUI's).
  std::function<std::optional<Engine::Rect>(const std::string& text)> textRect;
  /// Draws the current frame into a PNG file; throws `IoError` if it cannot.
  std::function<void(const std::string& file)> shot;

  static ScreenQueries& Current();
};

} // namespace App
