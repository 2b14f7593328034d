/*
 * Holds the easing curves as pairs of value and slope functions in a table indexed by the number
 * of `Ease`. `Evaluate` looks a curve up at run time, while the named functions, generated from
 * `ENGINE_EASES`, fix their index at compile time and scale the curve to a start and an end. `Of`
 * and `DerivativeOf` hand out pointers to those named functions. Nothing here changes after
 * start-up, so calls do not depend on each other.
 */
#include "engine/motion/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Engine::Easing {

namespace {

// Every curve computes in 32-bit floats, as the values that it eases are floats.
constexpr float pi = std::numbers::pi_v<float>;

/// A curve and its slope, from 0 to 1.
struct Curve {
  float (*value)(float t);
  // The derivative by `t`, written by hand: whoever changes a value function must change its slope
  // too.
  float (*slope)(float t);
};

constexpr float ln2 = naturalLogOf2;

template <int P>
float Power(float x) {
  float result = 1;
  for (int i = 0; i < P; ++i)
    result *= x;
  return result;
}

template <int P>
constexpr Curve powerIn{[](float t) { return Power<P>(t); }, [](float t) { return P * Power<P - 1>(t); }};

// The in curve turned by half a turn: for P = 2, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
template <int P>
constexpr Curve powerOut{[](float t) { return 1 - Power<P>(1 - t); }, [](float t) { return P * Power<P - 1>(1 - t); }};

// Two half-size copies that meet at 0.5: for P = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
// In the slope, the factor 0.5 and the inner factor 2 cancel out.
template <int P>
constexpr Curve powerInOut{[](float t) { return t < 0.5f ? 0.5f * Power<P>(2 * t) : 1 - 0.5f * Power<P>(2 - 2 * t); },
                           [](float t) { return P * Power<P - 1>(t < 0.5f ? 2 * t : 2 - 2 * t); }};

// Bounce: four falling arcs, the last ones lower.
float OutBounce(float t) {
  // k is d squared, so the first arc reaches exactly 1 at t = 1 / d. Each later arc is centred
  // between its limits and lifted so that it touches 1 at both ends: the second has a half width
  // of 0.5 / d, which gives 0.25 + 0.75. Changing one constant alone breaks these joints.
  constexpr float k = 7.5625f, d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) return k * (t - 1.5f / d) * (t - 1.5f / d) + 0.75f;
  if (t < 2.5f / d) return k * (t - 2.25f / d) * (t - 2.25f / d) + 0.9375f;
  return k * (t - 2.625f / d) * (t - 2.625f / d) + 0.984375f;
}

float OutBounceSlope(float t) {
  constexpr float k = 7.5625f, d = 2.75f;
  // The limits must match those of `OutBounce`. The slope jumps where arcs meet, and the joint
  // belongs to the later arc: at t = 1 / d it is -2.75, not 5.5.
  if (t < 1 / d) return 2 * k * t;
  if (t < 2 / d) return 2 * k * (t - 1.5f / d);
  if (t < 2.5f / d) return 2 * k * (t - 2.25f / d);
  return 2 * k * (t - 2.625f / d);
}

// Sets how far the curve swings past its ends: `EaseInBack` dips to about -0.1.
constexpr float back = 1.70158f;
// The in-out form halves each swing, so it needs the larger constant to overshoot by about 0.1 as
// well.
constexpr float backInOut = back * 1.525f;

// Elastic: period 0.3 and amplitude 1, in all three forms.
constexpr float period = 0.3f;
// A quarter period makes the sine -1 at u = 0, where the in arc is therefore 1 and the out arc -1.
constexpr float phase = period / 4;
constexpr float omega = 2 * pi / period;

// Takes u from -1 to 0. At -1 it is still about -0.0005 rather than 0, so the value curves return
// their end points directly.
float InElasticArc(float u) {
  return -std::exp2(10 * u) * std::sin((u - phase) * omega);
}

float InElasticArcSlope(float u) {
  const float w = (u - phase) * omega;
  // Product rule; `ln2` comes from differentiating the power of two.
  return -std::exp2(10 * u) * (10 * ln2 * std::sin(w) + omega * std::cos(w));
}

// Takes u from 0 to 1 and swings around 0, so callers add 1 to settle at the target.
float OutElasticArc(float u) {
  return std::exp2(-10 * u) * std::sin((u - phase) * omega);
}

