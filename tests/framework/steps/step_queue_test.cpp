/*
 * Runs queues of steps through their start-up, background and foreground phases and checks order,
 * pauses, errors and the managers that start the queues. TestStep writes to a shared list when it
 * runs, and the fixture records the queue's state changes, so a test can compare what ran with
 * what was announced. A queue moves on when it is started, when ProcessSteps is called or when a
 * frame passes, and steps on the pool are waited for before the scene is taken down. The last test
 * covers the singleton base by itself.
 */
#include "engine/async/pool.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "framework/steps/execution_step_queue.h"
#include "framework/steps/life_cycle_manager.h"
#include "framework/steps/step_runners.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <atomic>

namespace {

using namespace Quillbrook::Util;
using Engine::Ref;
using testing::ElementsAre;
using testing::HasSubstr;

// Shared by all steps and not guarded by a lock, so it is written on the main thread alone. The
// fixture empties it before each test.
std::vector<std::string> ran;

/// A step of every phase, that can be made to run later, on the pool, or to throw.
class TestStep : public ExecutionStep, public IStartupStep, public IForegroundStep, public IBackgroundStep {
public:
  static void Describe(Engine::Type<TestStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return mainThread; }
  bool StartupIsAsyncExecution() override { return async; }
  bool StartupIsAsyncExecutionCompleted() override { return completed; }
  void StartupExecution(ExecutionStepQueue&, const Metadata&) override { Run(); }
  // The later phases are fixed as synchronous work on the main thread; the fields below steer
  // start-up only.
  bool ResumeRequireMainThreadExecution() override { return true; }
  bool ResumeIsAsyncExecution() override { return false; }
  bool ResumeIsAsyncExecutionCompleted() override { return true; }
  void ResumeExecution(ExecutionStepQueue&, const Metadata&) override { ran.push_back(Name() + " resumed"); }
  void BackgroundExecution(ExecutionStepQueue&, const Metadata&) override { ran.push_back(Name() + " backgrounded"); }

  // Dependencies by type, in addition to the steps assigned one by one. Unset means there are
  // none.
  std::optional<std::vector<StepType>> ExecutionStepTypeDependencies() const override { return types; }

  bool mainThread = true;
  bool async = false;
  // Set by a test to end an asynchronous step; the queue sees it when it next looks. It is atomic
  // because the asking need not happen on the main thread.
  std::atomic<bool> completed = false;
  bool throws = false;
  // Holds the step inside its execution until the test sets the flag. It points to a local of the
  // test, which must outlive the run.
  std::atomic<bool>* gate = nullptr;
  std::optional<std::vector<StepType>> types;

private:
  // A closed gate is for pool steps: on the main thread this loop would spin for ever, as the test
  // could not go on to open it.
  void Run() {
    if (gate) {
      while (!*gate)
        std::this_thread::yield();
    }
    // Pool steps leave no entry, which keeps the unguarded list off the workers. The entry comes
    // before the throw, so a step that fails still shows as run.
    if (mainThread) ran.push_back(Name());
    if (throws) throw std::runtime_error(Name() + " broke");
  }
};

/// A step of the start-up phase only.
class StartupOnly : public ExecutionStep, public IStartupStep {
public:
  static void Describe(Engine::Type<StartupOnly>& type) { type.Extends<ExecutionStep>(); }
  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return false; }
  bool StartupIsAsyncExecutionCompleted() override { return false; }
  void StartupExecution(ExecutionStepQueue&, const Metadata&) override { ran.push_back(Name()); }
};

// Provides a scene with one queue and turns the queue's state changes into lines such as "first
// Executing". The queue belongs to its scene object, so the fixture holds a plain pointer.
class StepQueueTest : public testing::Test {
protected:
  StepQueueTest() {
    Engine::Scenes::Create("Boot");
    ran.clear();
    queue = &Engine::CreateObject("Queue")->AddComponent<ExecutionStepQueue>();
    queue->StepStateChanged.Add([this](ExecutionStepQueue&, const StepStateChangedEventArgs& change) {
      events.push_back(Engine::Format("{0} {1}", change.ExecutionStep->Name(), change.StepState));
    });
  }

