#include "app/host.h"
#include "app/options.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/loop.h"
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

  Engine::Input::PointerDown({5, 5});
  host.Frame(0.02f);
  host.Focus(false); // The window loses focus, and then is minimised.
  host.Pause();
  host.Pause();
  EXPECT_TRUE(host.IsPaused());
  host.Resume();
  host.Focus(true);
  host.Frame(0.02f);
  EXPECT_EQ(Engine::Input::Touches().at(0).phase, Engine::Input::Phase::Cancelled)
      << "a finger that was down when the game lost focus is let go";
  host.Quit();
  host.Quit();
  EXPECT_TRUE(host.HasQuit());
  EXPECT_THAT(witness.seen, ElementsAre("blur", "pause", "unpause", "focus", "blur", "pause", "quit"));
}

} // namespace
