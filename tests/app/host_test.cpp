/*
 * Drives the application host directly, without a window, and checks which events reach the game
 * and in what order. A witness component notes them in a list. One test goes through losing focus,
 * pausing, resuming and quitting; the other asks for a relaunch and checks that the old run ends
 * and the first scene returns.
 */
#include "app/host.h"
#include "app/options.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

/// Notes the application events that reach the game.
class Witness : public Engine::Component {
public:
  std::vector<std::string> seen;

  void OnPause(bool paused) override { seen.push_back(paused ? "pause" : "unpause"); }
  void OnFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
  void OnQuit() override { seen.push_back("quit"); }
};

TEST(Host, MinimisingBlursOnceAndPausesRestoringUndoesItAndQuittingPausesFirst) {
  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  EXPECT_EQ(App::HostOptions().width, 540);
  EXPECT_EQ(App::HostOptions().height, 960);
  App::Host host({.dataDir = data.Path()});
  const Engine::Ref<Engine::Object> object = Engine::CreateObject("Witness");
  Witness& witness = object->AddComponent<Witness>();

  // The finger goes down before the focus is lost, so the frame after the return can show that its
  // touch was cancelled.
  Engine::Input::PointerDown({5, 5});
  host.Frame(0.02f);
  host.Focus(false); // The window loses focus, and then is minimised.
  // The blur was already noted when the focus went, so the first call adds only "pause" and the
  // second nothing.
  host.Pause();
  host.Pause();
  EXPECT_TRUE(host.IsPaused());
  host.Resume();
  host.Focus(true);
  host.Frame(0.02f);
  EXPECT_EQ(Engine::Input::Touches().at(0).phase, Engine::Input::Phase::Cancelled)
      << "a finger that was down when the game lost focus is let go";
  // Quitting from the running state gives "blur", "pause" and "quit"; the second call adds
  // nothing.
  host.Quit();
  host.Quit();
  EXPECT_TRUE(host.HasQuit());
  EXPECT_THAT(witness.seen, ElementsAre("blur", "pause", "unpause", "focus", "blur", "pause", "quit"));
}

TEST(Host, ARelaunchSavesThroughTheQuitHooksEndsWhatWasKeptAndLoadsTheFirstSceneAgain) {
  Testing::TemporaryFolder data;
  Testing::TemporaryFolder content;
  content.Write("Scenes/First.json", R"({"objects": [{"name": "Start"}]})");
  Testing::LogCapture log;
  App::Host host({.dataDir = data.Path(), .contentDir = content.Path(), .scene = "First"});
  host.Start();
  const Engine::Ref<Engine::Object> kept = Engine::CreateObject("Witness");
  const Witness& witness = kept->AddComponent<Witness>();
  Engine::Scenes::KeepAcrossLoads(*kept);
  // This refers into the witness, which the relaunch destroys. The list is therefore copied into
  // `heard` while the run is quitting, and not read through `seen` afterwards.
  const std::vector<std::string>& seen = witness.seen;
  std::vector<std::string> heard;
  Engine::Object& start = *Engine::FindObject("Start");
  // Unlike the plain reference, a Ref can be tested after its object has gone.
  const Engine::Ref<Engine::Object> first = &start;

  host.Frame(0.02f);
  EXPECT_TRUE(first) << "nothing happens until a relaunch is asked for";
  Engine::Application::Relaunch();
  EXPECT_TRUE(first) << "the frame that asks is played out";
  const auto quitting = Engine::Application::Quitting.Add([&] { heard = seen; });
  host.Frame(0.02f);
  // The handler captures locals by reference, so it is removed before they go out of scope.
  Engine::Application::Quitting.Remove(quitting);

  EXPECT_THAT(heard, ElementsAre("quit")) << "the quit hooks run, and nothing pauses";
  EXPECT_FALSE(kept) << "what was kept across loads ends with the run";
  EXPECT_FALSE(first);
  EXPECT_NE(Engine::FindObject("Start"), nullptr) << "the first scene is loaded anew";
  EXPECT_FALSE(host.IsPaused());
  EXPECT_FALSE(host.HasQuit());
  EXPECT_FALSE(Engine::Application::TakeRelaunchRequest()) << "one request, one relaunch";
}

} // namespace
