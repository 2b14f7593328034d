/*
 * Checks how Input turns events from the host into a state per frame. Events are fed first, and
 * BeginFrame then makes them visible as touches with a phase, keys and axes, so the order of
 * feeding and frames is what each test is about. The state is shared by the whole program; tests
 * that leave something held cancel it before they end.
 */
#include "engine/core/errors.h"
#include "engine/input/input.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;

TEST(Input, ATapWithinOneFrameIsSeenOverTwoAndEscapeIsTheBackKey) {
  // All three events arrive before the first frame. The release has to wait a frame, or the touch
  // would never be seen to begin.
  Input::PointerDown({10, 20});
  Input::PointerUp({12, 20});
  Input::KeyDown(Input::Key::Escape);

  Input::BeginFrame();
  ASSERT_EQ(Input::Touches().size(), 1u);
  EXPECT_EQ(Input::Touches()[0].phase, Input::Phase::Began);
  EXPECT_EQ(Input::Touches()[0].position, Vec2(10, 20));

  Input::BeginFrame();
  ASSERT_EQ(Input::Touches().size(), 1u) << "the touch still counts in the frame in which it ends";
  EXPECT_EQ(Input::Touches()[0].phase, Input::Phase::Ended);
  // The release was at x 12 and the press at x 10.
  EXPECT_EQ(Input::Touches()[0].delta, Vec2(2, 0));
  // The key was pressed after the release and shows up with it here. One frame later it is still
  // held but no longer newly down.
  EXPECT_TRUE(Input::IsKeyDown(Input::Key::Escape));

  Input::BeginFrame();
  EXPECT_TRUE(Input::Touches().empty());
  EXPECT_FALSE(Input::IsKeyDown(Input::Key::Escape));
  EXPECT_TRUE(Input::IsKeyHeld(Input::Key::Escape));
  Input::Cancel();
}

TEST(Input, ADragMovesAndStands) {
  Input::PointerDown({0, 0});
  Input::BeginFrame();
  Input::PointerMove({5, 5});
  Input::BeginFrame();
  EXPECT_EQ(Input::Touches()[0].phase, Input::Phase::Moved);
  Input::BeginFrame();
  EXPECT_EQ(Input::Touches()[0].phase, Input::Phase::Stationary);
  Input::Pinch(-3);
  // Unlike LoseFocus, this drops the touch at once, with no cancelled phase in the next frame.
  Input::Cancel();
  Input::BeginFrame();
  EXPECT_TRUE(Input::Touches().empty());
}

TEST(Input, TheWheelIsAnAxisOfItsFrameAlone) {
  Input::Wheel(1);
  Input::Wheel(0.5f);
  Input::BeginFrame();
  // Wheel steps fed before the same frame add up: 1 + 0.5.
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 1.5f);
  EXPECT_EQ(Input::PinchDelta(), 0) << "the host feeds the pinch of its own accord";
  Input::BeginFrame();
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
  EXPECT_THROW(Input::GetAxis("Horizontal"), ArgumentError);
}

TEST(Input, LosingFocusCancelsTheTouchInTheNextFrameAndReleasesKeys) {
  Input::PointerDown({3, 4});
  Input::KeyDown(Input::Key::Shift);
  Input::BeginFrame();
  // Nobody lifts the finger, so Input itself has to end the touch, at its last position.
  Input::LoseFocus();
  Input::BeginFrame();
  ASSERT_EQ(Input::Touches().size(), 1u) << "whoever follows the touch hears that it is over";
  EXPECT_EQ(Input::Touches()[0].phase, Input::Phase::Cancelled);
  EXPECT_EQ(Input::Touches()[0].position, Vec2(3, 4));
  EXPECT_FALSE(Input::IsKeyHeld(Input::Key::Shift));
  Input::BeginFrame();
  EXPECT_TRUE(Input::Touches().empty());

  // A tap that ends as the focus goes keeps its end; there is nothing left to cancel.
  Input::PointerDown({1, 1});
  Input::BeginFrame();
  Input::PointerUp({1, 1});
  Input::LoseFocus();
  Input::BeginFrame();
  EXPECT_EQ(Input::Touches().at(0).phase, Input::Phase::Ended);
  Input::BeginFrame();
  EXPECT_TRUE(Input::Touches().empty());
}

} // namespace
