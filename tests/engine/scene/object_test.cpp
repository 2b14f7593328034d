/*
 * Checks how scene objects are activated, destroyed, found and moved between parents, and in which
 * order a frame calls their components. The tests build objects in a new scene, step the loop by
 * hand and compare the shared journal, to which Probe and Clockwork append a line per callback.
 * Since the journal's order is what is asserted, lines left over from set-up have to be cleared
 * before the part under test.
 */
#include "engine/scene/time.h"
#include "scene_fixture.h"

namespace {

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

using ObjectTest = SceneTest;

// The label is set after AddComponent returns, so a callback that runs during the add still notes
// the default "probe". Under an inactive parent creation waits, and even Create carries the given
// label.
Probe& AddProbe(Object& object, std::string label) {
  auto& probe = object.AddComponent<Probe>();
  probe.label = std::move(label);
  return probe;
}

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  Scenes::Create("Test");
  const Ref<Object> object = CreateObject("Boat");
  AddProbe(*object, "boat");
  journal.clear();

  // The reference stays valid through the coming frame: the probe still gets its Start and Frame,
  // and then Disable and Destroy at the frame's end.
  Destroy(object.Get());
  EXPECT_TRUE(object) << "still usable until the frame ends";
  Frames(1);

  EXPECT_FALSE(object);
  EXPECT_THAT(journal, ElementsAre("boat:Start", "boat:Frame", "boat:Disable", "boat:Destroy"));
  EXPECT_THROW(object->Name(), NullReference);
}

TEST_F(ObjectTest, NothingRunsUnderAnInactiveParentUntilItIsActivated) {
  Scenes::Create("Test");
  const Ref<Object> parent = CreateObject("Parent");
  parent->SetActive(false);
  const Ref<Object> child = CreateObject("Child", parent.Get());
  AddProbe(*child, "child");
  EXPECT_THAT(journal, IsEmpty());
  Frames(1);
  EXPECT_THAT(journal, IsEmpty());

  // Activation calls back at once, with no frame in between. Create comes a single time; switching
  // the child off and on again adds just Disable and Enable.
  parent->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("child:Create", "child:Enable"));
  child->SetActive(false);
  child->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("child:Create", "child:Enable", "child:Disable", "child:Enable"));
}

/// Notes the per-frame and application callbacks, which the probe leaves out.
struct Clockwork : Component {
  static void Describe(Type<Clockwork>&) {}
  void OnFixedStep() override { journal.push_back("fixed"); }
  void OnFrame() override { journal.push_back("frame"); }
  void OnLateFrame() override { journal.push_back("late"); }
  void OnGui() override { journal.push_back("gui"); }
  void OnPause(bool paused) override { journal.push_back(paused ? "pause" : "unpause"); }
  void OnFocus(bool focused) override { journal.push_back(focused ? "focus" : "blur"); }
  void OnQuit() override { journal.push_back("quit"); }
  void OnLowMemory() override { journal.push_back("low memory"); }
};

TEST_F(ObjectTest, AFrameRunsFixedStepsOfScaledTimeThenTheFrameCallbacksAndAppEventsReachLiveComponents) {
  Scenes::Create("Test");
  CreateObject("Clock")->AddComponent<Clockwork>();
  const Ref<Object> idle = CreateObject("Idle");
  idle->AddComponent<Clockwork>();
  idle->SetActive(false);

  Loop::Frame(0.05f); // 0.02 s steps: two, with 0.01 s carried over...
  Loop::Frame(0.03f); // ...to make two more.
  // Each callback appears once per step or frame although two objects carry a Clockwork, because
  // the idle one was switched off before the first frame.
  EXPECT_THAT(journal, ElementsAre("fixed", "fixed", "frame", "late", "gui", "fixed", "fixed", "frame", "late", "gui"));

  journal.clear();
  // At normal scale 0.1 s would make fixed steps; times 0 it adds nothing to the carried time,
  // while the per-frame callbacks go on.
  Time::SetScale(0);
  Loop::Frame(0.1f);
  Time::SetScale(1);
  EXPECT_THAT(journal, ElementsAre("frame", "late", "gui")) << "stopped time makes no fixed steps";

  journal.clear();
  Loop::Focus(false);
  Loop::Pause(true);
  Loop::Pause(false);
  Loop::Focus(true);
  Loop::LowMemory();
  Loop::Quit();
  EXPECT_THAT(journal, ElementsAre("blur", "pause", "unpause", "focus", "low memory", "quit"));
}

