/*
 * Runs tweens in a scene by advancing frames of a chosen length, and compares positions, scales
 * and callback order with values worked out by hand. Tweens are started through static functions
 * and followed through handles; most act on an object, some just call a setter. They cover easing,
 * delays, sequences, cancelling, destroyed targets and awaiting from a routine. Running tweens and
 * the time scale are shared state, which the fixture puts back after each test.
 */
#include "engine/motion/tween.h"
#include "engine/scene/scene_fixture.h"
#include "engine/scene/time.h"

namespace {

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

class TweenTest : public SceneTest {
protected:
  TweenTest() { Scenes::Create("Harbour"); }
  // Without this, a tween left running or a stopped time scale would disturb the next test.
  ~TweenTest() override {
    Tween::CancelEverything();
    Time::SetScale(1);
  }

  static void Near(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  }
};

TEST_F(TweenTest, AMoveEasesToItsEndAndCompletesOnceThere) {
  const Ref<Object> piece = CreateObject("Piece");
  piece->SetPosition({1, 1, 0});
  std::vector<std::string> events;
  const TweenHandle move =
      Tween::Move(*piece, {3, 1, 0}, 1.0f).SetEase(Ease::EaseOutCubic).OnComplete([&] { events.push_back("done"); });
  EXPECT_GT(move.Id(), 0);
  Frames(1, 0.5f);
  // Halfway through the second, EaseOutCubic has covered 0.875 of the two units, so x is 2.75.
  Near(piece->Position(), {1 + 2 * 0.875f, 1, 0});
  EXPECT_FALSE(move.IsDone());
  // Takes the time to 1.25 s, past the end of 1 s, to show that the move doesn't overshoot.
  Frames(1, 0.75f);
  EXPECT_EQ(piece->Position(), Vec3(3, 1, 0)) << "the end is reached exactly, and no further";
  EXPECT_TRUE(move.IsDone());
  Frames(3);
  EXPECT_THAT(events, ElementsAre("done"));
  EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, TweensRunOnInactiveObjectsAndEndWithDestroyedOnes) {
  const Ref<Object> parent = CreateObject("Board");
  const Ref<Object> piece = CreateObject("Piece", parent.Get());
  // The piece is inactive through its parent, yet half of the 0.2 s must still bring its scale to
  // 1.5.
  parent->SetActive(false);
  bool completed = false;
  Tween::Scale(*piece, Vec3(2), 0.2f).OnComplete([&] { completed = true; });
  Frames(1, 0.1f);
  Near(piece->LocalScale(), Vec3(1.5f));

  EXPECT_FALSE(completed);
  float last = -1;
  bool faded = false;
  const TweenHandle fade =
      Tween::Value(piece.Get(), 0, 1, 1.0f, [&](float value) { last = value; }).OnComplete([&] { faded = true; });
  // The first of these frames finishes the scaling; together they bring the fade to 0.2 of its
  // second.
  Frames(2, 0.1f);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(last, 0.2f);
  // The object lives until the end of the next frame, so the setter still gets 0.3. The tween then
  // ends without calling OnComplete.
  Destroy(piece.Get());
  Frames(2, 0.1f);
  EXPECT_FALSE(piece);
  EXPECT_TRUE(fade.IsDone()) << "ended with its target";
  EXPECT_FLOAT_EQ(last, 0.3f) << "the frame of the destruction still ran, no later one did";
  EXPECT_FALSE(faded);
  EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, ASequenceRunsItsStepsInTurnAndCarriesTimeAcross) {
  const Ref<Object> piece = CreateObject("Piece");
  std::vector<std::string> events;
  TweenHandle fall = Tween::Sequence(piece.Get());
  for (int row = 1; row <= 3; ++row) {
    // The row is captured by value because the loop variable is gone when the callback runs.
    fall.Append(Tween::Move(*piece, {0, -float(row), 0}, 0.25f).OnComplete([&events, row] {
      events.push_back("row " + std::to_string(row));
    }));
  }
  fall.OnComplete([&] { events.push_back("landed"); });
  EXPECT_EQ(Tween::Count(), 1u) << "the steps run inside the sequence";
  Frames(1, 0);
  // The first step uses 0.25 s and hands the other 0.125 s to the second. That is half of its
  // time, hence y = -1.5.
  Frames(1, 0.375f);
  Near(piece->Position(), {0, -1.5f, 0});
  EXPECT_THAT(events, ElementsAre("row 1"));
  // 0.875 s is more than the 0.75 s of all steps, so one frame finishes two of them and the
  // sequence, with the callbacks in order.
  Frames(1, 0.5f);
  EXPECT_EQ(piece->Position(), Vec3(0, -3, 0));
  EXPECT_THAT(events, ElementsAre("row 1", "row 2", "row 3", "landed"));
  EXPECT_TRUE(fall.IsDone());

  TweenHandle scale = Tween::Scale(*piece, Vec3(2), 0.1f);
  Frames(1);
  EXPECT_THROW(Tween::Sequence().Append(scale), InvalidOperation) << "a tween that has run is no step";
}

TEST_F(TweenTest, DelaysAndTimeScale) {
  const Ref<Object> trail = CreateObject("Trail");
  Tween::Move(*trail, {4, 0, 0}, 1.0f).SetDelay(0.5f);
  Frames(1, 0);
  // The delay uses 0.5 s, which leaves a quarter of the move: x = 1.
  Frames(1, 0.75f);
  Near(trail->Position(), {1, 0, 0});

  Time::SetScale(0);
  Frames(1, 0.25f);
  Near(trail->Position(), {1, 0, 0}); // Scaled time stands still.
  Time::SetScale(1);
  Frames(1, 0.5f);
  // The frame at scale 0 added nothing, so the move has run for 0.25 + 0.5 = 0.75 s.
  Near(trail->Position(), {3, 0, 0});
}

TEST_F(TweenTest, CancelledTweensStopWhereTheyAreWithoutCompleting) {
  const Ref<Object> panel = CreateObject("Panel");
  const Ref<Object> other = CreateObject("Other");
  Color colour = Colors::clear;
  bool completed = false;
  const TweenHandle fadeIn = Tween::Value(panel.Get(), Colors::clear, Colors::white, 0.4f, [&](Color value) {
                               colour = value;
                             }).OnComplete([&] { completed = true; });
  Tween::Scale(*panel, Vec3(3), 1.0f);
  TweenHandle sequence = Tween::Sequence();
  sequence.Append(Tween::Move(*panel, {5, 0, 0}, 1.0f));
  const TweenHandle untouched = Tween::Move(*other, {1, 0, 0}, 1.0f);
  Frames(1, 0);
  Frames(1, 0.2f);
  EXPECT_FLOAT_EQ(colour.a, 0.5f);

  Tween::Cancel(fadeIn.Id());
  EXPECT_TRUE(fadeIn.IsDone());
  // Ends the scaling and also the move inside the sequence, since both act on the panel.
  Tween::CancelAll(*panel);
  Frames(1, 0.2f);
  EXPECT_FLOAT_EQ(colour.a, 0.5f);
  EXPECT_FALSE(completed);
  // Both stopped after 0.2 s: the scale at 1 + 2 × 0.2 and the move at 5 × 0.2. The other object's
  // move ran on to 0.4 s.
  Near(panel->LocalScale(), Vec3(1.4f));
  Near(panel->Position(), {1, 0, 0});
  EXPECT_TRUE(sequence.IsDone()) << "the sequence has no target, and goes past its cancelled step";
  EXPECT_FALSE(untouched.IsDone());
  Near(other->Position(), {0.4f, 0, 0});

  // An empty reference, so using it in the setter throws. A single error for two frames shows that
  // the setter wasn't called again.
  const Ref<Object> gone;
  const TweenHandle broken = Tween::Value(nullptr, 0, 1, 1.0f, [gone](float) { gone->SetActive(true); });
  Frames(2, 0.1f);
  EXPECT_TRUE(broken.IsDone()) << "a setter that throws ends its tween";
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("NullReference")));
}

class Waiter : public Component {
public:
  static void Describe(Type<Waiter>&) {}

  // The reference is taken by value, so the routine holds its own copy while it is suspended.
  Routine Swap(Ref<Object> piece) {
    co_await Tween::Move(*piece, {1, 0, 0}, 0.5f);
    arrived = Time::ScaledTime();
  }

  double arrived = 0;
};

TEST_F(TweenTest, ARoutineAwaitsATween) {
  const Ref<Object> piece = CreateObject("Piece");
  Waiter& waiter = CreateObject("Board")->AddComponent<Waiter>();
  waiter.StartRoutine(waiter.Swap(piece));
  // Two frames finish the move of 0.5 s, but the routine goes on in the frame after that, at 0.75
  // s.
  Frames(2, 0.25f);
  EXPECT_EQ(waiter.arrived, 0);
  Frames(1, 0.25f);
  EXPECT_DOUBLE_EQ(waiter.arrived, 0.75) << "the frame after the tween ended";
}

} // namespace
