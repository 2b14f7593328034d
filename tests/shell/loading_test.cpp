/*
 * Checks the loading screen with its fade, the growing line and the easing functions. The fixture
 * writes a small animator, a loading screen and a boot scene as content, because the loading
 * screen manager relies on the fade manager that the scene provides. Showing is counted, and
 * hiding first waits for the fade, so tests run frames between a call and its result. The line
 * test measures growth in frames, and the easing test needs neither fixture nor scene.
 */
#include "engine/animation/register.h"
#include "engine/assets/resources.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "shell/loading/drawline.h"
#include "shell/loading/easing_function.h"
#include "shell/loading/fade_manager.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/startup/register.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class LoadingTest : public testing::Test {
protected:
  LoadingTest() {
    Engine::RegisterAnimationTypes();
    RegisterShellTypes();
    content.Write("Prefabs/LoadingScreens/LoadingScreen.json", R"({"name": "LoadingScreen"})");
    // The On boolean drives both transitions: Off goes to FadeImageIn while it is set and returns
    // once it is cleared.
    content.Write("Animations/Fade.json", R"({"booleans": {"On": false}, "states": {
      "Off": {"transitions": [{"to": "FadeImageIn", "when": ["On"]}]},
      "FadeImageIn": {"clip": "Animations/FadeIn", "transitions": [{"to": "Off", "when": ["!On"]}]}}})");
    // The clip has no curves and serves only for its length of 0.3 s, which the waits of 0.5 s in
    // the tests cover.
    content.Write("Animations/FadeIn.json", R"({"length": 0.3, "curves": []})");
    content.Write("Scenes/Boot.json", R"({"objects": [
      {"name": "Fade", "components": [{"type": "FadeManager"}],
       "children": [{"name": "Image", "components": [{"type": "Animator", "controller": "Animations/Fade"}]}]}]})");
    Engine::Resources::Mount({content.Path()});
    Engine::Scenes::Load("Boot");
    manager = &Engine::CreateObject("LoadingScreenManager")->AddComponent<LoadingScreenManager>();
  }

  ~LoadingTest() override {
    // The event is static and its listeners refer to a test's local counter, so none may remain.
    LoadingScreenManager::OnLoadingScreenDismissed.Clear();
    Engine::Loop::Reset();
  }

  static void Seconds(float seconds) {
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  LoadingScreenManager* manager;
};

TEST_F(LoadingTest, TwoShowsNeedTwoHidesAndEachHideFadesFirst) {
  int dismissed = 0;
  LoadingScreenManager::OnLoadingScreenDismissed.Add([&] { ++dismissed; });
  manager->ShowLoadingScreen();
  manager->ShowLoadingScreen();
  ASSERT_NE(Engine::FindObject("LoadingScreen"), nullptr);

  // The first hide takes the count from two to one: the dismissal is still announced after the
  // fade, but the screen stays until the second hide.
  manager->HideLoadingScreen(false);
  EXPECT_EQ(dismissed, 0) << "not before the fade has played";
  Seconds(0.5f);
  EXPECT_EQ(dismissed, 1);
  EXPECT_NE(Engine::FindObject("LoadingScreen"), nullptr);
  EXPECT_TRUE(FadeManager::Instance->fadeAnim->GetBool("On")) << "without autoHide the fade stays on";

  manager->HideLoadingScreen(true);
  Seconds(0.5f);
  EXPECT_EQ(dismissed, 2);
  EXPECT_EQ(Engine::FindObject("LoadingScreen"), nullptr);
  EXPECT_FALSE(FadeManager::Instance->fadeAnim->GetBool("On"));

  // The count is already zero, so this hide is reported as an error.
  manager->HideLoadingScreen(true);
  Seconds(0.5f);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Trying to hide Loading Screen when one isn't shown"));
}

TEST_F(LoadingTest, AFadeThatGoesBackOnItsOwnIgnoresOffUntilItsWaitEnds) {
  FadeManager& fade = *FadeManager::Instance;
  // The second true makes the fade go back on its own, and until WaitForFade has finished a
  // request to turn it off is ignored.
  fade.ToggleFade(true, true);
  fade.ToggleFade(false, false);
  EXPECT_TRUE(fade.fadeAnim->GetBool("On"));
  const Engine::Task<> wait = fade.WaitForFade();
  // Longer than the 0.3 s clip, so the wait can finish.
  Seconds(0.5f);
  EXPECT_TRUE(wait.IsDone());
  fade.ToggleFade(false, false);
  EXPECT_FALSE(fade.fadeAnim->GetBool("On"));
}

