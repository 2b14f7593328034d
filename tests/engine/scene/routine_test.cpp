/*
 * Checks when routines started by a component run, resume, stop and fail. The coroutines at the
 * top write to the journal around their waits, and those that must not get past a wait write
 * "never" behind it, so its absence shows that they ended. Host supplies an active object whose
 * Probe owns the routines. That Probe also writes to the journal on each frame, so tests either
 * erase its lines or look for single entries.
 */
#include "engine/scene/routine.h"
#include "engine/scene/time.h"
#include "scene_fixture.h"

#include <optional>

namespace {

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

using RoutineTest = SceneTest;

// The name is taken by value because the coroutine's frame must own it: a reference to the
// caller's temporary would dangle after the first wait.
Routine Waits(std::string name, float seconds) {
  journal.push_back(name + " begins");
  co_await Seconds(seconds);
  journal.push_back(name + " ends");
}

Routine NestsTwo(std::string name) {
  journal.push_back(name + " begins");
  co_await Waits(name + ".1", 0.1f);
  journal.push_back(name + " between");
  co_await Waits(name + ".2", 0.1f);
  journal.push_back(name + " ends");
}

// Switching the owner off cannot cut into code that is running. The routine goes on to its next
// co_await and is not resumed from there.
Routine DeactivatesItsOwner(Object* owner) {
  journal.push_back("running");
  owner->SetActive(false);
  journal.push_back("still running to its next wait");
  co_await NextFrame();
  journal.push_back("never");
}

Routine DestroysItsOwner(Object* owner) {
  co_await NextFrame();
  Destroy(owner);
  co_await NextFrame();
  journal.push_back("never");
}

// The handle comes by pointer because it does not exist until StartRoutine returns. The first wait
// gives the caller time to store it before it is read here.
Routine StopsItself(Component* owner, RoutineHandle* self) {
  co_await NextFrame();
  owner->StopRoutine(*self);
  journal.push_back("stopped, to its next wait");
  co_await NextFrame();
  journal.push_back("never");
}

/// Stops itself, or switches its owner off, and then waits for something that is over already.
Routine EndsThenWaitsForWhatIsOver(Component* owner, RoutineHandle* self, int way) {
  co_await NextFrame();
  // One number holds two choices: the remainder picks how the routine ends, the quotient which
  // wait follows. So 5 switches the owner off and then awaits an empty handle.
  if (way % 2 == 0) {
    owner->StopRoutine(*self);
  } else {
    owner->GetObject().SetActive(false);
  }
  TaskSource<> finished;
  finished.SetResult();
  // All three waits are over before they begin. An awaiter that goes straight on when its result
  // is ready would carry an ended routine through to "never".
  switch (way / 2) {
  case 0: co_await Until([] { return true; }); break;
  case 1: co_await finished.GetTask(); break;
  case 2: co_await RoutineHandle(); break;
  }
  journal.push_back("never");
}

// The wait comes first so that the exception arises while a frame resumes the routine, not inside
// StartRoutine.
Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("rope snapped");
}

// Once the other object is destroyed, the arrow throws before the condition can turn true, so this
// wait ends by an exception.
Routine WaitsOnWhatGoes(Ref<Object> other) {
  co_await Until([other] { return !other->IsActiveSelf(); });
  journal.push_back("never");
}

// Gives each test a running scene with one active object and its probe, and a journal without the
// lines from adding them.
struct Host : SceneTest {
  Host() {
    Scenes::Create("Test");
    object = CreateObject("Host");
    probe = &object->AddComponent<Probe>();
    journal.clear();
  }

  Ref<Object> object;
  // A plain pointer, which dangles once the object is destroyed; the reference above can still be
  // tested then.
  Probe* probe;
};

using RoutineRules = Host;