  ~StepQueueTest() override {
    // Comes before the reset, because a worker may still be inside a step that belongs to the
    // scene.
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(5));
    Engine::Loop::Reset();
  }

  // Appends the step to the queue, so the order of calls is the order of the list. The
  // dependencies stay unset when none are given, which is not the same as an empty list.
  TestStep& Step(const std::string& name, std::vector<TestStep*> dependencies = {}) {
    TestStep& step = Engine::CreateObject(name)->AddComponent<TestStep>();
    if (!dependencies.empty()) {
      step.AssignedDependencies.emplace();
      for (TestStep* dependency : dependencies)
        step.AssignedDependencies->emplace_back(dependency);
    }
    queue->ExecutionSteps.emplace_back(&step);
    return step;
  }

  // With no release between steps, all synchronous main-thread steps run inside the call that
  // starts the queue, so a test needs no frames.
  static StartExecutionArgs Unlimited() {
    StartExecutionArgs args("startup");
    args.ShouldReleaseMainThreadBetweenSteps = false;
    return args;
  }

  Testing::LogCapture log;
  ExecutionStepQueue* queue;
  std::vector<std::string> events;
};

TEST_F(StepQueueTest, RunsSynchronousStepsInDependencyOrderWithinTheStartCall) {
  TestStep& first = Step("first");
  TestStep& third = Step("third");
  Step("second", {&first});
  // The list reads first, third, second, and index 2 is "second". List order would therefore give
  // the wrong result; the dependencies decide.
  third.AssignedDependencies.emplace(std::vector{queue->ExecutionSteps[2]});

  queue->StartExecution<StartupStepRunner>(Unlimited());

  EXPECT_THAT(ran, ElementsAre("first", "second", "third"));
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Finished);
  // The arguments are cleared when the run ends, while the latest ones stay available for a later
  // look.
  EXPECT_FALSE(queue->StartExecutionArgs);
  EXPECT_EQ(queue->LatestStartExecutionArgs->Name, "startup");
  EXPECT_THAT(events, ElementsAre("first Executing", "first Finished", "second Executing", "second Finished",
                                  "third Executing", "third Finished"));
}

TEST_F(StepQueueTest, ABudgetOfZeroStartsOneMainThreadStepAFrame) {
  for (const char* name : {"a", "b", "c"})
    Step(name);
  StartExecutionArgs args("startup");
  // The budget is checked after a step, not before the first. Even with zero seconds one step runs
  // in each turn: "a" in the start call, then "b" and "c" in a frame each.
  args.MainThreadExecutionSecondsBeforeReleasing = 0;
  queue->StartExecution<StartupStepRunner>(args);
  EXPECT_THAT(ran, ElementsAre("a"));
  Engine::Loop::Frame(0.016f);
  EXPECT_THAT(ran, ElementsAre("a", "b"));
  Engine::Loop::Frame(0.016f);
  EXPECT_THAT(ran, ElementsAre("a", "b", "c"));
}

TEST_F(StepQueueTest, AsynchronousStepsHoldTheirSlotsUntilTheirFlagsAreSeen) {
  TestStep& a = Step("a");
  TestStep& b = Step("b");
  TestStep& c = Step("c");
  for (TestStep* step : {&a, &b, &c})
    step->async = true;
  queue->StartExecution<StartupStepRunner>(StartExecutionArgs("startup"));
  // Two slots are open by default here, so "c" waits although it depends on nothing.
  EXPECT_THAT(ran, ElementsAre("a", "b"));
  a.completed = true;
  // A completed flag frees nothing by itself. This pass sees it, ends "a" and gives the slot to
  // "c".
  queue->ProcessSteps(false);
  EXPECT_THAT(ran, ElementsAre("a", "b", "c"));
  b.completed = c.completed = true;
  queue->ProcessSteps(false);
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Finished);
}

TEST_F(StepQueueTest, AThrowingStepCompletesWithItsExceptionAndItsDependentsStillRun) {
  TestStep& broken = Step("broken");
  broken.throws = true;
  Step("after", {&broken});
  // The exception reaches the caller, but the run is not given up: the next pass carries on with
  // "after", for which a failed step counts as done.
  EXPECT_THROW(queue->StartExecution<StartupStepRunner>(Unlimited()), std::runtime_error);
  queue->ProcessSteps(false);
  EXPECT_THAT(ran, ElementsAre("broken", "after"));
  EXPECT_THAT(events, testing::Contains("broken FinishedWithException"));
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Finished);
}

