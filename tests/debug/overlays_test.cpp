/*
 * Checks the debug overlays: the execution overlay fed with step and queue events, the error
 * prompt fed by the log, the displays of two diagnostic managers, and a view that writes the
 * content manager's state into labels. Most tests change something, run a frame and then look
 * through the texts the GUI drew last, so a check on drawn text needs a frame after the change.
 * The clock is manual, which makes durations exact. One test renders off screen and reads pixels
 * instead. The GUI skin, the log and a few singletons are shared between tests, so what a test
 * changes there has to be put back.
 */
#include "characters/content/object_info_manager.h"
#include "debug/overlays/diagnostic_displays.h"
#include "debug/overlays/dlc_info_view.h"
#include "debug/overlays/execution_debug_gui.h"
#include "debug/overlays/runtime_error_prompt.h"
#include "debug/register.h"
#include "engine/core/clock.h"
#include "engine/core/screen.h"
#include "engine/gui/gui.h"
#include "engine/gui/register.h"
#include "engine/input/input.h"
#include "engine/render/gl_context.h"
#include "engine/render/rendering.h"
#include "engine/scene/scene_fixture.h"
#include "engine/ui/register.h"
#include "services/content/dlc_manager.h"
#include "shell/app_interface.h"

#include <gmock/gmock.h>

namespace {

using Quillbrook::Util::ExecutionStep;
using Quillbrook::Util::ExecutionStepQueue;
using Quillbrook::Util::StepStateChangedEventArgs;
using State = StepStateChangedEventArgs::State;
using testing::HasSubstr;
using testing::Not;

class OverlayTest : public Testing::SceneTest {
protected:
  OverlayTest() {
    Engine::RegisterGuiTypes();
    Engine::RegisterUiTypes();
    Engine::Types::Register<ExecutionStepQueue>();
    Engine::Types::Register<ExecutionStep>();
    RegisterDebugTypes();
    // The expected rectangles and the flip in TapFromTop are worked out from this 540 by 960 size.
    Engine::Screen::SetSize(540, 960);
    // The clock stands still until a test advances it, so a time taken twice in a row is the same.
    Engine::Clock::UseManual(Engine::Clock::TimePoint{} + std::chrono::hours(1000));
    Engine::Scenes::Create("Debug");
  }
  // Drops any pointer press that a test left behind, so it does not reach the next one.
  ~OverlayTest() override { Engine::Input::Cancel(); }

  // Finds the first drawn text that contains the given piece, or null. The pointer leads into the
  // list of the last frame, so use it before running another. A short piece can match several
  // texts: "Dismiss" is also part of "Dismiss All", and the one drawn first wins.
  static const Engine::Gui::Shown* ShownWith(std::string_view text) {
    for (const auto& shown : Engine::Gui::LastShown()) {
      if (shown.text.find(text) != std::string::npos) return &shown;
    }
    return nullptr;
  }

  // GUI rectangles count y from the top and the pointer counts from the bottom, so y = 100 becomes
  // 860. A frame runs after the press and another after the release, so the GUI sees them apart.
  static void TapFromTop(Engine::Vec2 at) {
    const Engine::Vec2 point{at.x, 960 - at.y};
    Engine::Input::PointerDown(point);
    Frames(1);
    Engine::Input::PointerUp(point);
    Frames(1);
  }
};

class ExecutionOverlayTest : public OverlayTest {
protected:
  ExecutionOverlayTest() {
    queue = &Engine::CreateObject("Queue")->AddComponent<ExecutionStepQueue>();
    // This argument is what the heading shows after "EXECUTION QUEUE:". A queue without one is
    // left out of the text.
    queue->LatestStartExecutionArgs.emplace("startup");
    overlay = &Engine::CreateObject("Overlay")->AddComponent<ExecutionDebugGUI>();
    overlay->Observe(queue);
  }

  ExecutionStep& Step(std::string name) { return Engine::CreateObject(std::move(name))->AddComponent<ExecutionStep>(); }

  // Sends the two events of a step's life straight to the overlay. The clock does not move: the
  // duration comes from the end time in the second event, so steps of different lengths can all
  // start at the same moment.
  void Finished(ExecutionStep& step, int milliseconds, int thread = 1) {
    const auto start = Engine::Clock::Now();
    overlay->StepStateChanged(*queue, {*queue, &step, State::Executing, thread, start});
    overlay->StepStateChanged(
        *queue, {*queue, &step, State::Finished, thread, start, start + std::chrono::milliseconds(milliseconds)});
  }