TEST_F(RoutineRules, RunAtOnceToTheirFirstWaitAndResumeInStartOrder) {
  probe->StartRoutine(Waits("slow", 0.5f));
  probe->StartRoutine(Waits("quick", 0.2f));
  probe->StartRoutine(Waits("also slow", 0.5f));
  EXPECT_THAT(journal, ElementsAre("slow begins", "quick begins", "also slow begins"));
  journal.clear();
  // Six frames of 0.1 s, one more than the 0.5 s waits need, leave room for rounding in the summed
  // times. The two equal waits end in the order they were started.
  for (int frame = 0; frame < 6; ++frame) {
    Loop::Frame(0.1f);
    std::erase_if(journal, [](const std::string& line) { return line.starts_with("probe:"); });
  }
  EXPECT_THAT(journal, ElementsAre("quick ends", "slow ends", "also slow ends"));
}

TEST_F(RoutineRules, WaitInScaledTime) {
  Time::SetScale(0);
  probe->StartRoutine(Waits("paused", 0.1f));
  Frames(30);
  EXPECT_EQ(std::ranges::count(journal, "paused ends"), 0);
  Time::SetScale(2);
  // At scale 2 a frame of 0.05 s counts as 0.1 s, the whole wait. The 30 frames at scale 0 before
  // it counted for nothing.
  Loop::Frame(0.05f);
  EXPECT_EQ(std::ranges::count(journal, "paused ends"), 1);
  Time::SetScale(1);
}

TEST_F(RoutineRules, ANestedRoutineIsAwaitedAndItsParentGoesOnInTheSameFrame) {
  probe->StartRoutine(NestsTwo("turn"));
  journal.clear();
  // 0.15 s is past the first wait of 0.1 s but short of both together, so the second routine
  // begins in this frame and does not end.
  Loop::Frame(0.15f);
  std::erase_if(journal, [](const std::string& line) { return line.starts_with("probe:"); });
  EXPECT_THAT(journal, ElementsAre("turn.1 ends", "turn between", "turn.2 begins"));
}

TEST_F(RoutineRules, EndWhenTheirOwnerIsDeactivatedEvenFromInside) {
  probe->StartRoutine(DeactivatesItsOwner(object.Get()));
  // The routine switched its owner off during StartRoutine, as it runs at once to its first wait.
  // Switching the object on again must not revive it.
  object->SetActive(true);
  Frames(3);
  EXPECT_THAT(journal, testing::Contains("still running to its next wait"));
  EXPECT_THAT(journal, testing::Not(testing::Contains("never")));
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineRules, EndWhenTheirOwnerIsDestroyedEvenFromInside) {
  probe->StartRoutine(DestroysItsOwner(object.Get()));
  Frames(3);
  EXPECT_FALSE(object);
  EXPECT_THAT(journal, testing::Not(testing::Contains("never")));
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineRules, CanBeStoppedFromInside) {
  RoutineHandle self;
  self = probe->StartRoutine(StopsItself(probe, &self));
  Frames(3);
  EXPECT_THAT(journal, testing::Contains("stopped, to its next wait"));
  EXPECT_THAT(journal, testing::Not(testing::Contains("never")));
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineRules, OnceEndedFromInsideTheyPassNoWaitThatIsOverAlready) {
  for (int way = 0; way < 6; ++way) {
    // The odd ways leave the object inactive, and a routine does not start on an inactive object.
    // Without this line later rounds would pass without running anything.
    object->SetActive(true);
    journal.clear();
    RoutineHandle self;
    self = probe->StartRoutine(EndsThenWaitsForWhatIsOver(probe, &self, way));
    Frames(3);
    EXPECT_THAT(journal, testing::Not(testing::Contains("never"))) << way;
    EXPECT_FALSE(self.IsRunning()) << way;
  }
}