TEST_F(StepQueueTest, PoolStepsRunBesideTheMainThreadAndTheirFailuresReachIt) {
  std::atomic<bool> gate = false;
  TestStep& pooled = Step("pooled");
  pooled.mainThread = false;
  pooled.gate = &gate;
  pooled.throws = true;
  // Depends on the gated step, so it cannot run until the pool has finished.
  Step("main", {&pooled});
  queue->StartExecution<StartupStepRunner>(StartExecutionArgs("startup"));
  queue->PauseExecution();
  // A pause does not interrupt a running step. The queue stays in Pausing as long as the gate
  // holds the pool.
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Pausing);
  gate = true;
  Engine::Pool::WaitUntilIdle(std::chrono::seconds(5));
  // An exception on a worker has no caller to catch it, so the queue keeps it and throws it on the
  // main thread in the next pass.
  EXPECT_THROW(queue->ProcessSteps(false), std::runtime_error) << "the pooled step's failure surfaces here";
  // The pass that threw did not settle the pause; this one does, and "main" is still not started.
  queue->ProcessSteps(false);
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Paused);
  // Resuming runs the waiting step within the call. The pooled step is missing from the list
  // because it makes no entry.
  queue->ResumeExecution();
  EXPECT_THAT(ran, ElementsAre("main"));
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Finished);
}

TEST_F(StepQueueTest, RefusesBrokenRunsWithTheirReasons) {
  // The null entries are removed first, which leaves an empty list, so the run ends with two
  // logged errors and no exception.
  queue->ExecutionSteps = {nullptr, nullptr, nullptr};
  queue->StartExecution<StartupStepRunner>(Unlimited());
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre("Removed 3 null step(s) from ExecutionSteps.", "No execution steps to run."));
  queue->ExecutionSteps.clear();

  TestStep& selfish = Step("selfish");
  // A dependency on its own type makes the step wait for itself, the shortest possible circle.
  selfish.types = std::vector{StepType::Of<TestStep>()};
  try {
    queue->StartExecution<StartupStepRunner>(Unlimited());
    ADD_FAILURE();
  } catch (const Engine::InvalidOperation& error) {
    EXPECT_THAT(error.what(), HasSubstr("Circular dependency between steps: selfish (TestStep)"));
  }
  // No step of this type is in the queue, so the dependency could not be met and the start is
  // refused.
  selfish.types = std::vector{StepType::Of<StartupOnly>()};
  EXPECT_THROW(queue->StartExecution<StartupStepRunner>(Unlimited()), Engine::InvalidOperation);
  // Both refusals come before any step runs and leave the queue ready for another start.
  EXPECT_EQ(queue->CurrentState(), ExecutionStepQueue::State::Ready);
  EXPECT_THAT(ran, testing::IsEmpty());
}

TEST_F(StepQueueTest, ANullDependencyIsReportedAndIgnored) {
  TestStep& step = Step("lonely");
  step.AssignedDependencies.emplace(std::vector<Ref<ExecutionStep>>{nullptr});
  queue->StartExecution<StartupStepRunner>(Unlimited());
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Null step dependency in lonely (TestStep) AssignedDependencies list."));
  EXPECT_THAT(ran, ElementsAre("lonely"));
}

