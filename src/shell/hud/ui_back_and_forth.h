#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

/// Moves a UI element from `maxOffset` to its anchor and back once per cycle, in straight lines, to draw the eye.
class UIBackAndForth : public Engine::Component {
public:
  static void Describe(Engine::Type<UIBackAndForth>& type) {
    type.Field("maxOffset", &UIBackAndForth::maxOffset)
        .Field("singleCycleDuration", &UIBackAndForth::singleCycleDuration);
  }

  Engine::Vec3 maxOffset{0, 0, 0};
  /// Seconds; must be above 0.
  float singleCycleDuration = 1;
  float secondsElapsed = 0;

protected:
  void OnStart() override { secondsElapsed = 0; }
  void OnFixedStep() override;
};