TEST_F(RoutineRules, StoppingAParentStopsTheNestedRoutineItWaitsFor) {
  const RoutineHandle turn = probe->StartRoutine(NestsTwo("turn"));
  probe->StopRoutine(turn);
  // Twenty frames are a third of a second, well past the nested 0.1 s wait, so a nested routine
  // left running would have written its end.
  Frames(20);
  EXPECT_THAT(journal, testing::Not(testing::Contains("turn.1 ends")));
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineRules, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  probe->StartRoutine(Throws());
  const RoutineHandle other = probe->StartRoutine(Waits("other", 0.05f));
  Frames(10, 0.02f);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("rope snapped")));
  EXPECT_THAT(journal, testing::Contains("other ends"));

  const Ref<Object> buoy = CreateObject("Buoy");
  const RoutineHandle waiting = probe->StartRoutine(WaitsOnWhatGoes(buoy));
  // Started behind the waiting routine, so it shows that a condition that throws does not keep
  // later routines from being resumed.
  probe->StartRoutine(Waits("after", 0.05f));
  // The object lasts until the end of the next frame, so the condition first fails in a frame
  // after that.
  Destroy(buoy.Get());
  Frames(5, 0.02f);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("destroyed"))) << "a condition that throws is logged";
  EXPECT_FALSE(waiting.IsRunning()) << "and ends its routine";
  EXPECT_THAT(journal, testing::Contains("after ends"));
  EXPECT_THAT(journal, testing::Not(testing::Contains("never")));
}

TEST_F(RoutineRules, DoNotStartOnAnInactiveObject) {
  object->SetActive(false);
  // The coroutine object is made before StartRoutine can refuse it, so its body has to begin
  // suspended; otherwise "inactive begins" would be written already. The returned handle tests
  // false.
  EXPECT_FALSE(probe->StartRoutine(Waits("inactive", 0)));
  EXPECT_THAT(journal, testing::Not(testing::Contains("inactive begins")));
}

TEST_F(RoutineRules, AwaitATaskWithoutHoldingTheThread) {
  TaskSource<int> source;
  int result = 0;
  struct Awaiting {
    // The task and the pointer are parameters so that the coroutine's frame holds them. Captures
    // of a lambda would stay in the lambda object, which may be gone when the routine resumes.
    static Routine Run(Task<int> task, int* result) { *result = co_await task; }
  };
  probe->StartRoutine(Awaiting::Run(source.GetTask(), &result));
  Frames(2);
  EXPECT_EQ(result, 0);
  source.SetResult(7);
  Frames(1);
  EXPECT_EQ(result, 7);
}

TEST_F(RoutineRules, ATaskThatWillNeverFinishEndsTheRoutineThatWaitsForIt) {
  // Held in an optional so that the test can destroy the source while the routine still holds its
  // task.
  std::optional<TaskSource<int>> source{std::in_place};
  std::string outcome = "waiting";
  struct Awaiting {
    static Routine Run(Task<int> task, std::string* outcome) {
      try {
        co_await task;
        *outcome = "finished";
      } catch (const Cancelled&) {
        *outcome = "cancelled";
      }
    }
  };
  const RoutineHandle routine = probe->StartRoutine(Awaiting::Run(source->GetTask(), &outcome));
  Frames(2);
  // Destroying the source without a result makes the pending co_await throw Cancelled. The routine
  // catches it and runs to its end instead of waiting forever.
  source.reset();
  Frames(1);
  EXPECT_EQ(outcome, "cancelled");
  EXPECT_FALSE(routine.IsRunning());
}

} // namespace

namespace {

TEST_F(RoutineRules, ARepeatingCallComesAfterItsDelayThenEveryInterval) {
  int calls = 0;
  probe->Repeat([&] { ++calls; }, 1.0f, 0.5f);
  // Nine frames reach 0.9 s, just short of the delay. Two more pass 1.0 s for the first call, and
  // ten more reach 2.1 s, past the calls due at 1.5 s and 2.0 s.
  Frames(9, 0.1f);
  EXPECT_EQ(calls, 0);
  Frames(2, 0.1f);
  EXPECT_EQ(calls, 1);
  Frames(10, 0.1f);
  EXPECT_EQ(calls, 3);
  object->SetActive(false);
  Frames(10, 0.1f);
  EXPECT_EQ(calls, 3) << "it ends with the object's activity";

  object->SetActive(true);
  probe->Repeat(
      [&] {
        // Counted before the throw, so failed calls show up in the total: five frames of 0.1 s
        // make five calls and five logged errors.
        ++calls;
        throw std::runtime_error("the tide table is torn");
      },
      0.1f, 0.1f);
  Frames(5, 0.1f);
  EXPECT_EQ(calls, 3 + 5) << "a call that fails does not end the repetition";
  EXPECT_EQ(log.TakeErrors().size(), 5u);
}

} // namespace
