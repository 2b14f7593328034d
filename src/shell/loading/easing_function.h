#pragma once

#include "engine/motion/easing.h"

/// The shared easing curves, in the three-argument form (start, end, value), with their derivatives. They are the
/// engine's own curves.
class EasingFunction {
public:
  using Ease = Engine::Ease;
  using Function = Engine::Easing::Function;

  static constexpr float NATURAL_LOG_OF_2 = 0.6931472f;

#define EASING_FUNCTION(name)                                                                                          \
  static float name(float start, float end, float value) { return Engine::Easing::name(start, end, value); }           \
  static float name##D(float start, float end, float value) { return Engine::Easing::name##D(start, end, value); }
  ENGINE_EASES(EASING_FUNCTION)
#undef EASING_FUNCTION

  /// The curve of the same name; null for any other value.
  static Function GetEasingFunction(Ease ease) { return Engine::Easing::Of(ease); }
  static Function GetEasingFunctionDerivative(Ease ease) { return Engine::Easing::DerivativeOf(ease); }
};