TEST_F(LoadingTest, ALineGrowsFromItsOriginToItsFullLengthInSixtyFrames) {
  struct Case {
    const char* what;
    Engine::Vec3 towards;
    bool inItsObjectsSpace;
  };
  struct Drawn {
    Engine::LineRenderer* line;
    Engine::Vec3 from, to;
  };
  std::vector<Drawn> lines;
  for (const Case& test :
       {Case{"in the world", {3, 4, 0}, false}, Case{"shorter than one unit", {0.3f, 0.4f, 0}, false},
        Case{"in a moved and scaled object", {3, 4, 0}, true}}) {
    // The first case runs from (1, 2, 0) to (4, 6, 0), a length of 5; the second is only 0.5 long.
    const Engine::Vec3 from{1, 2, 0};
    Engine::Ref<Engine::Object> origin = Engine::CreateObject("Origin");
    origin->SetLocalPosition(from);
    Engine::Ref<Engine::Object> destination = Engine::CreateObject("Destination");
    destination->SetLocalPosition(from + test.towards);
    Engine::Ref<Engine::Object> object = Engine::CreateObject(test.what);
    auto& line = object->AddComponent<Engine::LineRenderer>();
    // Here the line's points are in the object's space, moved by 10 and scaled by 2, so the world
    // point (1, 2, 0) has to be stored as (-4.5, 1, 0).
    if (test.inItsObjectsSpace) {
      object->SetLocalPosition({10, 0, 0});
      object->SetLocalScale({2, 2, 2});
      line.SetUseWorldSpace(false);
    }
    auto& drawline = object->AddComponent<Drawline>();
    drawline.origin = origin;
    drawline.destination = destination;
    lines.push_back({&line, from, from + test.towards});
  }
  // Brings a point of either kind of line into world space, so that one expectation fits all the
  // cases.
  const auto world = [](const Engine::LineRenderer& line, int index) {
    const Engine::Vec3 point = line.GetPosition(index);
    return line.UseWorldSpace() ? point : line.GetObject().TransformPoint(point);
  };
  // The first point stays at the origin and the second lies at the given share of the way: at 0.5
  // the first case has reached (2.5, 4, 0).
  const auto expectAlong = [&](float share, const char* when) {
    for (const Drawn& drawn : lines) {
      const Engine::Vec3 expected = drawn.from + (drawn.to - drawn.from) * share;
      const std::string what = drawn.line->GetObject().Name() + " " + when;
      EXPECT_NEAR(glm::distance(world(*drawn.line, 0), drawn.from), 0, 1e-5f) << what;
      EXPECT_NEAR(glm::distance(world(*drawn.line, 1), expected), 0, 1e-4f) << what;
      EXPECT_EQ(drawn.line->StartWidth(), 0.45f) << what;
      EXPECT_EQ(drawn.line->EndWidth(), 0.45f) << what;
    }
  };
  Engine::Loop::Frame(0.02f);
  // Growth goes by frames, not by time: one frame of 0.02 s gives 1/60 of the length, whether the
  // line is long or short.
  expectAlong(1.0f / 60, "after one frame");
  for (int frame = 1; frame < 30; ++frame)
    Engine::Loop::Frame(0.02f);
  expectAlong(0.5f, "after 30 frames");
  // Runs 60 frames beyond the full length, which must not carry the end past the destination.
  for (int frame = 30; frame < 120; ++frame)
    Engine::Loop::Frame(0.02f);
  expectAlong(1, "after 120 frames");
}

TEST(EasingFunction, GivesThePublishedValues) {
  // Halfway, the cubic gives 10 * (1 - 0.5^3) = 8.75; the linear one below gives 2 + (6 - 2) *
  // 0.25 = 3.
  EXPECT_FLOAT_EQ(EasingFunction::GetEasingFunction(EasingFunction::Ease::EaseOutCubic)(0, 10, 0.5f), 8.75f);
  EXPECT_FLOAT_EQ(EasingFunction::Linear(2, 6, 0.25f), 3);
  EXPECT_EQ(EasingFunction::Spring(3, 7, 1), 7);
  // A value that has no function gives null, so a caller with an unchecked value has to test the
  // result before calling it.
  EXPECT_EQ(EasingFunction::GetEasingFunction(static_cast<EasingFunction::Ease>(32)), nullptr);
}

} // namespace