  ExecutionStepQueue* queue = nullptr;
  ExecutionDebugGUI* overlay = nullptr;
};

TEST_F(ExecutionOverlayTest, ListsTheLongestStepsLongestFirstWithTheirDurationsAndThreads) {
  std::vector<ExecutionStep*> steps;
  for (const int ms : {10, 300, 300, 50, 1200}) {
    steps.push_back(&Step(Engine::Format("Step{0}", ms)));
    // Thread 1 is shown as "MainThread" and any other by its number, here "BG Thread 12".
    Finished(*steps.back(), ms, ms == 50 ? 12 : 1);
  }
  overlay->UpdateDisplayText();
  const std::string line = "[Finished] Quillbrook.Util.ExecutionStep ";
  // Five steps finished and four are listed: the 10 ms step is gone, and both 300 ms steps stay,
  // so equal durations are not merged. 1200 ms is cut to "1s".
  EXPECT_EQ(overlay->DisplayText(), "[Ready] EXECUTION QUEUE: startup\n\nLONGEST STEPS:\n" + line +
                                        "1s - MainThread \n" + line + "300ms - MainThread \n" + line +
                                        "300ms - MainThread \n" + line + "50ms - BG Thread 12 \n");
}

TEST_F(ExecutionOverlayTest, ShowsSecondsInWholeUnitsAndRunningStepsUpToNow) {
  ExecutionStep& slow = Step("Slow");
  ExecutionStep& running = Step("Running");
  // One millisecond short of three seconds still reads "2s", as the display cuts and does not
  // round.
  Finished(slow, 2999);
  // The event has no end time, so the overlay measures this step up to the current clock.
  overlay->StepStateChanged(*queue, {*queue, &running, State::Executing, 1, Engine::Clock::Now()});
  Engine::Clock::Advance(std::chrono::milliseconds(999));
  overlay->UpdateDisplayText();
  EXPECT_THAT(overlay->DisplayText(), HasSubstr("ExecutionStep 2s - MainThread \n"));
  EXPECT_THAT(overlay->DisplayText(), HasSubstr("\nRUNNING STEPS:\n[Executing] Quillbrook.Util.ExecutionStep 999ms"));
  // One more millisecond makes 1000, where the unit switches from "999ms" to "1s".
  Engine::Clock::Advance(std::chrono::milliseconds(1));
  overlay->UpdateDisplayText();
  EXPECT_THAT(overlay->DisplayText(), HasSubstr("[Executing] Quillbrook.Util.ExecutionStep 1s"));
}

TEST_F(ExecutionOverlayTest, ANewRunStartsAFreshListAndAQueueThatNeverRanIsLeftOut) {
  Finished(Step("Old"), 10);
  // A queue that starts running again drops the finished steps of its earlier run.
  overlay->QueueStateChanged(*queue, {*queue, ExecutionStepQueue::State::Running});
  overlay->UpdateDisplayText();
  EXPECT_THAT(overlay->DisplayText(), Not(HasSubstr("LONGEST")));

  auto* idle = &Engine::CreateObject("Idle")->AddComponent<ExecutionStepQueue>();
  overlay->Observe(idle);
  // Observing the same queue twice, or a null one, must add nothing to the text.
  overlay->Observe(idle);
  overlay->Observe(nullptr);
  overlay->UpdateDisplayText();
  // The second queue adds only the line break between queues.
  EXPECT_EQ(overlay->DisplayText(), "[Ready] EXECUTION QUEUE: startup\n\n");
}

TEST_F(ExecutionOverlayTest, DrawsGreenTextInABoxSizedToTheScreen) {
  Frames(1);
  const auto* shown = ShownWith("EXECUTION QUEUE");
  ASSERT_NE(shown, nullptr);
  // The box keeps 50 from each edge: 540 - 100 = 440 wide and 860 high.
  EXPECT_EQ(shown->rect, (Engine::Rect{{50, 50}, {440, 860}}));
}

class PromptTest : public OverlayTest {
protected:
  PromptTest() {
    prompt = &Engine::CreateObject("Prompt")->AddComponent<RuntimeErrorPrompt>();
    // Runs a frame so that the prompt has started listening before a test logs anything.
    Frames(1);
  }