float OutElasticArcSlope(float u) {
  const float w = (u - phase) * omega;
  return std::exp2(-10 * u) * (omega * std::cos(w) - 10 * ln2 * std::sin(w));
}

float SpringValue(float t) {
  // Beyond 1 the base of `pow` would be negative, which with a fractional exponent gives NaN.
  const float v = std::clamp(t, 0.0f, 1.0f);
  return (std::sin(v * pi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) * (1 + 1.2f * (1 - v));
}

float SpringSlope(float t) {
  // Outside the range the clamped value no longer changes. The test also keeps the base of `pow`
  // positive.
  if (t <= 0 || t >= 1) return 0;
  const float angle = pi * (0.2f * t + 2.5f * t * t * t * t);
  const float angleSlope = pi * (0.2f + 10 * t * t * t);
  const float fall = std::pow(1 - t, 2.2f);
  const float fallSlope = -2.2f * std::pow(1 - t, 1.2f);
  const float wave = std::sin(angle) * fall + t;
  const float waveSlope = std::cos(angle) * angleSlope * fall + std::sin(angle) * fallSlope + 1;
  // Product rule again: 2.2 - 1.2t is the factor 1 + 1.2(1 - t) multiplied out, and its derivative
  // is -1.2.
  return waveSlope * (2.2f - 1.2f * t) - 1.2f * wave;
}

// In the order of the numbers of `Ease`.
const std::array<Curve, 32> curves{{
    powerIn<2>,
    powerOut<2>,
    powerInOut<2>,
    powerIn<3>,
    powerOut<3>,
    powerInOut<3>,
    powerIn<4>,
    powerOut<4>,
    powerInOut<4>,
    powerIn<5>,
    powerOut<5>,
    powerInOut<5>,
    {[](float t) { return 1 - std::cos(t * pi / 2); }, [](float t) { return pi / 2 * std::sin(t * pi / 2); }},
    {[](float t) { return std::sin(t * pi / 2); }, [](float t) { return pi / 2 * std::cos(t * pi / 2); }},
    {[](float t) { return -0.5f * (std::cos(pi * t) - 1); }, [](float t) { return pi / 2 * std::sin(pi * t); }},
    {[](float t) { return t == 0 ? 0 : std::exp2(10 * (t - 1)); },
     [](float t) { return 10 * ln2 * std::exp2(10 * (t - 1)); }},
    {[](float t) { return t == 1 ? 1 : 1 - std::exp2(-10 * t); },
     [](float t) { return 10 * ln2 * std::exp2(-10 * t); }},
    {[](float t) {
       // The formula alone would give about 0.0005 at 0 and 0.9995 at 1, so a tween would not
       // start or stop exactly at its ends.
       if (t == 0 || t == 1) return t;
       return t < 0.5f ? 0.5f * std::exp2(10 * (2 * t - 1)) : 0.5f * (2 - std::exp2(-10 * (2 * t - 1)));
     },
     [](float t) { return 10 * ln2 * std::exp2(t < 0.5f ? 10 * (2 * t - 1) : -10 * (2 * t - 1)); }},
    // The circle's 1 - x^2 is written (1 - x)(1 + x), which keeps its digits in floats where x nears 1.
    {[](float t) { return 1 - std::sqrt((1 - t) * (1 + t)); },
     [](float t) { return t / std::sqrt((1 - t) * (1 + t)); }},
    {[](float t) { return std::sqrt(t * (2 - t)); }, [](float t) { return (1 - t) / std::sqrt(t * (2 - t)); }},
    {[](float t) {
       // Both halves factor 1 - x^2, with x = 2t in the first and x = 2t - 2 in the second.
       return t < 0.5f ? 0.5f * (1 - std::sqrt((1 - 2 * t) * (1 + 2 * t)))
                       : 0.5f * (std::sqrt((2 * t - 1) * (3 - 2 * t)) + 1);
     },
     [](float t) {
       return t < 0.5f ? 2 * t / std::sqrt((1 - 2 * t) * (1 + 2 * t))
                       : (2 - 2 * t) / std::sqrt((2 * t - 1) * (3 - 2 * t));
     }},
    {[](float t) { return t; }, [](float) { return 1.0f; }},
    {SpringValue, SpringSlope},
    {[](float t) { return 1 - OutBounce(1 - t); }, [](float t) { return OutBounceSlope(1 - t); }},
    {OutBounce, OutBounceSlope},
    {[](float t) { return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f; },
     [](float t) { return t < 0.5f ? OutBounceSlope(1 - 2 * t) : OutBounceSlope(2 * t - 1); }},
    {[](float t) { return t * t * ((back + 1) * t - back); },
     [](float t) { return 3 * (back + 1) * t * t - 2 * back * t; }},
    {[](float t) { return (t - 1) * (t - 1) * ((back + 1) * (t - 1) + back) + 1; },
     [](float t) { return 3 * (back + 1) * (t - 1) * (t - 1) + 2 * back * (t - 1); }},
    {[](float t) {
       // Maps the halves to 0..1 and -1..0, so each has its fixed end at x = 0. For t = 0.75, x is
       // -0.5 and the result about 1.1, past the target.
       const float x = t < 0.5f ? 2 * t : 2 * t - 2;
       return t < 0.5f ? 0.5f * x * x * ((backInOut + 1) * x - backInOut)
                       : 0.5f * (x * x * ((backInOut + 1) * x + backInOut) + 2);
     },
     [](float t) {
       const float x = t < 0.5f ? 2 * t : 2 * t - 2;
       return 3 * (backInOut + 1) * x * x + (t < 0.5f ? -2 : 2) * backInOut * x;
     }},
    {[](float t) { return t == 0 || t == 1 ? t : InElasticArc(t - 1); },
     [](float t) { return InElasticArcSlope(t - 1); }},
    {[](float t) { return t == 0 || t == 1 ? t : OutElasticArc(t) + 1; }, OutElasticArcSlope},
    {[](float t) {
       if (t == 0 || t == 1) return t;
       // The halves meet at 0.5: the in arc ends at 1, halved, and the out arc starts at -1,
       // halved and raised by 1.
       return t < 0.5f ? 0.5f * InElasticArc(2 * t - 1) : 0.5f * OutElasticArc(2 * t - 1) + 1;
     },
     [](float t) { return t < 0.5f ? InElasticArcSlope(2 * t - 1) : OutElasticArcSlope(2 * t - 1); }},
}};

const Curve* Find(Ease ease) {
  // A negative number turns into a huge index, so the one comparison below rejects values on
  // either side of the table.
  const auto index = static_cast<size_t>(ease);
  return index < curves.size() ? &curves[index] : nullptr;
}

template <Ease E>
float Scaled(float start, float end, float value) {
  // `std::lerp` returns exactly `end` at 1, where start + (end - start) could round to a
  // neighbouring float.
  return std::lerp(start, end, curves[static_cast<size_t>(E)].value(value));
}

template <Ease E>
float Slope(float start, float end, float value) {
  // The range scales the slope: from 10 to 30, `EaseInQuad` at 0.5 gives 20 * 1 = 20.
  return (end - start) * curves[static_cast<size_t>(E)].slope(value);
}

} // namespace

