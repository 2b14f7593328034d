#include "engine/scene/loop.h"

#include "engine/async/delay.h"
#include "engine/async/main_thread.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "engine/scene/loader.h"
#include "engine/scene/object_access.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace Engine::Loop {

namespace {

/// Fixed steps that one frame may run at most, so that a slow frame does not make the next one slower still.
constexpr int mostFixedSteps = 8;

struct State {
  std::array<Event<>, 6> systems;
  double fixedTime = 0;
  /// Counts the GUI passes, so that each asks a component's depth once.
  uint32_t guiPass = 0;
};

State& TheLoop() {
  static auto& state = *new State;
  return state;
}

void RunStage(Stage stage) {
  Log::Guarded([&] { TheLoop().systems[static_cast<size_t>(stage)](); });
}

template <class Callback>
void ForEachStarted(Callback callback) {
  LiveComponents::ForEach([&](Component& component) {
    if (ObjectAccess::IsStarted(component)) Log::Guarded([&] { callback(component); });
  });
}

void RunStarts() {
  // A start may enable more components; they start in the same pass.
  for (size_t before = 0; before != LiveComponents::Count();) {
    before = LiveComponents::Count();
    LiveComponents::ForEach([](Component& component) {
      if (ObjectAccess::IsStarted(component)) return;
      ObjectAccess::MarkStarted(component);
      Log::Guarded([&] { ObjectAccess::Start(component); });
    });
  }
}

} // namespace

HandlerId AddSystem(Stage stage, std::function<void()> system) {
  return TheLoop().systems[static_cast<size_t>(stage)].Add(std::move(system));
}

void RemoveSystem(Stage stage, HandlerId system) {
  TheLoop().systems[static_cast<size_t>(stage)].Remove(system);
}

void Frame(float seconds) {
  State& state = TheLoop();
  Time::BeginFrame(seconds);
  MainThread::RunPending();
  Input::BeginFrame();
  RunStage(Stage::Input);
  RunStarts();

  state.fixedTime += Time::DeltaTime();
  for (int step = 0; state.fixedTime >= Time::fixedDeltaTime; ++step) {
    if (step == mostFixedSteps) {
      state.fixedTime = 0;
      break;
    }
    state.fixedTime -= Time::fixedDeltaTime;
    ForEachStarted([](Component& component) { ObjectAccess::FixedStep(component); });
  }

  ForEachStarted([](Component& component) { ObjectAccess::Frame(component); });
  Routines::Run(Routines::Pass::AfterFrame);
  RunStage(Stage::Update);
  ForEachStarted([](Component& component) { ObjectAccess::LateFrame(component); });
  RunStage(Stage::Layout);
  RunStage(Stage::Render);
  if (state.systems[static_cast<size_t>(Stage::Gui)].HasHandlers()) {
    RunStage(Stage::Gui);
  } else {
    CallGui();
  }
  Routines::Run(Routines::Pass::EndOfFrame);
  RunStage(Stage::EndOfFrame);

  Destruction::RunDue();
  Scenes::RunPending();
  Destruction::ReleaseEnded();
  LiveComponents::Compact();
  Log::Guarded([] { Preferences::Save(); });
}

void CallGui() {
  // A GUI call draws in the order of the calls, so the deepest are called first. Most components draw at depth 0:
  // only the others are set apart, and looked up again before their call, since a call may end a component. Those
  // that keep the default, which draws nothing, are passed over.
  const uint32_t pass = ++TheLoop().guiPass;
  std::vector<std::pair<int, Ref<Component>>> apart;
  /// The components at depth 0, with the entries that they had in the list of live components.
  std::vector<std::pair<Ref<Component>, uint64_t>> level;
  ForEachStarted([&apart, &level, pass](Component& component) {
    if (!ObjectAccess::DrawsGui(component)) return;
    if (const int depth = ObjectAccess::GuiDepth(component, pass); depth != 0)
      apart.emplace_back(depth, &component);
    else
      level.emplace_back(&component, ObjectAccess::LiveSerial(component));
  });
  std::ranges::stable_sort(apart, std::ranges::greater{}, &std::pair<int, Ref<Component>>::first);
  const auto call = [](const Ref<Component>& component) {
    if (component && ObjectAccess::IsLive(*component)) Log::Guarded([&] { ObjectAccess::Gui(*component); });
  };
  for (const auto& [depth, component] : apart)
    if (depth > 0) call(component);
  if (apart.empty() || apart.front().first <= 0) {
    // Nothing was called since the walk: those at depth 0 are called as a walk of the list would find them, each
    // while it keeps the entry it had.
    for (const auto& [component, serial] : level) {
      if (component && ObjectAccess::IsLive(*component) && ObjectAccess::LiveSerial(*component) == serial &&
          ObjectAccess::DrawsGui(*component))
        Log::Guarded([&] { ObjectAccess::Gui(*component); });
    }
  } else {
    ForEachStarted([pass](Component& component) {
      if (ObjectAccess::DrawsGui(component) && ObjectAccess::GuiDepth(component, pass) == 0)
        ObjectAccess::Gui(component);
    });
  }
  for (const auto& [depth, component] : apart)
    if (depth < 0) call(component);
}

void Pause(bool paused) {
  LiveComponents::ForEach([&](Component& component) { Log::Guarded([&] { component.OnPause(paused); }); });
  Log::Guarded([] { Preferences::Save(); });
}

void Focus(bool focused) {
  LiveComponents::ForEach([&](Component& component) { Log::Guarded([&] { component.OnFocus(focused); }); });
}

void Quit() {
  LiveComponents::ForEach([](Component& component) { Log::Guarded([&] { component.OnQuit(); }); });
  Log::Guarded([] { Application::Quitting(); });
  Log::Guarded([] { Preferences::Save(); });
}

void LowMemory() {
  LiveComponents::ForEach([](Component& component) { Log::Guarded([&] { component.OnLowMemory(); }); });
  Log::Guarded([] { Application::LowMemory(); });
}

void Reset() {
  Log::Guarded([] { Resetting(); });
  Scenes::UnloadAll();
  Routines::StopAll();
  Destruction::RunDue();
  Destruction::ReleaseEnded();
  Templates::Clear();
  LiveComponents::Compact();
  MainThread::DropPending();
  DropDelays();
  Time::Reset();
  TheLoop().fixedTime = 0;
}

} // namespace Engine::Loop