  RuntimeErrorPrompt* prompt = nullptr;
};

TEST_F(PromptTest, CollectsErrorsAndExceptionsButNotWarningsOrInformation) {
  Engine::Log::Info("fine");
  Engine::Log::Warning("careful");
  Engine::Log::Error("broken");
  // Guarded catches the throw and logs it as an exception. The type's name, written with a dot,
  // arrives in place of a stack trace.
  Engine::Log::Guarded([] { throw std::runtime_error("thrown"); });
  // The assertion is handed directly to the prompt, while the others travel through the log.
  prompt->HandleLog("assertion", "", RuntimeErrorPrompt::LogType::Assert);
  ASSERT_EQ(prompt->Logs().size(), 3u);
  EXPECT_EQ(prompt->Logs()[0].message, "broken");
  EXPECT_EQ(prompt->Logs()[1].type, RuntimeErrorPrompt::LogType::Exception);
  EXPECT_EQ(prompt->Logs()[1].stackTrace, "std.runtime_error");
  EXPECT_EQ(prompt->Logs()[2].type, RuntimeErrorPrompt::LogType::Assert);
  // Takes the expected errors out of the capture, so they do not stay there as unexplained ones.
  log.TakeErrors();
}

TEST_F(PromptTest, DismissShowsTheNextAndDisablingStopsPrompting) {
  for (const char* message : {"first", "second", "third"})
    Engine::Log::Error(message);
  log.TakeErrors();
  Frames(1);
  ASSERT_NE(ShownWith("Error < 1 / 3 >"), nullptr);
  ASSERT_NE(ShownWith("Error: first"), nullptr);
  // The thumb belongs to the shared skin. The prompt widens it while it shows and must restore it
  // afterwards.
  EXPECT_EQ(Engine::Gui::Skin().verticalScrollbarThumb.fixedWidth, 100);

  // Tapping runs frames of its own, and the extra frame afterwards draws the shortened list before
  // it is searched.
  TapFromTop(ShownWith("Dismiss")->rect.Center());
  Frames(1);
  EXPECT_NE(ShownWith("Error < 1 / 2 >"), nullptr);
  EXPECT_NE(ShownWith("Error: second"), nullptr);

  TapFromTop(ShownWith("Dismiss All")->rect.Center());
  Frames(1);
  EXPECT_TRUE(prompt->Logs().empty());
  EXPECT_EQ(ShownWith("Error <"), nullptr);
  EXPECT_EQ(Engine::Gui::Skin().verticalScrollbarThumb.fixedWidth,
            Engine::GuiSkin::Default().verticalScrollbarThumb.fixedWidth);

  // Dismissing all prompts empties the list but does not stop the listening, so a new error opens
  // the prompt again.
  Engine::Log::Error("again");
  log.TakeErrors();
  Frames(1);
  EXPECT_EQ(Engine::Gui::Skin().verticalScrollbarThumb.fixedWidth, 100);
  TapFromTop(ShownWith("Disable All Future Prompts")->rect.Center());
  // Disabling does both: it clears what was collected and ignores errors logged later.
  EXPECT_FALSE(prompt->IsListening());
  EXPECT_TRUE(prompt->Logs().empty());
  Engine::Log::Error("unheard");
  log.TakeErrors();
  Frames(1);
  EXPECT_EQ(ShownWith("Error <"), nullptr);
}

TEST_F(PromptTest, APromptThatGoesWhileShowingGivesTheSkinItsThumbBack) {
  // Read before the first error, while the thumb still has its own width.
  const float original = Engine::Gui::Skin().verticalScrollbarThumb.fixedWidth;
  Engine::Log::Error("broken");
  log.TakeErrors();
  Frames(1);
  ASSERT_EQ(Engine::Gui::Skin().verticalScrollbarThumb.fixedWidth, 100);
  // The prompt goes while its wide thumb is in place. If it did not restore the width, all later
  // scroll bars would keep it.
  Engine::Destroy(&prompt->GetObject());
  Frames(1);
  EXPECT_EQ(Engine::Gui::Skin().verticalScrollbarThumb.fixedWidth, original);
}

TEST_F(OverlayTest, TheDiagnosticManagerTogglesBothDisplaysTogether) {
  auto& manager = Engine::CreateObject("Diagnostics")->AddComponent<DiagnosticManager>();
  Frames(1);
  ASSERT_TRUE(manager.FPSDisplayComponent() && manager.MemoryDisplayComponent());
  EXPECT_FALSE(manager.FPSDisplayComponent()->IsEnabled());
  manager.ToggleMemoryDisplay();
  EXPECT_TRUE(manager.FPSDisplayComponent()->IsEnabled());
  EXPECT_TRUE(manager.MemoryDisplayComponent()->IsEnabled());
  // Long enough for the frame time to settle at 1/60 s, which is 16.67 ms and prints as "16.7 ms".
  Frames(200, 1.0f / 60);
  EXPECT_EQ(FPSDisplay::Text(manager.FPSDisplayComponent()->DeltaTime()), "60 fps 16.7 ms");
  // The content tables' load time is the one that their manager measured.
  ObjectInfoManager::Instance().loadTime = 12.5;
  Frames(1);
  // The manager is a singleton, so the value is reset at once. The frame just drawn already holds
  // the text with 12.5.
  ObjectInfoManager::Instance().loadTime = 0;
  const auto* memory = ShownWith("Graphics: ");
  ASSERT_NE(memory, nullptr);
  EXPECT_THAT(memory->text, HasSubstr("mb \n csv_load_time: 12.5 ms"));
  // A strip across the full width at the bottom: it starts at 960 - 115 = 845, counted from the
  // top.
  EXPECT_EQ(memory->rect, (Engine::Rect{{0, 960 - 115}, {540, 115}}));
  manager.ToggleMemoryDisplay();
  EXPECT_FALSE(manager.FPSDisplayComponent()->IsEnabled());
  EXPECT_FALSE(manager.MemoryDisplayComponent()->IsEnabled());
}

TEST_F(OverlayTest, TheLevelEnginesManagerPutsItsDisplaysOnItsCanvasAndTogglesThemApart) {
  namespace Level = Tessellary::Game::DebugMenu;
  Engine::Ref<Engine::Object> canvas = Engine::CreateObject("DiagnosticsCanvas");
  auto& manager = Engine::CreateObject("LevelDiagnostics")->AddComponent<Level::DiagnosticManager>();
  // The canvas is set before the first frame, because the displays are placed on it when the
  // manager starts.
  manager.canvas = canvas;
  Frames(1);
  ASSERT_EQ(manager.fpsDisplay->GetObject().Name(), "DiagnosticsCanvas");
  manager.ToggleMemoryDisplay();
  EXPECT_TRUE(manager.memoryDisplay->IsEnabled());
  EXPECT_FALSE(manager.fpsDisplay->IsEnabled());
  Frames(1);
  const auto* memory = ShownWith("Graphics: ");
  ASSERT_NE(memory, nullptr);
  // The sizes differ from run to run, so the pattern fixes the wording and accepts any whole
  // numbers.
  EXPECT_THAT(memory->text, testing::MatchesRegex("Graphics: [0-9]+mb, System: [0-9]+mb, \nManaged: [0-9]+mb, Heap: "
                                                  "[0-9]+mb, Engine: [0-9]+mb"));
  manager.ToggleFPSDisplay();
  Frames(1);
  EXPECT_NE(ShownWith(" fps "), nullptr);
}

} // namespace

