#pragma once

/// The curves of `Engine::Ease`, in the order of their numbers, for code that needs one line for each.
// clang-format off
#define ENGINE_EASES(X)                                                                                                \
  X(EaseInQuad) X(EaseOutQuad) X(EaseInOutQuad) X(EaseInCubic) X(EaseOutCubic) X(EaseInOutCubic) X(EaseInQuart)       \
  X(EaseOutQuart) X(EaseInOutQuart) X(EaseInQuint) X(EaseOutQuint) X(EaseInOutQuint) X(EaseInSine) X(EaseOutSine)     \
  X(EaseInOutSine) X(EaseInExpo) X(EaseOutExpo) X(EaseInOutExpo) X(EaseInCirc) X(EaseOutCirc) X(EaseInOutCirc)        \
  X(Linear) X(Spring) X(EaseInBounce) X(EaseOutBounce) X(EaseInOutBounce) X(EaseInBack) X(EaseOutBack)                \
  X(EaseInOutBack) X(EaseInElastic) X(EaseOutElastic) X(EaseInOutElastic)
// clang-format on

namespace Engine {

/// The easing curves. Content and stored tuning values spell them by name or by these numbers, so the numbers never
/// change.
enum class Ease {
  EaseInQuad = 0,
  EaseOutQuad = 1,
  EaseInOutQuad = 2,
  EaseInCubic = 3,
  EaseOutCubic = 4,
  EaseInOutCubic = 5,
  EaseInQuart = 6,
  EaseOutQuart = 7,
  EaseInOutQuart = 8,
  EaseInQuint = 9,
  EaseOutQuint = 10,
  EaseInOutQuint = 11,
  EaseInSine = 12,
  EaseOutSine = 13,
  EaseInOutSine = 14,
  EaseInExpo = 15,
  EaseOutExpo = 16,
  EaseInOutExpo = 17,
  EaseInCirc = 18,
  EaseOutCirc = 19,
  EaseInOutCirc = 20,
  Linear = 21,
  Spring = 22,
  EaseInBounce = 23,
  EaseOutBounce = 24,
  EaseInOutBounce = 25,
  EaseInBack = 26,
  EaseOutBack = 27,
  EaseInOutBack = 28,
  EaseInElastic = 29,
  EaseOutElastic = 30,
  EaseInOutElastic = 31,
};

/// The one set of easing curves, for tweens, animation clips and code that moves things itself. A curve goes from 0
/// at 0 to 1 at 1; back, elastic and spring overshoot on the way.
namespace Easing {

/// A curve in the form (start, end, value): start + (end - start) x curve(value), exactly `end` where the curve is 1.
using Function = float (*)(float start, float end, float value);

/// The curve at `t`, normally from 0 to 1. An unknown ease is linear.
float Evaluate(Ease ease, float t);

/// The three-argument form of a curve, and its derivative with respect to `value`; null for a value that names no
/// curve.
Function Of(Ease ease);
Function DerivativeOf(Ease ease);

inline constexpr float naturalLogOf2 = 0.6931472f;

// Each curve by name, and its derivative with the suffix D.
#define ENGINE_DECLARE_EASE(name)                                                                                      \
  float name(float start, float end, float value);                                                                     \
  float name##D(float start, float end, float value);
ENGINE_EASES(ENGINE_DECLARE_EASE)
#undef ENGINE_DECLARE_EASE

} // namespace Easing

} // namespace Engine
