/*
 * Checks the easing curves and their derivatives, both looked up by enum value and called with a
 * start, an end and a time from 0 to 1. Known points pin single curves, and loops over all enum
 * values check the ends and the slopes.
 */
#include "engine/core/enum_names.h"
#include "engine/motion/easing.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;

TEST(EasingTest, CurvesScaleFromStartToEndAndLandExactly) {
  // 1 - 0.5³ = 0.875 of the way from 0 to 10.
  EXPECT_FLOAT_EQ(Easing::Of(Ease::EaseOutCubic)(0, 10, 0.5f), 8.75f);
  EXPECT_FLOAT_EQ(Easing::Of(Ease::Linear)(2, 6, 0.25f), 3);
  EXPECT_FLOAT_EQ(Easing::EaseInQuad(1, 3, 0.5f), 1.5f);
  // The first half follows 2t², and 2 × 0.0625 = 0.125.
  EXPECT_FLOAT_EQ(Easing::EaseInOutQuad(0, 1, 0.25f), 0.125f);
  EXPECT_FLOAT_EQ(Easing::EaseOutBounce(0, 1, 0.5f), 0.765625f);
  EXPECT_NEAR(Easing::EaseInBack(0, 1, 0.5f), -0.0876975f, 1e-6);
  EXPECT_NEAR(Easing::EaseInOutBack(0, 1, 0.25f), -0.0996818f, 1e-6);
  EXPECT_NEAR(Easing::EaseOutElastic(0, 1, 0.075f), 1, 1e-6) << "a node of the wave";
  EXPECT_EQ(Easing::Spring(0.1f, 0.7f, 1), 0.7f);
  for (const Ease ease : EnumValues<Ease>()) {
    const Easing::Function curve = Easing::Of(ease);
    ASSERT_NE(curve, nullptr) << EnumName(ease);
    // Compared exactly on purpose: a formula such as start + (end - start) can miss the end by a
    // rounding error.
    EXPECT_EQ(curve(0.3f, 0.9f, 0), 0.3f) << EnumName(ease);
    EXPECT_EQ(curve(0.3f, 0.9f, 1), 0.9f) << EnumName(ease);
  }
  EXPECT_EQ(EnumValues<Ease>().size(), 32u);
  // A value past the last one yields null, so a caller that casts numbers has to check.
  EXPECT_EQ(Easing::Of(static_cast<Ease>(32)), nullptr);
  EXPECT_EQ(Easing::DerivativeOf(static_cast<Ease>(-1)), nullptr);
  EXPECT_EQ(ParseEnum<Ease>("EaseInOutElastic"), Ease::EaseInOutElastic);
  EXPECT_EQ(static_cast<int>(Ease::Spring), 22);
}

TEST(EasingTest, DerivativesAreTheSlopesOfTheCurves) {
  // Central differences away from the joints of the piecewise curves.
  for (const Ease ease : EnumValues<Ease>()) {
    const Easing::Function curve = Easing::Of(ease);
    const Easing::Function slope = Easing::DerivativeOf(ease);
    for (const float t : {0.07f, 0.19f, 0.31f, 0.43f, 0.61f, 0.77f, 0.83f, 0.97f}) {
      constexpr float h = 1e-3f;
      const float expected = (curve(-2, 3, t + h) - curve(-2, 3, t - h)) / (2 * h);
      // Allows one percent of the slope, and at least 0.01 where the curve is nearly flat.
      EXPECT_NEAR(slope(-2, 3, t), expected, 0.01f * std::max(1.0f, std::abs(expected)))
          << EnumName(ease) << " at " << t;
    }
  }
}

} // namespace
