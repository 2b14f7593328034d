#include "shell/hud/ui_back_and_forth.h"

#include "engine/scene/object.h"
#include "engine/scene/time.h"

#include <cmath>

void UIBackAndForth::OnFixedStep() {
  // A cycle of no length would never leave the loop below.
  if (!(singleCycleDuration > 0)) return;
  secondsElapsed += Engine::Time::fixedDeltaTime;
  while (secondsElapsed >= singleCycleDuration)
    secondsElapsed -= singleCycleDuration;
  const float half = singleCycleDuration * 0.5f;
  const float factor = std::abs(secondsElapsed - half) / half;
  GetObject().SetLocalPosition(factor * maxOffset);
}