namespace {

/// The prompt drawn by the renderer, as a player would see it.
TEST_F(PromptTest, CoversTheScreenInBlackWithTheErrorInRed) {
  // Tells Mesa's software renderer to work without extra threads. The last argument keeps a value
  // that is already set in the environment.
  setenv("LP_NUM_THREADS", "0", 0);
  // Released into a static reference, so the context is created once and lives until the process
  // ends.
  static Engine::GlContext& context = *Engine::GlContext::Offscreen(540, 960).release();
  (void)context;
  Engine::Rendering::Use(Engine::CreateGlRenderer());
  Engine::Log::Error("Something went wrong while the town loaded.");
  log.TakeErrors();
  Frames(2);
  const std::vector<uint8_t> frame = Engine::Rendering::Capture();
  // With PROMPT_SHOT set to a path, the frame is also saved there as a picture to look at.
  if (const char* shot = std::getenv("PROMPT_SHOT")) Engine::Rendering::WritePng(shot, 540, 960, frame);
  // Takes the renderer away again, so the tests that follow run without one.
  Engine::Rendering::Use(nullptr);
  const auto pixel = [&](int x, int y) {
    // Four bytes per pixel and 540 pixels per row: (5, 5) starts at byte (5 * 540 + 5) * 4 =
    // 10820. Alpha is dropped.
    const uint8_t* rgba = frame.data() + (static_cast<size_t>(y) * 540 + x) * 4;
    return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
  };
  EXPECT_EQ(pixel(5, 5), (std::array<int, 3>{0, 0, 0}));
  const auto* message = ShownWith("Error: Something");
  ASSERT_NE(message, nullptr);
  bool red = false;
  // Searches the message's box and stops at the first clearly red pixel. One is enough, since the
  // edges of letters blend into the black.
  for (int y = int(message->rect.min.y); y < int(message->rect.Max().y) && !red; ++y) {
    for (int x = int(message->rect.min.x); x < int(message->rect.Max().x) && !red; ++x)
      red = pixel(x, y)[0] > 200 && pixel(x, y)[1] < 60;
  }
  EXPECT_TRUE(red);
}

/// A content manager that has done what it is told to have done.
class StandingDLCManager : public Quillbrook::DLC::IDLCManager {
public:
  Engine::Event<Quillbrook::DLC::DLCManagerState>& StateChanged() override { return changed; }
  Quillbrook::DLC::DLCManagerState CurrentState() const override { return state; }
  std::shared_ptr<Quillbrook::DLC::IDLCConfig> CurrentConfig() const override { return config; }
  // The view just reads state and configuration, so the operations have nothing to return.
  Quillbrook::DLC::StateOperation Configure(std::shared_ptr<Quillbrook::DLC::IDLCConfig>) override { return nullptr; }
  Quillbrook::DLC::StateOperation Initialize() override { return nullptr; }

