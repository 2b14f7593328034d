#include "engine/motion/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Engine::Easing {

namespace {

using std::numbers::pi;

/// A curve and its slope, from 0 to 1.
struct Curve {
  double (*value)(double t);
  double (*slope)(double t);
};

constexpr double ln2 = naturalLogOf2;

template <int P>
double Power(double x) {
  double result = 1;
  for (int i = 0; i < P; ++i)
    result *= x;
  return result;
}

template <int P>
constexpr Curve powerIn{[](double t) { return Power<P>(t); }, [](double t) { return P * Power<P - 1>(t); }};

template <int P>
constexpr Curve powerOut{[](double t) { return 1 - Power<P>(1 - t); },
                         [](double t) { return P * Power<P - 1>(1 - t); }};

template <int P>
constexpr Curve powerInOut{[](double t) { return t < 0.5 ? 0.5 * Power<P>(2 * t) : 1 - 0.5 * Power<P>(2 - 2 * t); },
                           [](double t) { return P * Power<P - 1>(t < 0.5 ? 2 * t : 2 - 2 * t); }};

double Exp2(double x) {
  return std::exp2(x);
}

// Bounce: four falling arcs, the last ones lower.
double OutBounce(double t) {
  constexpr double k = 7.5625, d = 2.75;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) return k * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
  if (t < 2.5 / d) return k * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
  return k * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

double OutBounceSlope(double t) {
  constexpr double k = 7.5625, d = 2.75;
  if (t < 1 / d) return 2 * k * t;
  if (t < 2 / d) return 2 * k * (t - 1.5 / d);
  if (t < 2.5 / d) return 2 * k * (t - 2.25 / d);
  return 2 * k * (t - 2.625 / d);
}

constexpr double back = 1.70158;
constexpr double backInOut = back * 1.525;

// Elastic: period 0.3 and amplitude 1, in all three forms.
constexpr double period = 0.3;
constexpr double phase = period / 4;
constexpr double omega = 2 * pi / period;

double InElasticArc(double u) {
  return -Exp2(10 * u) * std::sin((u - phase) * omega);
}

double InElasticArcSlope(double u) {
  const double w = (u - phase) * omega;
  return -Exp2(10 * u) * (10 * ln2 * std::sin(w) + omega * std::cos(w));
}

double OutElasticArc(double u) {
  return Exp2(-10 * u) * std::sin((u - phase) * omega);
}

double OutElasticArcSlope(double u) {
  const double w = (u - phase) * omega;
  return Exp2(-10 * u) * (omega * std::cos(w) - 10 * ln2 * std::sin(w));
}

double SpringValue(double t) {
  const double v = std::clamp(t, 0.0, 1.0);
  return (std::sin(v * pi * (0.2 + 2.5 * v * v * v)) * std::pow(1 - v, 2.2) + v) * (1 + 1.2 * (1 - v));
}

double SpringSlope(double t) {
  if (t <= 0 || t >= 1) return 0;
  const double angle = pi * (0.2 * t + 2.5 * t * t * t * t);
  const double angleSlope = pi * (0.2 + 10 * t * t * t);
  const double fall = std::pow(1 - t, 2.2);
  const double fallSlope = -2.2 * std::pow(1 - t, 1.2);
  const double wave = std::sin(angle) * fall + t;
  const double waveSlope = std::cos(angle) * angleSlope * fall + std::sin(angle) * fallSlope + 1;
  return waveSlope * (2.2 - 1.2 * t) - 1.2 * wave;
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
    {[](double t) { return 1 - std::cos(t * pi / 2); }, [](double t) { return pi / 2 * std::sin(t * pi / 2); }},
    {[](double t) { return std::sin(t * pi / 2); }, [](double t) { return pi / 2 * std::cos(t * pi / 2); }},
    {[](double t) { return -0.5 * (std::cos(pi * t) - 1); }, [](double t) { return pi / 2 * std::sin(pi * t); }},
    {[](double t) { return t == 0 ? 0 : Exp2(10 * (t - 1)); }, [](double t) { return 10 * ln2 * Exp2(10 * (t - 1)); }},
    {[](double t) { return t == 1 ? 1 : 1 - Exp2(-10 * t); }, [](double t) { return 10 * ln2 * Exp2(-10 * t); }},
    {[](double t) {
       if (t == 0 || t == 1) return t;
       return t < 0.5 ? 0.5 * Exp2(10 * (2 * t - 1)) : 0.5 * (2 - Exp2(-10 * (2 * t - 1)));
     },
     [](double t) { return 10 * ln2 * Exp2(t < 0.5 ? 10 * (2 * t - 1) : -10 * (2 * t - 1)); }},
    {[](double t) { return 1 - std::sqrt(1 - t * t); }, [](double t) { return t / std::sqrt(1 - t * t); }},
    {[](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); },
     [](double t) { return (1 - t) / std::sqrt(1 - (t - 1) * (t - 1)); }},
    {[](double t) {
       return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * t * t)) : 0.5 * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
     },
     [](double t) {
       const double x = t < 0.5 ? 2 * t : 2 * t - 2;
       return (t < 0.5 ? x : -x) / std::sqrt(1 - x * x);
     }},
    {[](double t) { return t; }, [](double) { return 1.0; }},
    {SpringValue, SpringSlope},
    {[](double t) { return 1 - OutBounce(1 - t); }, [](double t) { return OutBounceSlope(1 - t); }},
    {OutBounce, OutBounceSlope},
    {[](double t) { return t < 0.5 ? 0.5 * (1 - OutBounce(1 - 2 * t)) : 0.5 * OutBounce(2 * t - 1) + 0.5; },
     [](double t) { return t < 0.5 ? OutBounceSlope(1 - 2 * t) : OutBounceSlope(2 * t - 1); }},
    {[](double t) { return t * t * ((back + 1) * t - back); },
     [](double t) { return 3 * (back + 1) * t * t - 2 * back * t; }},
    {[](double t) { return (t - 1) * (t - 1) * ((back + 1) * (t - 1) + back) + 1; },
     [](double t) { return 3 * (back + 1) * (t - 1) * (t - 1) + 2 * back * (t - 1); }},
    {[](double t) {
       const double x = t < 0.5 ? 2 * t : 2 * t - 2;
       return t < 0.5 ? 0.5 * x * x * ((backInOut + 1) * x - backInOut)
                      : 0.5 * (x * x * ((backInOut + 1) * x + backInOut) + 2);
     },
     [](double t) {
       const double x = t < 0.5 ? 2 * t : 2 * t - 2;
       return 3 * (backInOut + 1) * x * x + (t < 0.5 ? -2 : 2) * backInOut * x;
     }},
    {[](double t) { return t == 0 || t == 1 ? t : InElasticArc(t - 1); },
     [](double t) { return InElasticArcSlope(t - 1); }},
    {[](double t) { return t == 0 || t == 1 ? t : OutElasticArc(t) + 1; }, OutElasticArcSlope},
    {[](double t) {
       if (t == 0 || t == 1) return t;
       return t < 0.5 ? 0.5 * InElasticArc(2 * t - 1) : 0.5 * OutElasticArc(2 * t - 1) + 1;
     },
     [](double t) { return t < 0.5 ? InElasticArcSlope(2 * t - 1) : OutElasticArcSlope(2 * t - 1); }},
}};

const Curve* Find(Ease ease) {
  const auto index = static_cast<size_t>(ease);
  return index < curves.size() ? &curves[index] : nullptr;
}

template <Ease E>
float Scaled(float start, float end, float value) {
  return std::lerp(start, end, static_cast<float>(curves[static_cast<size_t>(E)].value(value)));
}

template <Ease E>
float Slope(float start, float end, float value) {
  return (end - start) * static_cast<float>(curves[static_cast<size_t>(E)].slope(value));
}

} // namespace

float Evaluate(Ease ease, float t) {
  const Curve* curve = Find(ease);
  return curve ? static_cast<float>(curve->value(t)) : t;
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
  case Ease::name: return &name;
  switch (ease) { ENGINE_EASES(ENGINE_EASE_CASE) }
#undef ENGINE_EASE_CASE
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
