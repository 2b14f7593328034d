/*
 * Exercises coroutine tasks, delays and the thread pool: which thread a task resumes on, how
 * failures and cancellation travel, and when a waiting coroutine is freed.
 */
#include "engine/async/delay.h"
#include "engine/async/pool.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <latch>

namespace {

using namespace Engine;
using namespace std::chrono_literals;

// The unused parameter lives in the coroutine's frame, so its use count shows whether that frame
// still exists.
Task<int> Doubled(Task<int> number, std::shared_ptr<int> /*held*/ = {}) {
  co_return 2 * co_await number;
}

Task<std::string> ThreadsVisited() {
  std::string visited;
  const auto note = [&] { visited += MainThread::IsCurrent() ? "main " : "pool "; };
  const auto slowWork = [] { return Delay(1ms); };
  note();
  co_await slowWork();
  note();
  co_await ToPool();
  note();
  co_await slowWork();
  note();
  co_await ToMainThread();
  note();
  co_return visited;
}

Task<int> WithoutTheMainThread() {
  // Without Anywhere the rest would have to resume on the main thread, which the caller blocks in
  // Get.
  co_await Delay(1ms).Anywhere();
  co_return co_await Pool::Run([] { return 7; }).Anywhere();
}

TEST(Task, CrossesToThePoolAndBack) {
  const auto task = ThreadsVisited();
  // The main thread has to keep running its queue here, or the steps that return to it would never
  // run.
  while (!task.WaitFor(1ms))
    MainThread::RunPending();
  EXPECT_EQ(task.Get(), "main main pool pool main ");
}

TEST(Task, CanBeWaitedForByABlockedMainThread) {
  EXPECT_EQ(WithoutTheMainThread().Get(), 7);
}

TEST(Task, LogsOnlyFailuresThatNobodyLooksAt) {
  Testing::LogCapture log;
  {
    const TaskSource<int> ignored, seen, cancelled;
    // The returned task is dropped, so nobody can see its failure and it is logged. A cancellation
    // is not.
    Doubled(ignored.GetTask());
    Doubled(cancelled.GetTask());
    const auto awaited = Doubled(seen.GetTask());

    ignored.SetFailure(std::make_exception_ptr(IoError("ignored")));
    seen.SetFailure(std::make_exception_ptr(IoError("seen")));
    cancelled.SetCancelled();
    EXPECT_THROW(awaited.Get(), IoError);
  }
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre("Engine.IoError: ignored"));
}

TEST(Task, IsFreedWhenWhatItWaitsForCanNeverCome) {
  const auto held = std::make_shared<int>();
  Task<int> outer;
  {
    // Destroyed with no result set, which frees both nested coroutines and leaves outer cancelled.
    const TaskSource<int> source;
    outer = Doubled(Doubled(source.GetTask()), held);
    EXPECT_EQ(held.use_count(), 2);
  }
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_THROW(outer.Get(), Cancelled);
}

TEST(Delay, FollowsTheManualClockAndCanBeCancelled) {
  Clock::UseManual(Clock::Now());
  std::stop_source stop;
  const auto hour = Delay(1h), day = Delay(24h, stop.get_token());
  // Gives the index in the list, so the hour's delay, listed second, yields 1.
  const auto first = WhenAny({day, hour});
  const auto both = WhenAll({day, hour});

  Clock::Advance(59min);
  EXPECT_FALSE(first.IsDone());
  Clock::Advance(1min);
  EXPECT_EQ(first.Get(), 1u);
  EXPECT_FALSE(both.IsDone());

  stop.request_stop();
  EXPECT_THROW(both.Get(), Cancelled);
  EXPECT_THROW(Delay(1h, stop.get_token()).Get(), Cancelled);
}

TEST(Pool, GrowsWhileJobsBlockAndSkipsCancelledOnes) {
  // No job can finish until all twenty run at once, so the pool must add threads while others
  // block.
  std::latch allRunning(20);
  for (int i = 0; i < 20; ++i)
    Pool::Post([&] { allRunning.arrive_and_wait(); });
  EXPECT_TRUE(Pool::WaitUntilIdle(60s));

  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(Pool::Run([] { ADD_FAILURE(); }, stop.get_token()).Get(), Cancelled);
  Pool::Shutdown();
}

} // namespace