TEST_F(StepQueueTest, RunsInReverseAndOnlyWhatRanLastTime) {
  TestStep& a = Step("a");
  Step("b", {&a});
  StartExecutionArgs reverse = Unlimited();
  // "b" depends on "a", so in reverse it goes first, and nothing is taken down while a step that
  // needs it is still up.
  reverse.RunReverseDependencyOrder = true;
  queue->StartExecution<BackgroundStepRunner>(reverse);
  EXPECT_THAT(ran, ElementsAre("b backgrounded", "a backgrounded"));

  // It has no foreground phase, so that run passes it over without even a state change.
  StartupOnly& startupOnly = Engine::CreateObject("other")->AddComponent<StartupOnly>();
  queue->ExecutionSteps.emplace_back(&startupOnly);
  ran.clear();
  events.clear();
  queue->StartExecution<ForegroundStepRunner>(Unlimited());
  EXPECT_THAT(ran, ElementsAre("a resumed", "b resumed")) << "a step without the phase is passed over";
  EXPECT_EQ(std::ranges::count_if(events, [](const std::string& e) { return e.starts_with("other"); }), 0);

  StartExecutionArgs again = Unlimited();
  again.RunOnlyStepsRanInLastStartExecution = true;
  ran.clear();
  queue->StartExecution<StartupStepRunner>(again);
  // "other" runs here as well: having been passed over in the foreground run still counts as part
  // of that start.
  EXPECT_THAT(ran, ElementsAre("a", "b", "other"));
}

TEST_F(StepQueueTest, TheManagerLetsGoOfAQueueThatRefusedToStart) {
  auto& manager = Engine::CreateObject("Manager")->AddComponent<ExecutionStepQueueManager>();
  auto& empty = Engine::CreateObject("Empty")->AddComponent<ExecutionStepQueue>();
  auto& broken = Engine::CreateObject("Broken")->AddComponent<ExecutionStepQueue>();
  TestStep& outside = Engine::CreateObject("outside")->AddComponent<TestStep>();
  // The helper also adds "needy" to the fixture's queue, which is why that list is cleared below.
  // "outside" is in no list, so the queue called Broken cannot start.
  TestStep& needy = Step("needy", {&outside});
  broken.ExecutionSteps = {&needy};
  queue->ExecutionSteps.clear();
  Step("after");

  // With true the start is tried inside the call, so its error is there at once; with false the
  // queue waits for a frame.
  manager.EnqueueStartExecution<StartupStepRunner>(empty, Unlimited(), true);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("No execution steps to run."));
  EXPECT_FALSE(manager.RunningExecutionStepQueue);
  manager.EnqueueStartExecution<StartupStepRunner>(broken, Unlimited(), false);
  manager.EnqueueStartExecution<StartupStepRunner>(*queue, Unlimited(), false);
  // This frame goes to the broken queue. Its refusal is logged instead of thrown out of the frame,
  // and the next frame is free for the queue behind it.
  Engine::Loop::Frame(0.016f);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("aren't listed in execution queue steps list.")));
  EXPECT_FALSE(manager.RunningExecutionStepQueue);
  Engine::Loop::Frame(0.016f);
  EXPECT_THAT(ran, ElementsAre("after"));
  EXPECT_FALSE(manager.IsEvaluatingQueue());
}

// Adds the queues for background and resume; the base fixture's queue becomes the start-up one, so
// Step adds to start-up.
class LifeCycleTest : public StepQueueTest {
protected:
  LifeCycleTest() {
    startup = queue;
    background = &Engine::CreateObject("Background")->AddComponent<ExecutionStepQueue>();
    resume = &Engine::CreateObject("Resume")->AddComponent<ExecutionStepQueue>();
  }

  // The object is switched off while the component gets its queues and flag, because activating it
  // starts the run at once. Steps must be added before this is called.
  LifeCycleManager& Manager() {
    const Ref<Engine::Object> object = Engine::CreateObject("LifeCycle");
    object->SetActive(false);
    auto& manager = object->AddComponent<LifeCycleManager>();
    manager.StartupStepQueue = startup;
    manager.BackgroundStepQueue = background;
    manager.ForegroundStepQueue = resume;
    manager.StartUpOnAwake = true;
    object->SetActive(true);
    return manager;
  }

  // Runs before the base destructor resets the loop. The instance is static, and left in place it
  // would make the next test's manager a second one.
  ~LifeCycleTest() override { LifeCycleManager::SetInstance(nullptr); }

  ExecutionStepQueue* startup;
  ExecutionStepQueue* background;
  ExecutionStepQueue* resume;
};

