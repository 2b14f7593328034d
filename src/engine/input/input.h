#pragma once

#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <vector>

/// Touches and keys as a phone has them. The host feeds what happened; each frame's input stage turns that into the
/// state that components read during the frame. The mouse is touch 0, the wheel a pinch, Escape the back key.
/// Positions are screen pixels from the bottom left. Main thread only.
namespace Engine::Input {

enum class Key { Escape, Enter, Backspace, Delete, Tab, Space, Left, Right, Up, Down, Home, End, Shift, Control, F1 };

enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int id = 0;
  Vec2 position{0};
  /// How far it moved since the last frame.
  Vec2 delta{0};
  Phase phase = Phase::Began;
};

/// The touches of this frame. A touch still counts in the frame in which it ends.
const std::vector<Touch>& Touches();

bool IsKeyDown(Key key);
bool IsKeyHeld(Key key);

/// The text typed during this frame.
const std::string& TypedText();

/// How much a pinch widened during this frame (negative: narrowed), in pixels of distance between two fingers.
float PinchDelta();

/// A named axis of this frame: "Mouse ScrollWheel" is how far the mouse wheel turned, in notches, positive away
/// from the user. Throws `ArgumentError` for any other name.
float GetAxis(std::string_view name);

// What the host feeds, in the order it happened.
void PointerDown(Vec2 position);
void PointerMove(Vec2 position);
void PointerUp(Vec2 position);
void KeyDown(Key key);
void KeyUp(Key key);
void Type(std::string text);
void Pinch(float amount);
/// The mouse wheel, in notches; the host feeds it as a pinch too.
void Wheel(float notches);
/// The app lost focus: the next frame sees the touch that was down as cancelled, and no key held.
void LoseFocus();

/// Forgets every touch and key at once, with nothing seen by the next frame, as between two runs.
void Cancel();

/// Called by the loop's input stage.
void BeginFrame();

} // namespace Engine::Input
