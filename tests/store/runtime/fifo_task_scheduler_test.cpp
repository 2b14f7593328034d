/*
 * Checks a scheduler that runs jobs in queue order on its own named thread, hands a Dispatch
 * result or exception back to the blocked caller, and drops waiting work on disposal. The disposal
 * test uses two latches: one shows that a job holds the thread, the other lets that job go on
 * after Dispose has been given time to start on another thread.
 */
#include "store/runtime/fifo_task_scheduler.h"

#include <gmock/gmock.h>
#include <pthread.h>

#include <latch>
#include <thread>

namespace {

using namespace Quillbrook::Core::Quaywright::Internal;
using namespace std::chrono_literals;
using testing::ElementsAre;

std::string ThreadName() {
  // Linux allows a thread name of 15 characters and a terminating null, hence 16 bytes.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(FIFOTaskScheduler, RunsWorkInTheOrderQueuedOnItsOwnNamedThread) {
  FIFOTaskScheduler scheduler("QWRuntime");
  std::vector<std::string> ran; // Touched on the scheduler's thread only.
  scheduler.PostAfter(30ms, [&] { ran.push_back("later"); });
  scheduler.Post([&] { ran.push_back("first"); });
  scheduler.Post([&] { ran.push_back("second"); });

  EXPECT_EQ(scheduler.Dispatch([&] { return ThreadName(); }), "QWRuntime");
  // The delayed job comes after 30 ms at the earliest, so its arrival is polled.
  while (scheduler.Dispatch([&] { return ran.size(); }) < 3)
    std::this_thread::sleep_for(1ms);
  EXPECT_THAT(scheduler.Dispatch([&] { return ran; }), ElementsAre("first", "second", "later"));
  EXPECT_THROW(scheduler.Dispatch([]() -> int { throw Engine::IoError("failed"); }), Engine::IoError);
  EXPECT_THROW(scheduler.Dispatch([&] { scheduler.Dispatch([] {}); }), Engine::InvalidOperation)
      << "the thread cannot wait for itself";
}

TEST(FIFOTaskScheduler, DropsQueuedWorkAndEndsWithItsLastJobWhenDisposed) {
  FIFOTaskScheduler scheduler("QWRuntime");
  std::latch started(1), release(1);
  std::thread inProgress([&] {
    scheduler.Dispatch([&] {
      started.count_down();
      release.wait();
      EXPECT_FALSE(scheduler.Pause(10s)) << "disposal ends a pause";
    });
  });
  // Without this wait the callers below could queue ahead of the blocking job and run.
  started.wait();
  std::vector<std::thread> waiting;
  for (int caller = 0; caller < 3; ++caller)
    waiting.emplace_back(
        [&] { EXPECT_THROW(scheduler.Dispatch([] { FAIL() << "dropped work ran"; }), Engine::Cancelled); });
  bool delayedRan = false;
  scheduler.PostAfter(0ms, [&] { delayedRan = true; });
  // Three blocked Dispatch calls and one delayed job make four.
  while (scheduler.ScheduledTaskCount() < 4)
    std::this_thread::sleep_for(1ms);

  std::string lastRanOn;
  std::thread disposing([&] { scheduler.Dispose([&] { lastRanOn = ThreadName(); }); });
  std::this_thread::sleep_for(20ms);
  release.count_down();
  disposing.join();
  inProgress.join();
  for (std::thread& caller : waiting)
    caller.join();

  EXPECT_EQ(lastRanOn, "QWRuntime");
  EXPECT_FALSE(delayedRan);
  EXPECT_TRUE(scheduler.IsDisposed());
  EXPECT_THROW(scheduler.Dispatch([] {}), Engine::Disposed);
  scheduler.Dispose(); // Again: nothing.
}

} // namespace