float Evaluate(Ease ease, float t) {
  const Curve* curve = Find(ease);
  // `t` is not clamped here: `Linear` at 1.5 gives 1.5, while `Spring` clamps for itself.
  return curve ? curve->value(t) : t;
}

#define ENGINE_DEFINE_EASE(name)                                                                                       \
  float name(float start, float end, float value) {                                                                    \
    return Scaled<Ease::name>(start, end, value);                                                                      \
  }                                                                                                                    \
  float name##D(float start, float end, float value) {                                                                 \
    return Slope<Ease::name>(start, end, value);                                                                       \
  }
ENGINE_EASES(ENGINE_DEFINE_EASE)
#undef ENGINE_DEFINE_EASE

Function Of(Ease ease) {
#define ENGINE_EASE_CASE(name)                                                                                         \
  case Ease::name: return &(name);
  switch (ease) { ENGINE_EASES(ENGINE_EASE_CASE) }
#undef ENGINE_EASE_CASE
  // Reached only by a number outside the list, as the listed cases return above.
  return nullptr;
}

Function DerivativeOf(Ease ease) {
#define ENGINE_EASE_CASE(name)                                                                                         \
  case Ease::name: return &name##D;
  switch (ease) { ENGINE_EASES(ENGINE_EASE_CASE) }
#undef ENGINE_EASE_CASE
  return nullptr;
}

} // namespace Engine::Easing