TEST_F(LifeCycleTest, BackgroundAndResumeWaitForStartUpThenRunInOrder) {
  TestStep& slow = Step("slow");
  slow.async = true;
  // The same step objects are shared by the three queues, so the entries of one step show the
  // order of its phases.
  background->ExecutionSteps = queue->ExecutionSteps;
  resume->ExecutionSteps = queue->ExecutionSteps;
  LifeCycleManager& manager = Manager();
  EXPECT_TRUE(manager.IsExecutingStartupQueue());

  manager.OnPause(true);
  // A repeated pause changes nothing: the log below has a single line for backgrounding.
  manager.OnPause(true);
  manager.OnPause(false);
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), ElementsAre("Quillbrook.Util.LifeCycleManager Backgrounding.",
                                                              "Quillbrook.Util.LifeCycleManager Foregrounding."));
  // The log lines appear at once, but the queues themselves wait, since "slow" still holds the
  // start-up run.
  EXPECT_THAT(ran, ElementsAre("slow"));

  slow.completed = true;
  // Frames let the finished start-up be noticed and the two waiting queues follow in the order
  // they were asked for.
  Engine::Loop::Frame(0.016f);
  Engine::Loop::Frame(0.016f);
  EXPECT_THAT(ran, ElementsAre("slow", "slow backgrounded", "slow resumed"));

  manager.OnPause(true);
  EXPECT_THAT(ran.back(), "slow backgrounded") << "with nothing else running, inside the pause callback";
  manager.Startup();
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Cannot Startup more than once."));
}

TEST_F(LifeCycleTest, APoolStepMayFinishTheRunWhileTheMainThreadAsksAboutIt) {
  std::atomic<bool> gate = false;
  TestStep& pooled = Step("pooled");
  pooled.mainThread = false;
  pooled.gate = &gate;
  LifeCycleManager& manager = Manager();
  EXPECT_TRUE(manager.IsExecutingStartupQueue());
  gate = true;
  // No frame passes in this loop, so it can end only if the worker itself finishes the run while
  // this thread reads the state.
  while (manager.IsExecutingStartupQueue())
    std::this_thread::yield();
  EXPECT_EQ(startup->CurrentState(), ExecutionStepQueue::State::Finished);
}

TEST_F(LifeCycleTest, ASecondManagerRunsNothing) {
  Step("once");
  Manager();
  // The second manager finds an instance in place, logs an error and leaves start-up alone, so the
  // step runs once.
  Manager();
  EXPECT_THAT(log.TakeErrors(), ElementsAre("More than one instance of LifeCycleManager exists."));
  EXPECT_THAT(ran, ElementsAre("once"));
}

// Counts its initialisations, to tell an instance made on demand from one asked for outright.
class Lonely : public Singleton<Lonely> {
public:
  static void Describe(Engine::Type<Lonely>&) {}
  void AutoInitialize() override { ++autoInitialized; }
  int autoInitialized = 0;
};

TEST(Singleton, IsCreatedOnceAndLazilyOnlyWithAComplaint) {
  Engine::Types::Register<Lonely>();
  Engine::Scenes::Create("Boot");
  Testing::LogCapture log;
  // Asking for a missing instance makes one, but with a logged error, since creation is meant to
  // be explicit.
  Lonely& lazy = Lonely::Instance();
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("Auto initialization of singleton")));
  EXPECT_EQ(lazy.autoInitialized, 1);
  EXPECT_EQ(lazy.Name(), "Lonely");
  // Creating again hands back the existing instance and logs an error, so references already held
  // stay valid.
  EXPECT_EQ(&Lonely::CreateInstance(), &lazy);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Calling CreateInstance for Lonely when instance already created."));

  Lonely::DestroyInstance();
  // A frame is run before the instance is looked for again, to let the destruction take effect.
  Engine::Loop::Frame(0.016f);
  EXPECT_FALSE(Lonely::DoesInstanceExist());
  EXPECT_EQ(Lonely::TryInstance(), nullptr);
  EXPECT_FALSE(Lonely::DoesInstanceExist()) << "asking makes none";
  Lonely& made = Lonely::CreateInstance();
  EXPECT_EQ(Lonely::TryInstance(), &made);
  // Setting the instance that is already in place is accepted without an error.
  Lonely::SetInstance(&made);
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
  Engine::Loop::Reset();
}

} // namespace