TEST_F(ObjectTest, AHandlerBoundToAComponentIsDroppedWithIt) {
  Scenes::Create("Test");
  Event<int> tide;
  const Ref<Object> object = CreateObject("Listener");
  Probe& probe = AddProbe(*object, "listener");
  int heard = 0;
  // Binding to the probe ties the handler's life to it: the first call makes heard 1, and the call
  // after the destruction adds nothing.
  tide.Add(&probe, [&](int value) { heard += value; });
  tide(1);
  Destroy(object.Get());
  Frames(1);
  tide(1);
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(tide.HasHandlers());
}

TEST_F(ObjectTest, ChildrenKeepTheirPlaceOnScreenWhenMoved) {
  Scenes::Create("Test");
  const Ref<Object> dock = CreateObject("Dock");
  dock->SetLocalPosition({10, 0, 0});
  dock->SetLocalScale({2, 2, 1});
  const Ref<Object> crate = CreateObject("Crate");
  crate->SetPosition({14, 6, 0});

  // The world place is kept by working out a new local one: (14 - 10) / 2 = 2 and (6 - 0) / 2 = 3.
  crate->SetParent(dock.Get());
  EXPECT_EQ(crate->LocalPosition(), Vec3(2, 3, 0));
  EXPECT_EQ(crate->Position(), Vec3(14, 6, 0));
  // With the dock at the origin and its scale still 2, local (2, 3) becomes world (4, 6).
  dock->SetLocalPosition({0, 0, 0});
  EXPECT_EQ(crate->Position(), Vec3(4, 6, 0)) << "the cached world place follows the parent";

  // Passing false keeps the local position instead, so (2, 3, 0) is now the world position.
  crate->SetParent(nullptr, false);
  EXPECT_EQ(crate->Position(), Vec3(2, 3, 0));
  crate->SetParent(dock.Get());
  EXPECT_THROW(dock->SetParent(crate.Get()), InvalidOperation) << "no cycles";

  Write("Prefabs/Dock", R"({"name": "Dock", "children": [{"name": "Crate"}]})");
  Remount();
  // Comparing addresses below works because Load hands out the same loaded template again, not a
  // new copy.
  Object& inTemplate = *Templates::Load("Prefabs/Dock").Find("Crate");
  EXPECT_THROW(inTemplate.SetParent(nullptr), InvalidOperation);
  EXPECT_EQ(Templates::Load("Prefabs/Dock").Find("Crate"), &inTemplate)
      << "a refused move leaves the object where it was";
  EXPECT_THROW(crate->SetParent(&inTemplate), InvalidOperation) << "what runs cannot join a template";
  EXPECT_EQ(crate->Parent(), dock.Get());
}

TEST_F(ObjectTest, AnExceptionFromACallbackIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    static void Describe(Type<Thrower>&) {}
    void OnFrame() override { throw std::runtime_error("broken sail"); }
  };
  Scenes::Create("Test");
  const Ref<Object> object = CreateObject("Ship");
  object->AddComponent<Thrower>();
  // Added behind the thrower on the same object, so its two Frame lines show that an exception
  // costs one callback and not the rest of the frame.
  AddProbe(*object, "after");
  Frames(2);
  EXPECT_EQ(std::ranges::count(journal, "after:Frame"), 2);
  EXPECT_EQ(log.TakeErrors().size(), 2u);
}

TEST_F(ObjectTest, FindsOnlyActiveObjectsByNameOrPath) {
  Scenes::Create("Test");
  const Ref<Object> canvas = CreateObject("Canvas");
  CreateObject("Button", canvas.Get());
  const Ref<Object> hidden = CreateObject("Hidden", canvas.Get());
  hidden->SetActive(false);
  EXPECT_EQ(FindObject("Canvas/Button")->Name(), "Button");
  EXPECT_EQ(FindObject("Canvas/Hidden"), nullptr);
  EXPECT_EQ(FindObject("Nothing"), nullptr);
  // Unlike FindObject, a search from an object also returns inactive children.
  EXPECT_EQ(canvas->Find("Hidden"), hidden.Get());
}

} // namespace
