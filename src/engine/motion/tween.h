#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/motion/easing.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace Engine {

class Object;

namespace Detail {
struct TweenState;
} // namespace Detail

/// A tween that has been started: settings for chaining (`Tween::Move(piece, cell, 0.2f).SetEase(...)`), and what
/// the starter may ask of it later. Awaiting it in a routine waits until it has ended in whatever way. A handle that
/// names no tween is done, and its settings do nothing.
class TweenHandle {
public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<Detail::TweenState> state) : state(std::move(state)) {}

  TweenHandle& SetEase(Ease ease);
  /// Waits this long before starting; a move or scale takes its starting place only then.
  TweenHandle& SetDelay(float seconds);
  /// Runs when the tween comes to its end, not when it is cancelled or its target is destroyed.
  TweenHandle& OnComplete(std::function<void()> callback);
  /// For a sequence: runs `step` after the steps appended before it. `step` must not have started on its own yet.
  TweenHandle& Append(const TweenHandle& step);

  /// Names the tween for `Tween::Cancel`; 0 for a handle that names none.
  int Id() const;
  bool IsDone() const;
  /// Ends the tween where it is, without its completion.
  void Cancel() const;

private:
  std::shared_ptr<Detail::TweenState> state;
};

/// Tweens: values that change over time, each frame after the routines. Time is scaled unless a tween asks for real
/// time. A tween with a target runs whether the target is active or not, ends without completion when the target is
/// destroyed, and can be cancelled with the target's other tweens. Main thread only.
namespace Tween {

/// Moves an object's world position to `to`.
TweenHandle Move(Object& target, Vec3 to, float seconds);

/// Changes an object's local scale to `to`.
TweenHandle Scale(Object& target, Vec3 to, float seconds);

/// Hands `setter` the value from `from` towards `to` in each frame, and `to` itself at the end. `target` may be null.
/// A setter that throws is logged, and its tween ends.
TweenHandle Value(Object* target, float from, float to, float seconds, std::function<void(float)> setter);

/// The same for anything that can be mixed as from + (to - from) x t, such as `Vec3` and `Color`.
template <class T>
  requires(!std::is_arithmetic_v<T>)
TweenHandle Value(Object* target, T from, T to, float seconds, std::type_identity_t<std::function<void(T)>> setter) {
  return Value(target, 0.0f, 1.0f, seconds,
               [from, to, setter = std::move(setter)](float t) { setter(t == 1.0f ? to : from + (to - from) * t); });
}

/// An empty sequence, to `Append` to: its steps run one after another, and it completes after the last.
TweenHandle Sequence(Object* target = nullptr);

void Cancel(int id);
/// Cancels every tween of the target, also the steps of sequences.
void CancelAll(const Object& target);
/// Cancels every tween, as before a new run in the same process.
void CancelEverything();

/// The tweens that are running, steps of sequences not counted.
size_t Count();

} // namespace Tween

} // namespace Engine
