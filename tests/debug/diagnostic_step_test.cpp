#include "debug/overlays/diagnostic_displays.h"
#include "debug/overlays/execution_debug_gui.h"
#include "debug/register.h"
#include "engine/gui/register.h"
#include "engine/scene/scene_fixture.h"
#include "framework/register.h"
#include "shell/app_interface.h"
#include "shell/startup/crash_reporter_step.h"
#include "shell/startup/register.h"

#include <gmock/gmock.h>

namespace Fakes {

/// The crash reporter's step, which the diagnostic step waits for, without the reporting.
class CrashReporterStep : public ::CrashReporterStep {
public:
  // Declares the real step as the base type in the engine's type registry, which is how this class
  // can count as that step when a dependency is looked up by type.
  static void Describe(Engine::Type<CrashReporterStep>& type) { type.Extends<::CrashReporterStep>(); }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override {
    Testing::journal.push_back("crash reporter");
  }
};

} // namespace Fakes

namespace {

// Each test calls Start once, with its own choice of config and steps, and then only inspects what
// the run left behind.
class DiagnosticStepTest : public Testing::SceneTest {
protected:
  DiagnosticStepTest() {
    Engine::RegisterGuiTypes();
    Quillbrook::RegisterFrameworkTypes();
    RegisterShellTypes();
    RegisterDebugTypes();
    Engine::Types::Register<Fakes::CrashReporterStep>();
    Write("Prefabs/Debug/DiagnosticManager",
          R"({"name": "DiagnosticManager", "components": [{"type": "DiagnosticManager"}]})");
  }

  /// Starts a run of the given steps, with test menus on or off.
  void Start(bool testMenus, bool withCrashReporter = true) {
    // Both the development and the production entry of the config step name this file, so the
    // setting holds whichever of them is used.
    Write("Config/Dev", testMenus ? R"({"_testMenusEnabled": true})" : R"({"_testMenusEnabled": false})");
    // The crash reporter is listed after the diagnostic step on purpose: the wait has to come from
    // the dependency, not from the order of the list. Leaving it out takes it from the queue only,
    // as its object is still in the scene.
    const std::string steps =
        withCrashReporter ? R"(["#config", "#diagnostics", "#crash"])" : R"(["#config", "#diagnostics"])";
    Write("Scenes/Boot", R"({"objects": [
      {"name": "LifeCycleManager", "components": [{"type": "LifeCycleManager", "StartUpOnAwake": true,
        "StartupStepQueue": "#startup", "BackgroundStepQueue": "#background", "ForegroundStepQueue": "#resume"}]},
      {"name": "StartupQueue", "id": "startup", "components": [{"type": "ExecutionStepQueue", "ExecutionSteps": )" +
                             steps + R"(}]},
      {"name": "BackgroundQueue", "id": "background", "components": [{"type": "ExecutionStepQueue", "ExecutionSteps": []}]},
      {"name": "ResumeQueue", "id": "resume", "components": [{"type": "ExecutionStepQueue", "ExecutionSteps": []}]},
      {"name": "ConfigStep", "id": "config", "components": [{"type": "ConfigStep", "DevelopmentGameConfig": "Config/Dev", "ProductionGameConfig": "Config/Dev"}]},
      {"name": "DiagnosticStep", "id": "diagnostics", "components": [{"type": "DiagnosticStep",
        "AssignedDependencies": ["#config"], "DiagnosticManagerTemplate": "Prefabs/Debug/DiagnosticManager"}]},
      {"name": "CrashReporterStep", "id": "crash", "components": [{"type": "Fakes.CrashReporterStep"}]}
    ]})");
    // The files are written first, then remounted, then loaded. The frames that follow give the
    // queue time to work through its steps.
    Remount();
    Engine::Scenes::Load("Boot");
    Frames(5);
  }
};

TEST_F(DiagnosticStepTest, WithTestMenusItAddsTheDisplaysAndTheOverlayAfterTheCrashReporter) {
  Start(true);
  AppInterface& app = AppInterface::Instance();
  // Stops the test here if the manager is missing, because the next lines read through it.
  ASSERT_TRUE(app.DiagnosticManager);
  EXPECT_EQ(app.DiagnosticManager->GetObject().Name(), "DiagnosticManager");
  EXPECT_EQ(app.DiagnosticManager->GetObject().Parent(), &app.GetObject());
  EXPECT_EQ(Testing::journal, std::vector<std::string>{"crash reporter"});
  const auto* overlay = Engine::FindObject("DiagnosticStep")->GetComponent<ExecutionDebugGUI>();
  ASSERT_NE(overlay, nullptr);
  // The overlay's text is brought up to date by hand, so that the check does not depend on when it
  // last refreshed itself.
  const_cast<ExecutionDebugGUI*>(overlay)->UpdateDisplayText();
  EXPECT_THAT(overlay->DisplayText(), testing::HasSubstr("[Finished] EXECUTION QUEUE: startup"));
}

TEST_F(DiagnosticStepTest, WithoutTestMenusItAddsNothing) {
  Start(false);
  EXPECT_FALSE(AppInterface::Instance().DiagnosticManager);
  // The overlay would sit on the step's own object, so that object is searched as well as the app
  // interface.
  EXPECT_EQ(Engine::FindObject("DiagnosticStep")->GetComponent<ExecutionDebugGUI>(), nullptr);
}

TEST_F(DiagnosticStepTest, ARunWithoutTheCrashReportersStepDoesNotStart) {
  Start(true, false);
  // The existence check comes first and cuts the expression short, so Instance() is not called
  // when the run never got as far as creating the interface.
  EXPECT_FALSE(AppInterface::DoesInstanceExist() && AppInterface::Instance().DiagnosticManager);
  EXPECT_THAT(log.TakeErrors(), testing::Contains(testing::HasSubstr("CrashReporterStep")));
}

} // namespace
