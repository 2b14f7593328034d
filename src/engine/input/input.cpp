/*
 * Host calls only append to one queue; `BeginFrame` drains it in order into the state that the
 * getters return, so readers see steady values throughout a frame. Draining stops early where a
 * further event would hide one already taken, and the rest waits for the next frame. The pointer
 * and the held keys carry over between frames, while presses, typed text, pinch and wheel start
 * afresh. `Cancel` bypasses the queue and changes the state at once.
 */
#include "engine/input/input.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <deque>
#include <set>
#include <variant>

namespace Engine::Input {

namespace {

struct Pointer {
  enum class Kind { Down, Move, Up } kind;
  Vec2 position;
};
struct KeyEvent {
  Key key;
  bool down;
};
struct Typed {
  std::string text;
};
struct PinchEvent {
  float amount;
};
struct WheelEvent {
  float notches;
};
struct FocusLost {};

using Happening = std::variant<Pointer, KeyEvent, Typed, PinchEvent, WheelEvent, FocusLost>;

struct State {
  std::deque<Happening> queued;
  std::vector<Touch> touches;
  std::set<Key> held;
  std::set<Key> pressed;
  std::string typed;
  float pinch = 0;
  float wheel = 0;
  bool pointerDown = false;
  Vec2 pointer{0};
};

State& TheInput() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static auto& state = *new State;
  return state;
}

} // namespace

// The reference is to the live list, which the next `BeginFrame` rewrites; copy a touch to keep it
// longer.
const std::vector<Touch>& Touches() {
  return TheInput().touches;
}

bool IsKeyDown(Key key) {
  return TheInput().pressed.contains(key);
}

bool IsKeyHeld(Key key) {
  return TheInput().held.contains(key);
}

const std::string& TypedText() {
  return TheInput().typed;
}

float PinchDelta() {
  return TheInput().pinch;
}

float GetAxis(std::string_view name) {
  if (name == "Mouse ScrollWheel") return TheInput().wheel;
  throw ArgumentError(Format("There is no input axis \"{0}\".", name));
}

void PointerDown(Vec2 position) {
  TheInput().queued.push_back(Pointer{Pointer::Kind::Down, position});
}

void PointerMove(Vec2 position) {
  TheInput().queued.push_back(Pointer{Pointer::Kind::Move, position});
}

void PointerUp(Vec2 position) {
  TheInput().queued.push_back(Pointer{Pointer::Kind::Up, position});
}

void KeyDown(Key key) {
  TheInput().queued.push_back(KeyEvent{key, true});
}

void KeyUp(Key key) {
  TheInput().queued.push_back(KeyEvent{key, false});
}

void Type(std::string text) {
  TheInput().queued.push_back(Typed{std::move(text)});
}

void Pinch(float amount) {
  TheInput().queued.push_back(PinchEvent{amount});
}

void Wheel(float notches) {
  TheInput().queued.push_back(WheelEvent{notches});
}

void LoseFocus() {
  TheInput().queued.push_back(FocusLost{});
}

void Cancel() {
  State& state = TheInput();
  state.queued.clear();
  state.held.clear();
  state.pressed.clear();
  if (state.pointerDown) {
    // Readers later in this frame still learn that the touch is over; the next `BeginFrame` clears
    // the list.
    state.touches = {{.id = 0, .position = state.pointer, .phase = Phase::Cancelled}};
  }
  state.pointerDown = false;
}

void BeginFrame() {
  State& state = TheInput();
  const bool wasDown = state.pointerDown;
  // Taken before draining, so several moves add up to one delta: from x = 100 by way of 110 to 130
  // gives 30.
  const Vec2 before = state.pointer;
  state.pressed.clear();
  state.typed.clear();
  state.pinch = 0;
  state.wheel = 0;
  bool began = false;
  bool ended = false;
  bool cancelled = false;

  // A press and its release in one frame are seen over two frames, so that the touch is there in both.
  while (!state.queued.empty()) {
    Happening& next = state.queued.front();
    if (const auto* pointer = std::get_if<Pointer>(&next)) {
      if (pointer->kind == Pointer::Kind::Down) {
        // A release followed by a new press shows as Ended in this frame and Began in the next,
        // instead of merging into one touch.
        if (began || ended) break;
        // A press while the pointer is already down only moves it and begins no new touch.
        began = !state.pointerDown;
        state.pointerDown = true;
      } else if (pointer->kind == Pointer::Kind::Up) {
        // A release in the frame of its press stays queued. One without a press, such as after
        // `Cancel`, is dropped.
        if (began || !state.pointerDown) {
          if (began) break;
          state.queued.pop_front();
          continue;
        }
        ended = true;
        state.pointerDown = false;
      }
      state.pointer = pointer->position;
    } else if (const auto* key = std::get_if<KeyEvent>(&next)) {
      if (key->down) {
        // A second press of the same key waits, so two quick taps count in two frames. A repeat
        // for a key held since an earlier frame counts as pressed again.
        if (state.pressed.contains(key->key)) break;
        state.pressed.insert(key->key);
        state.held.insert(key->key);
      } else {
        // Holding the release back keeps `IsKeyHeld` true in the frame where `IsKeyDown` is.
        if (state.pressed.contains(key->key)) break;
        state.held.erase(key->key);
      }
    } else if (const auto* typed = std::get_if<Typed>(&next)) {
      state.typed += typed->text;
    } else if (const auto* pinch = std::get_if<PinchEvent>(&next)) {
      state.pinch += pinch->amount;
    } else if (const auto* wheel = std::get_if<WheelEvent>(&next)) {
      state.wheel += wheel->notches;
    } else if (std::holds_alternative<FocusLost>(next)) {
      // A touch that began or ended in this frame keeps its frame; the cancellation comes in the next.
      if (began || ended) break;
      // Set only if a touch was down. What was queued after the loss of focus is left for the next
      // frame, so a new press there cannot hide the cancellation.
      cancelled = state.pointerDown;
      state.pointerDown = false;
      state.held.clear();
      state.queued.pop_front();
      break;
    }
    state.queued.pop_front();
  }

  state.touches.clear();
  if (cancelled) {
    state.touches.push_back({.id = 0, .position = state.pointer, .phase = Phase::Cancelled});
  } else if (began) {
    // The delta stays 0 even if moves followed the press in this frame; the position already
    // includes them.
    state.touches.push_back({.id = 0, .position = state.pointer, .phase = Phase::Began});
  } else if (ended) {
    state.touches.push_back(
        {.id = 0, .position = state.pointer, .delta = state.pointer - before, .phase = Phase::Ended});
  } else if (state.pointerDown && wasDown) {
    const Vec2 delta = state.pointer - before;
    state.touches.push_back({.id = 0,
                             .position = state.pointer,
                             .delta = delta,
                             .phase = delta == Vec2(0) ? Phase::Stationary : Phase::Moved});
  }
}

} // namespace Engine::Input