  Engine::Event<Quillbrook::DLC::DLCManagerState> changed;
  Quillbrook::DLC::DLCManagerState state = Quillbrook::DLC::DLCManagerState::None;
  std::shared_ptr<Quillbrook::DLC::IDLCConfig> config;
};

TEST_F(OverlayTest, TheContentViewShowsTheManagersStateWhenEnabled) {
  using namespace Quillbrook::DLC;
  // The object starts inactive, so the view does nothing until the labels are collected and the
  // test enables it.
  Write("Scenes/Content", R"({"objects": [{"name": "Content", "active": false,
    "components": [{"type": "DLCInfoView", "_stateLabel": "#state", "_modeLabel": "#mode", "_stageLabel": "#stage",
                    "_versionLabel": "#version"}],
    "children": [{"name": "State", "id": "state", "components": [{"type": "Label", "text": "unset"}]},
                 {"name": "Mode", "id": "mode", "components": [{"type": "Label", "text": "unset"}]},
                 {"name": "Stage", "id": "stage", "components": [{"type": "Label", "text": "unset"}]},
                 {"name": "Version", "id": "version", "components": [{"type": "Label", "text": "unset"}]}]}]})");
  Remount();
  Engine::Object& object = *Engine::Scenes::Load("Content", Engine::LoadMode::Additive).Roots().front();
  std::map<std::string, Engine::Label*> labels;
  // The true argument includes inactive objects, which all of these are at this point.
  for (Engine::Label* label : object.GetComponentsInChildren<Engine::Label>(true))
    labels[label->GetObject().Name()] = label;
  ASSERT_EQ(labels.size(), 4u);

  // Without a manager it only says so.
  object.SetActive(true);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::ElementsAre("DLC Manager not present"));
  EXPECT_EQ(labels["State"]->text, "unset");

  AppInterface& app = AppInterface::CreateInstance();
  auto manager = std::make_shared<StandingDLCManager>();
  app.DLCManager = manager;
  // The view fills its labels when it is enabled, so switching it off and on makes it read the
  // manager again.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(labels["State"]->text, "None");
  EXPECT_EQ(labels["Mode"]->text, "") << "no configuration yet";

  // Three flags in one value; the label lists their names in this order, separated by commas.
  manager->state = DLCManagerState::Configured | DLCManagerState::Initialized | DLCManagerState::UpToDate;
  manager->config = std::make_shared<Config::LocalDLCConfig>();
  EXPECT_EQ(labels["State"]->text, "None") << "it shows the state at the moment it was enabled";
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(labels["State"]->text, "Configured, Initialized, UpToDate");
  EXPECT_EQ(labels["Mode"]->text, "Local");
  EXPECT_EQ(labels["Stage"]->text, "Development");
  EXPECT_EQ(labels["Version"]->text, "");
  // The instance is global and would otherwise carry this manager into the next test.
  AppInterface::DestroyInstance();
}

} // namespace
